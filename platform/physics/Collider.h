// Collider.h -- base of every shape the physics world collides with, triggers on and queries.
//
// A collider follows its object's transform (position, rotation, lossy scale) and takes the
// object's layer (0-31). It joins the world in OnEnable and leaves it in OnDisable; leaving
// while inside a trigger sends the matching OnTriggerExit. A collider whose shape or pose is
// invalid (zero size, non-finite values) is left out of the world, with a warning, until valid.
// Colliders on an object with an enabled Rigidbody move with that body; the others are static
// and are moved by moving their transform.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/core/Object.h"

namespace engine {

// Edits of any collider's shape fields (and mesh replacements) so far.
inline std::atomic<uint64_t> gColliderShapeEdits{0};

// A collider field that shapes its physics object. It reads like the value; writing a different
// value counts as a shape edit, so the physics world looks for edited colliders only on a sync
// that follows an edit instead of comparing every collider's fields on every sync.
template <class T>
class ShapeField {
public:
    ShapeField() = default;
    ShapeField(const T& v) : v_(v) {}
    ShapeField(const ShapeField&) = default;
    ShapeField& operator=(const ShapeField& o) { return *this = o.v_; }
    // A template so that `field = {}` picks the copy above instead of being ambiguous.
    template <class U = T>
    ShapeField& operator=(const U& v) {
        if (!(v_ == v)) {
            v_ = v;
            gColliderShapeEdits.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }
    operator const T&() const { return v_; }
    const T& get() const { return v_; }
    const T* operator->() const { return &v_; }
    // Scene fields go through a copy, so loading an unchanged value is no edit.
    template <class R>
    void reflect(R& r, const char* name) {
        T v = v_;
        r.Field(name, v);
        *this = v;
    }

private:
    T v_{};
};

// Arithmetic reads the value (a template operator of the value type would not see through the
// conversion).
#define ENGINE_SHAPE_FIELD_OP(op)                                                                      \
    template <class T, class U>                                                                        \
    auto operator op(const ShapeField<T>& a, const U& b)->decltype(a.get() op b) { return a.get() op b; } \
    template <class T, class U>                                                                        \
    auto operator op(const U& a, const ShapeField<T>& b)->decltype(a op b.get()) { return a op b.get(); }
ENGINE_SHAPE_FIELD_OP(+)
ENGINE_SHAPE_FIELD_OP(-)
ENGINE_SHAPE_FIELD_OP(*)
ENGINE_SHAPE_FIELD_OP(/)
#undef ENGINE_SHAPE_FIELD_OP

class Rigidbody;
struct ColliderProxy;  // backend record, private to the physics backend

enum class ColliderType { Box, Sphere, Capsule, Mesh, Character };

class Collider : public Component {
public:
    // Reports enter/exit contacts instead of blocking; queries still hit it unless masked out.
    ShapeField<bool> isTrigger = false;
    // Centre of the shape in the object's local space (scaled with the object).
    ShapeField<Vec3> center{};

    virtual ColliderType colliderType() const = 0;
    bool wantsUpdates() const override { return false; }
    void reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled Rigidbody on this object, or null.
    Rigidbody* attachedRigidbody() const;
    // True while the shape is part of the physics world (enabled, active and valid).
    bool inWorld() const;

private:
    friend class BulletWorld;
    ColliderProxy* proxy_ = nullptr;
};

}  // namespace engine
