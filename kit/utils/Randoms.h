// Randoms.h -- random letters, words, digit strings and points from the game's one generator.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace BrennoUtils {

class Randoms {
public:
    // A letter A..Z, small when !isUpperCase.
    static char RandomChar(bool isUpperCase);
    // `wordLength` letters (none for 0 or less).
    static std::string RandomWord(int wordLength, bool isUpperCase);
    // `numberLength` digits 0..9 as text.
    static std::string RandomNumbers(int numberLength);
    // x and y each uniform between the two corners, bounds included.
    static engine::Vec2 RandomVector2(engine::Vec2 minPos, engine::Vec2 maxPos);
};

}  // namespace BrennoUtils
