// EndScreenType.h -- the five end scenes: three escapes and the two final deaths.
#pragma once

#include "platform/core/Reflect.h"

namespace captive {

enum class EndScreenType : int { Death01 = 0, Escape01 = 1, Escape02 = 2, Death02 = 3, Escape03 = 4 };

const char* EndScreenName(EndScreenType t);

}  // namespace captive

template <> struct engine::EnumNames<captive::EndScreenType> {
    static constexpr const char* names[] = {"Death01", "Escape01", "Escape02", "Death02", "Escape03"};
};
