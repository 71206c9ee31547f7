// HeldPose.h -- where the player's hands are and how a held item sits in them, shared by the
// player's body (make_characters) and the items' held poses (make_compound_scene).
//
// A pick divides an item's scale by ten. So the hands are built at a tenth of their size and a
// tenth as far from the eye: hand and item meet at the same depth, look full-sized, and never poke
// into a wall the player stands against (the camera's near plane sits at 2 cm for them).
#pragma once

#include <cmath>

#include "tools/ArtJson.h"

namespace art {

// Rotations as the engine turns them: Euler degrees applied Z, then X, then Y.
struct Q {
    float x = 0, y = 0, z = 0, w = 1;
};
inline Q Mul(Q a, Q b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Q Conj(Q q) { return {-q.x, -q.y, -q.z, q.w}; }
inline Q Axis(float degrees, V3 a) {
    const float h = degrees * 3.14159265f / 360.0f, s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}
inline Q Euler(V3 e) { return Mul(Axis(e.y, {0, 1, 0}), Mul(Axis(e.x, {1, 0, 0}), Axis(e.z, {0, 0, 1}))); }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 Rot(Q q, V3 v) {
    const V3 u{q.x, q.y, q.z};
    V3 t = Cross(u, v);
    t = {t.x * 2, t.y * 2, t.z * 2};
    const V3 c = Cross(u, t);
    return {v.x + t.x * q.w + c.x, v.y + t.y * q.w + c.y, v.z + t.z * q.w + c.z};
}
inline V3 EulerOf(Q q) {
    constexpr float k = 180.0f / 3.14159265f;
    const float sx = std::fmax(-1.0f, std::fmin(1.0f, 2 * (q.w * q.x - q.y * q.z)));
    if (std::fabs(sx) > 0.99999f)
        return {std::copysign(90.0f, sx), std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) * k, 0};
    return {std::asin(sx) * k, std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y)) * k,
            std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z)) * k};
}
inline V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 Scale(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// What a pick does to an item's size, and so the size of the hands.
constexpr float kHeldScale = 0.1f;

// A fist: the point its fingers close round and its turn in the head's space. The grip axis (what
// a handle runs along) is the hand's local Y; its knuckles face its local +Z.
struct Grip {
    V3 at;
    V3 turn;
};
// The right hand low and to the right, the haft leaning forward and in, as an axe is carried.
inline constexpr Grip kRightGrip{{0.025f, -0.022f, 0.05f}, {36, -10, -4}};
// The left hand holds the flashlight: its fist turned so the grip axis points ahead, a little down.
inline constexpr Grip kLeftGrip{{-0.025f, -0.028f, 0.05f}, {44.687f, -87.9674f, -98.4545f}};

// The item's held pose for `pickedPosition` / `pickedRotation`. The items hang from "pickUpPoint",
// which is the right fist's point, unturned; a left-hand item is offset to the left fist.
struct HeldPose {
    V3 position, rotation;
};
// The item turned by `turn` (in the head's space) with its point `at` (item space, full size) in
// the fist, or `lift` (head space, as it looks: full-size metres) away from it.
inline HeldPose PoseAt(const Grip& hand, V3 at, Q turn, V3 lift = {}) {
    const V3 offset = Add(Sub(hand.at, kRightGrip.at), Scale(lift, kHeldScale));
    return {Sub(offset, Rot(turn, Scale(at, kHeldScale))), EulerOf(turn)};
}
// The item's handle in the fist: `at` on the handle and `gripTurn`, a turn in the item's space
// whose Y runs along the handle and whose Z faces where the knuckles face.
inline HeldPose PoseFor(const Grip& hand, V3 at, V3 gripTurn) {
    return PoseAt(hand, at, Mul(Euler(hand.turn), Conj(Euler(gripTurn))));
}

// The turn whose Y and Z axes are `y` and `z` (unit, at right angles).
inline Q Basis(V3 y, V3 z) {
    const V3 x = Cross(y, z);
    const float m00 = x.x, m11 = y.y, m22 = z.z, tr = m00 + m11 + m22;
    // Columns x, y, z; the usual largest-diagonal extraction.
    if (tr > 0) {
        const float w = std::sqrt(1 + tr) * 0.5f, k = 0.25f / w;
        return {(y.z - z.y) * k, (z.x - x.z) * k, (x.y - y.x) * k, w};
    }
    if (m00 > m11 && m00 > m22) {
        const float X = std::sqrt(1 + m00 - m11 - m22) * 0.5f, k = 0.25f / X;
        return {X, (y.x + x.y) * k, (z.x + x.z) * k, (y.z - z.y) * k};
    }
    if (m11 > m22) {
        const float Y = std::sqrt(1 + m11 - m00 - m22) * 0.5f, k = 0.25f / Y;
        return {(y.x + x.y) * k, Y, (z.y + y.z) * k, (z.x - x.z) * k};
    }
    const float Z = std::sqrt(1 + m22 - m00 - m11) * 0.5f, k = 0.25f / Z;
    return {(z.x + x.z) * k, (z.y + y.z) * k, Z, (x.y - y.x) * k};
}

// A capsule from a to b (in its parent's space), `d` thick.
inline json Segment(const std::string& name, V3 a, V3 b, float d, Rgb color, const char* texture = nullptr,
                    bool shadows = true) {
    const V3 v = Sub(b, a);
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const V3 dir = Scale(v, 1.0f / len);
    // The turn that takes the capsule's +Y onto a -> b.
    const V3 axis = Cross({0, 1, 0}, dir);
    const float s = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const Q q = s < 1e-5f ? (dir.y > 0 ? Q{} : Axis(180, {1, 0, 0}))
                          : Axis(std::atan2(s, dir.y) * 180.0f / 3.14159265f, Scale(axis, 1.0f / s));
    json m = Mesh("capsule", {d, len + d, d}, color, texture);
    if (!shadows) m["castShadows"] = false;
    return Obj(name, Scale(Add(a, b), 0.5f), EulerOf(q), json::array({m}));
}

}  // namespace art
