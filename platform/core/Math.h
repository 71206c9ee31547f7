// Math.h -- vectors, quaternions, matrices and colours shared by the engine and the game.
// Convention: left-handed, Y up, Z forward; Euler angles in degrees applied Z, then X, then Y.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Holds the small value types and inline arithmetic that geometry code builds on. Vec3 operations
// feed Quat, and Mat4 turns a Quat into matrix columns. Rotating by a quaternion, or inverting
// one, expects unit length. Normalized replaces near-zero input with a fixed value instead of
// dividing by it. Angles are passed in degrees and converted to radians just before the
// trigonometry.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Compared with lengths in Normalized, a squared length in LookRotation and a cosine in Angle, so
// changing it moves thresholds of different scales.
constexpr float kEpsilon = 1e-6f;

// NaN fails both comparisons and comes back unchanged, so clamping does not remove it.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Clamps t, so Lerp(0, 10, 1.5) is 10 where LerpUnclamped gives 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Lands exactly on the target instead of stepping past it: from 2 towards 5, a step of 4 gives
    // 5 and a step of 1 gives 3.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
inline bool IsFinite(float v) { return std::isfinite(v); }

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const { float l = Length(); return l > kEpsilon ? *this / l : Vec2{}; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Compares floats exactly, so equal-looking results of different calculations can differ, and
    // a vector holding NaN does not equal itself.
    bool operator==(const Vec3&) const = default;
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrLength() const { return x * x + y * y + z * z; }
    // LookRotation and FromToRotation rely on the zero result for near-zero input, which they turn
    // into the identity rotation.
    Vec3 Normalized() const { float l = Length(); return l > kEpsilon ? *this / l : Vec3{}; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Swapping the operands flips the sign. Right x Up gives Forward, (0, 0, 1).
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
inline float SqrDistance(Vec3 a, Vec3 b) { return (a - b).SqrLength(); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
inline Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxDelta) {
    Vec3 d = target - cur;
    float l = d.Length();
    // The second test keeps a near-zero length out of the division when maxDelta is smaller still.
    if (l <= maxDelta || l < kEpsilon) return target;
    return cur + d / l * maxDelta;
}
inline Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
inline Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
// Unsigned angle between two directions, in degrees.
inline float Angle(Vec3 a, Vec3 b) {
    // The root of both squared lengths multiplied is |a||b|, so the inputs need not be unit
    // length.
    float d = std::sqrt(a.SqrLength() * b.SqrLength());
    if (d < 1e-15f) return 0.0f;
    // Rounding can give parallel vectors a cosine slightly above 1, for which acos returns NaN,
    // hence the clamp.
    return std::acos(Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // With w = 1 a matrix product treats v as a point and translates it; with w = 0 it is a
    // direction and stays put.
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    Vec3 xyz() const { return {x, y, z}; }
    bool operator==(const Vec4&) const = default;
};

// A rotation stored as axis * sin(half angle) in x, y, z and cos(half angle) in w. Nothing forces
// unit length on construction, so hand-built values need Normalized before they rotate anything.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }

    // In a * b, b is applied first. This is why turns about an object's own axes multiply on the
    // right and turns about world axes on the left.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        // Expands q * v * conjugate(q) into two cross products, which is valid for unit
        // quaternions. For 90 degrees about Y, (0, 0.707, 0, 0.707), and v = (0, 0, 1), t is
        // (1.414, 0, 0) and the sum is (1, 0, 0): Forward turns to Right.
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    bool operator==(const Quat&) const = default;
    Quat Conjugate() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > kEpsilon ? Quat{x / l, y / l, z / l, w / l} : Identity();
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    static Quat AngleAxis(float degrees, Vec3 axis) {
        // The axis may have any length except near zero, where x, y and z come out 0 and the turn
        // is lost.
        Vec3 a = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation by z degrees about Z, then x about X, then y about Y.
    static Quat Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vec3::Up()) * AngleAxis(ex, Vec3::Right()) * AngleAxis(ez, Vec3::Forward());
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in degrees, each in [0, 360), inverse of Euler().
    Vec3 EulerAngles() const;
    // Rotation whose forward (+Z) looks along `forward` with `up` as close to up as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
};
inline float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The conjugate equals the inverse for unit quaternions; other lengths would also need dividing by
// the squared length.
inline Quat Inverse(const Quat& q) { return q.Conjugate(); }
// Angle in degrees between two rotations.
inline float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign is dropped and the angle stays within 0..180.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the factor 2. Anything under about
    // 0.16 degrees reports exactly 0.
    return d > 1.0f - kEpsilon ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}
// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Defaults to opaque white. The operators include alpha and do not clamp, so values above 1
// survive until ToRGBA8.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    uint32_t ToRGBA8() const;  // packed as ImGui's ABGR byte order
};
inline Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Column-major 4x4 matrix (m[column][row]), column vectors: p' = M * p.
struct Mat4 {
    // Starting as the identity lets the factories write just the cells that differ. The inner
    // braces are columns, so translation sits in m[3][0] to m[3][2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, const Quat& r, Vec3 s);
    static Mat4 Translate(Vec3 t);
    static Mat4 Scale(Vec3 s);
    static Mat4 Rotate(const Quat& r);
    // Right-handed GL clip space from the engine's left-handed view space (+Z into the screen).
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(const Vec4& v) const;
    Vec3 MultiplyPoint(Vec3 p) const;        // with perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;     // affine only
    Vec3 MultiplyVector(Vec3 v) const;
    Mat4 Inverse() const;
    Mat4 Transposed() const;
    // Sixteen contiguous floats, column after column, the layout OpenGL takes without transposing;
    // m[3][0] is element 12.
    const float* Data() const { return &m[0][0]; }
};

// Axis-aligned box.
struct Bounds {
    // The default is a point at the origin, not an empty box: encapsulating (5, 5, 5) gives a box
    // from 0 to 5. To fit a set of points, start min and max at the first one.
    Vec3 min{}, max{};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    void Encapsulate(Vec3 p) { min = engine::Min(min, p); max = engine::Max(max, p); }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // Edges are inclusive, so a point on a shared edge lies in both rectangles. A negative width
    // or height contains nothing.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
