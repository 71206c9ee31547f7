// EndScreenType.cpp -- names of the end scenes, as the trace and scene files write them.
#include "game/EndScreenType.h"

namespace captive {

const char* EndScreenName(EndScreenType t) {
    const int i = static_cast<int>(t);
    constexpr auto& names = engine::EnumNames<EndScreenType>::names;
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

}  // namespace captive
