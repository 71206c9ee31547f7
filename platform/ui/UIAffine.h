// UIAffine.h -- the 2D affine map from a UI rect's local space to its canvas (units, y up).
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace engine {

// p' = [a c; b d] p + (tx, ty)
struct UIAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static UIAffine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Rotation by `degrees` counter-clockwise, then the scale (applied first).
    static UIAffine RotateScale(float degrees, Vec2 s) {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, 0, 0};
    }
    UIAffine operator*(const UIAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    // Uniform scale estimate (text sizes, line widths).
    float ScaleEstimate() const { return std::sqrt(std::fabs(Determinant())); }
    bool Invertible() const { return std::fabs(Determinant()) > 1e-12f; }
    UIAffine Inverse() const {
        float det = Determinant();
        if (std::fabs(det) <= 1e-12f) return {0, 0, 0, 0, 0, 0};
        float id = 1.0f / det;
        UIAffine r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    bool operator==(const UIAffine&) const = default;
};

}  // namespace engine
