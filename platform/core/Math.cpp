// Math.cpp -- the non-inline parts of the math types.
#include "platform/core/Math.h"

namespace engine {

// Builds rotations from directions, blends them, turns them back into Euler angles, and composes
// or inverts 4x4 matrices. The functions share no state. The matrix factories start from the
// identity that Mat4 defaults to and overwrite the cells they need, with translation in column 3,
// where the multiply functions look for it. RotateTowards rests on Slerp, which hands nearly equal
// inputs to Lerp.
static float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // -90 becomes 270. A tiny negative angle such as -0.00001 would wrap to 360 or just under it,
    // so such values snap to 0.
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vec3 Quat::EulerAngles() const {
    // q = Ry * Rx * Rz; recover the angles from the rotation matrix.
    Quat q = Normalized();
    // For Ry * Rx * Rz the matrix element at row 1, column 2 is minus the sine of X, so this is
    // the sine itself. Rounding can push it past 1, where asin gives NaN, hence the clamp.
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    sinX = Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: fold the roll into the yaw.
        ex = std::copysign(90.0f, sinX);
        // At X = 90 only the difference Y - Z can be recovered, at -90 only the sum. With X = 90,
        // Y = 50 and Z = 20 this gives Y = 30 and Z = 0, which is the same rotation.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    // A near-zero forward normalises to zero, which leaves no direction to face.
    if (f.SqrLength() < kEpsilon) return Identity();
    Vec3 r = Cross(up, f);
    if (r.SqrLength() < 1e-10f) {
        // Forward is parallel to up: pick any perpendicular right vector.
        r = Cross(Vec3::Forward(), f);
        if (r.SqrLength() < 1e-10f) r = Vec3::Right();
    }
    r = r.Normalized();
    // f and r are unit length and perpendicular, so u needs no normalising. It replaces the given
    // up, which may lean towards f.
    Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch divides by four times one quaternion component, chosen to be well away from
    // zero. Looking along (0, 0, -1) gives the diagonal -1, 1, -1 and trace -1, so the m11 branch
    // runs: s = 4, y = 1 and the rest 0, a half turn about Y.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Dot(a, b);
    if (d > 1.0f - 1e-6f) return Identity();
    // Opposite directions have a zero cross product and no unique axis, so this makes a half turn
    // about an axis perpendicular to a. X supplies that axis unless a lies along X itself, when Y
    // does.
    if (d < -1.0f + 1e-6f) {
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Cross(a, b);
    // The cross product has length sin and 1 + d is 1 + cos; their ratio is the tangent of the
    // half angle, as a quaternion needs. Forward to Right gives (0, 1, 0, 1), normalised to 90
    // degrees about Y.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation, so flipping b on a negative dot product takes the shorter
    // way round.
    float s = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quat r{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
           a.w + (s * b.w - a.w) * t};
    return r.Normalized();
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    Quat bb = b;
    if (d < 0.0f) { d = -d; bb = {-b.x, -b.y, -b.z, -b.w}; }
    // sin(th) nears 0 as the inputs meet, which would spoil the divisions below. This branch also
    // catches a dot product rounded above 1, for which acos gives NaN.
    if (d > 0.9995f) return Lerp(a, bb, t);
    float th = std::acos(d);
    float sa = std::sin((1 - t) * th) / std::sin(th), sb = std::sin(t * th) / std::sin(th);
    return Quat{a.x * sa + bb.x * sb, a.y * sa + bb.y * sb, a.z * sa + bb.z * sb, a.w * sa + bb.w * sb}.Normalized();
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle reports 0 below about 0.16 degrees, so a gap that small goes straight to the target
    // whatever maxDegrees is. The test also keeps 0 out of the division.
    if (angle < 1e-4f) return to;
    // With 90 degrees left and a step of 30, t is 1/3. Capping t at 1 prevents overshoot.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

uint32_t Color::ToRGBA8() const {
    // Adding 0.5 rounds to nearest, so 0.5 becomes 128. Clamping first keeps a channel from
    // spilling into the next byte.
    auto c = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.0f + 0.5f); };
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x; r.m[1][1] = s.y; r.m[2][2] = s.z;
    return r;
}

Mat4 Mat4::Rotate(const Quat& q) {
    Mat4 r;
    Vec3 c0 = q * Vec3::Right(), c1 = q * Vec3::Up(), c2 = q * Vec3::Forward();
    r.m[0][0] = c0.x; r.m[0][1] = c0.y; r.m[0][2] = c0.z;
    r.m[1][0] = c1.x; r.m[1][1] = c1.y; r.m[1][2] = c1.z;
    r.m[2][0] = c2.x; r.m[2][1] = c2.y; r.m[2][2] = c2.z;
    return r;
}

Mat4 Mat4::TRS(Vec3 t, const Quat& q, Vec3 s) {
    Mat4 r = Rotate(q);
    // Scaling the rotation's columns equals R * S, so a point is scaled, then rotated, then moved.
    for (int i = 0; i < 3; ++i) { r.m[0][i] *= s.x; r.m[1][i] *= s.y; r.m[2][i] *= s.z; }
    r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    // View space looks down +Z; map z in [n, f] to clip depth [-1, 1].
    r.m[2][2] = (f + n) / (f - n);
    // Puts view z into clip w, so the later divide shrinks distant points. For n = 1 and f = 3 the
    // z terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -2.0f * f * n / (f - n);
    r.m[3][3] = 0.0f;
    return r;
}

Mat4 Mat4::Ortho(float l, float rr, float b, float t, float n, float f) {
    Mat4 r;
    // Maps l..rr to -1..1: for 0..800 the scale is 0.0025 and the offset -1, so 800 lands on 1.
    // Opposite bounds must differ, or these lines divide by zero.
    r.m[0][0] = 2.0f / (rr - l);
    r.m[1][1] = 2.0f / (t - b);
    r.m[2][2] = 2.0f / (f - n);
    r.m[3][0] = -(rr + l) / (rr - l);
    r.m[3][1] = -(t + b) / (t - b);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}

// The right operand acts first: (A * B) * p equals A * (B * p).
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec4 Mat4::operator*(const Vec4& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 r = *this * Vec4(p, 1.0f);
    float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
    return {r.x / w, r.y / w, r.z / w};
}

// Skips the bottom row and the divide, so it fits TRS results but not Perspective ones.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Ignores translation but keeps scale, so a unit direction may come back with another length.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::Transposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
    return r;
}

Mat4 Mat4::Inverse() const {
    const float* a = Data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A singular matrix, such as one with a zero scale axis, yields the identity r still holds.
    // The limit applies to the determinant: a uniform scale of 1e-7 gives 1e-21 and counts as
    // singular.
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * det;
    return r;
}

}  // namespace engine
