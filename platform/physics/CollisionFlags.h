// CollisionFlags.h -- which sides of the character capsule touched something during a move.
#pragma once

#include <cstdint>

namespace engine {

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
// True when every bit of `f` is set in `flags`.
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags f) { return (flags & f) == f && f != CollisionFlags::None; }

}  // namespace engine
