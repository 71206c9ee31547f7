// Randoms.cpp -- every draw goes through engine::Random, so a seeded run replays its names and codes.
#include "kit/utils/Randoms.h"

#include "platform/core/Random.h"

namespace BrennoUtils {

namespace {
// Letters, digits and coordinates are drawn one at a time and put together by the caller's length
// or bounds. Letters are picked as capitals and lowered afterwards, so the case flag changes
// neither the number of draws nor the letters: one seed gives "QXB" or "qxb".
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

char Randoms::RandomChar(bool isUpperCase) {
    // 26 is exclusive: offsets run 0 to 25, and 'A' + 25 is 'Z'.
    const char c = static_cast<char>('A' + engine::Random::Range(0, 26));
    return isUpperCase ? c : Lower(c);
}

std::string Randoms::RandomWord(int wordLength, bool isUpperCase) {
    std::string word;
    for (int i = 0; i < wordLength; ++i) word += RandomChar(true);
    if (!isUpperCase)
        for (char& c : word) c = Lower(c);
    return word;
}

std::string Randoms::RandomNumbers(int numberLength) {
    std::string digits;
    for (int i = 0; i < numberLength; ++i) digits += static_cast<char>('0' + engine::Random::Range(0, 10));
    return digits;
}

engine::Vec2 Randoms::RandomVector2(engine::Vec2 minPos, engine::Vec2 maxPos) {
    const float x = engine::Random::Range(minPos.x, maxPos.x);
    const float y = engine::Random::Range(minPos.y, maxPos.y);
    return {x, y};
}

}  // namespace BrennoUtils
