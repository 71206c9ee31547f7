// BulletCharacter.cpp -- the character capsule's collide-and-slide on Bullet convex sweeps.
//
// A move first pushes the capsule out of anything that closed in on it, then rises (a jump),
// then walks the horizontal part with up to kSlidePasses sweeps, sliding along what it meets;
// when a low obstacle blocks a grounded walk it retries lifted by stepOffset and keeps that try
// only if it comes down on walkable ground further on; last it falls by the downward part,
// sliding down surfaces steeper than slopeLimit.
//
// Flags come from the phase that touched: the walk gives Sides (Below on walkable ground), the
// rise Above and the fall Below. Sweeps use the capsule grown by the skin width and stop
// kContactGap short of a hit, so the real capsule keeps about `skinWidth` from what it touches
// and the next sweep starts clear of it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerColliderHit.h"

namespace engine {

namespace {

constexpr btScalar kContactGap = 0.002f;   // the grown capsule stops this short of a surface
constexpr btScalar kContactReach = 0.01f;  // sweeps look this far past the move for touching surfaces
constexpr btScalar kSideBand = 0.1f;       // ground must face up at least this much
constexpr btScalar kMinTravel = 1e-5f;
// A fall stopped by a steep contact stands on it when the surface just inside the contact is
// walkable (the capsule's round bottom on a ledge's edge), but not when it is nearly a side hit.
constexpr btScalar kPerchMinY = 0.5f;
constexpr btScalar kPerchInset = 0.02f;
constexpr btScalar kPerchProbe = 0.05f;
constexpr btScalar kPenetrationSlop = 0.002f;  // overlaps shallower than this are left alone
constexpr int kRecoverPasses = 4;
constexpr int kSlidePasses = 4;
constexpr int kFallPasses = 3;

struct SweepHit {
    btScalar distance = 0;
    btVector3 normal{0, 1, 0};  // facing the capsule
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
    int child = 0;
};

Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

}  // namespace

// State shared by the sweeps of one CharacterController::Move.
struct MoveContext {
    btCollisionWorld* world = nullptr;
    const btConvexShape* shape = nullptr;  // the grown capsule
    const btCollisionObject* self = nullptr;
    const Transform* owner = nullptr;      // colliders on this object and below it never block
    btScalar walkableY = 0;                // least normal.y of a surface the capsule stands on
    btScalar stepOffset = 0;
    btScalar bottomOffset = 0;             // capsule centre down to the real capsule's lowest point
    bool blockedLow = false;               // a wall-like hit within stepOffset of the bottom
    bool steepBelow = false;               // the last downward hit was too steep to stand on

    struct Contact {
        Ref<Collider> collider;
        Vec3 point, normal, direction;
        float length = 0;
    };
    std::vector<Contact> contacts;

    bool Walkable(const btVector3& n) const { return n.y() > kSideBand && n.y() >= walkableY; }
    bool Perches(const btVector3& point, const btVector3& normal) const;

    bool Blocks(const btCollisionObject* o) const {
        if (o == self) return false;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        const Entry* e = EntryOf(o);
        if (!e) return true;
        if (e->kind == EntryKind::Trigger) return false;
        const GameObject* go = e->object ? e->object->go : nullptr;
        return !(go && owner && go->transform().IsChildOf(*owner));
    }

    void Record(const SweepHit& h, const btVector3& dir, btScalar travel) {
        const Entry* e = EntryOf(h.object);
        if (!e || e->colliders.empty()) return;
        const ColliderProxy* p = e->ColliderAt(e->compound ? h.child : 0);
        if (!p || !p->collider) return;
        for (const Contact& c : contacts)
            if (c.collider.get() == p->collider) return;  // one report per collider and move
        contacts.push_back({Ref<Collider>(p->collider), FromBt(h.point), FromBt(h.normal), FromBt(dir),
                            static_cast<float>(travel)});
    }
};

namespace {

class CapsuleSweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    CapsuleSweepCallback(const MoveContext& ctx, const btVector3& from, const btVector3& to, const btVector3& dir)
        : ClosestConvexResultCallback(from, to), ctx_(ctx), dir_(dir) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ctx_.Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the move leaves or grazes do not stop it: a touching capsule can always back away.
        if (n.dot(dir_) >= -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    int child = 0;

private:
    const MoveContext& ctx_;
    btVector3 dir_;
};

class ProbeRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    ProbeRayCallback(const MoveContext& ctx, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), ctx_(ctx) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ctx_.Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

private:
    const MoveContext& ctx_;
};

bool SweepCapsule(const MoveContext& ctx, const btVector3& from, const btVector3& dir, btScalar length,
                  SweepHit& hit) {
    const btVector3 to = from + dir * length;
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    CapsuleSweepCallback cb(ctx, from, to, dir);
    ctx.world->convexSweepTest(ctx.shape, a, b, cb);
    if (!cb.hasHit()) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.normal = cb.m_hitNormalWorld.safeNormalize();
    hit.point = cb.m_hitPointWorld;
    hit.object = cb.m_hitCollisionObject;
    hit.child = cb.child;
    return true;
}

// The deepest overlap of the real capsule with something that blocks it and does not move by itself.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const MoveContext& ctx, const btCollisionObject* probe) : ctx_(ctx), probe_(probe) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == probe_ || !ctx_.Blocks(o)) return false;
        // Dynamic bodies resolve their own overlaps against the capsule.
        const Entry* e = EntryOf(o);
        return !(e && e->kind == EntryKind::Dynamic);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar depth = -cp.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        // m_normalWorldOnB points from B towards A.
        push = a->getCollisionObject() == probe_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    btScalar deepest = kPenetrationSlop;
    btVector3 push{0, 0, 0};

private:
    const MoveContext& ctx_;
    const btCollisionObject* probe_;
};

// Pushes the capsule out of what closed in on it (a door swung shut, a spawn point inside a
// crate), so every sweep of the move starts clear.
void RecoverFromOverlap(const MoveContext& ctx, btCollisionShape& realCapsule, btVector3& pos) {
    btCollisionObject probe;
    probe.setCollisionShape(&realCapsule);
    for (int pass = 0; pass < kRecoverPasses; ++pass) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        OverlapCallback cb(ctx, &probe);
        ctx.world->contactTest(&probe, cb);
        if (cb.push.length2() < 1e-8f) return;
        pos += cb.push.normalized() * (cb.deepest + kContactGap);
    }
}

}  // namespace

bool MoveContext::Perches(const btVector3& point, const btVector3& normal) const {
    if (normal.y() < kPerchMinY) return false;
    btVector3 inward(-normal.x(), 0, -normal.z());
    if (inward.length2() < 1e-8f) return false;
    inward.normalize();
    const btVector3 from = point + inward * kPerchInset + btVector3(0, kPerchProbe, 0);
    const btVector3 to = from - btVector3(0, 2 * kPerchProbe, 0);
    ProbeRayCallback cb(*this, from, to);
    world->rayTest(from, to, cb);
    // A probe starting inside a solid (a slope too steep to probe) proves nothing.
    return cb.hasHit() && cb.m_closestHitFraction > 0.01f && Walkable(cb.m_hitNormalWorld.safeNormalize());
}

void BulletWorld::CharacterSweep(CharacterController&, Entry&, btVector3& pos, const btVector3& delta, int passes,
                                 bool horizontal, CollisionFlags& flags, MoveContext& ctx) {
    btVector3 remaining = delta;
    btVector3 prevNormal(0, 0, 0);
    for (int pass = 0; pass < passes; ++pass) {
        const btScalar len = remaining.length();
        if (len < kMinTravel) return;
        const btVector3 dir = remaining / len;
        SweepHit hit;
        if (!SweepCapsule(ctx, pos, dir, len + kContactReach, hit)) {
            pos += remaining;
            return;
        }
        const btScalar travel = btMin(len, btMax(btScalar(0), hit.distance - kContactGap));
        pos += dir * travel;
        ctx.Record(hit, dir, travel);

        bool walkable = ctx.Walkable(hit.normal);
        if (horizontal) {
            flags |= walkable ? CollisionFlags::Below : CollisionFlags::Sides;
        } else if (dir.y() > 0) {
            flags |= CollisionFlags::Above;
        } else {
            flags |= CollisionFlags::Below;
            if (!walkable) walkable = ctx.Perches(hit.point, hit.normal);
            ctx.steepBelow = !walkable;
        }
        if (travel >= len) return;  // only touched within reach: the move is complete

        remaining = dir * (len - travel);
        btVector3 n = hit.normal;
        if (horizontal) {
            if (!walkable) {
                // Walls and steep slopes block the walk but never lift it.
                if (hit.point.y() - (pos.y() - ctx.bottomOffset) <= ctx.stepOffset) ctx.blockedLow = true;
                n.setY(0);
                if (n.length2() < 1e-8f) return;
                n.normalize();
            }
        } else if (dir.y() > 0 || walkable) {
            return;  // a head hit stops a rise; walkable ground stops a fall
        }
        const btScalar flatBefore = btVector3(remaining.x(), 0, remaining.z()).length();
        remaining -= n * remaining.dot(n);
        if (horizontal && walkable) {
            // Up a ramp or over a rounded edge at full walking pace: keep the horizontal distance.
            const btScalar flatAfter = btVector3(remaining.x(), 0, remaining.z()).length();
            if (flatAfter > 0.1f * flatBefore) remaining *= flatBefore / flatAfter;
        }
        if (pass > 0 && remaining.dot(prevNormal) < 0) {
            // In a crease between two surfaces: follow their common edge.
            btVector3 edge = prevNormal.cross(n);
            if (edge.length2() < 1e-8f) return;
            edge.normalize();
            remaining = edge * remaining.dot(edge);
        }
        if (remaining.dot(delta) <= 0) return;  // never slide back against the request
        prevNormal = n;
    }
}

CollisionFlags BulletWorld::MoveCharacter(CharacterController& cc, Vec3 motion) {
    // First: a changed field or pose rebuilds the character's entry here.
    SyncForQuery();
    ColliderProxy* proxy = cc.proxy_;
    Entry* entry = proxy ? proxy->entry : nullptr;
    // Left out of the world (bad shape or pose, already logged when it was left out).
    if (!entry || !proxy->valid || !proxy->object) return CollisionFlags::None;

    Transform& t = cc.transform();
    const Vec3 scale = t.lossyScale();
    const float sxz = std::max(std::fabs(scale.x), std::fabs(scale.z)), sy = std::fabs(scale.y);
    const float radius = cc.radius * sxz;
    const float height = std::max(cc.height * sy, 2 * radius);
    const float skin = Clamp(cc.skinWidth, 0.0f, radius * 0.25f);
    const Vec3 origin = t.position();
    const Vec3 centre = t.TransformPoint(cc.center);
    if (!(radius > 0) || !std::isfinite(height) || !origin.IsFinite() || !centre.IsFinite())
        return CollisionFlags::None;

    const float cylinder = height - 2 * radius;
    btCapsuleShape shape(radius + skin, cylinder);
    MoveContext ctx;
    ctx.world = world_.get();
    ctx.shape = &shape;
    ctx.self = entry->obj.get();
    ctx.owner = &t;
    ctx.walkableY = std::cos(Clamp(cc.slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    ctx.stepOffset = Clamp(cc.stepOffset, 0.0f, height);
    ctx.bottomOffset = height * 0.5f;

    const bool wasGrounded = cc.isGrounded();
    const btScalar rise = std::max(motion.y, 0.0f), fall = std::max(-motion.y, 0.0f);
    const btVector3 walk(motion.x, 0, motion.z);
    btVector3 pos = ToBt(centre);
    CollisionFlags flags = CollisionFlags::None;

    btCapsuleShape realCapsule(radius, cylinder);
    RecoverFromOverlap(ctx, realCapsule, pos);

    if (rise > 0) CharacterSweep(cc, *entry, pos, btVector3(0, rise, 0), 1, false, flags, ctx);

    if (walk.length2() > kMinTravel * kMinTravel) {
        const btVector3 base = pos;
        const size_t firstContact = ctx.contacts.size();
        CollisionFlags walkFlags = CollisionFlags::None;
        ctx.blockedLow = false;
        CharacterSweep(cc, *entry, pos, walk, kSlidePasses, true, walkFlags, ctx);

        bool stepped = false;
        if (ctx.blockedLow && wasGrounded && rise == 0 && ctx.stepOffset > 0) {
            const size_t stepContact = ctx.contacts.size();
            btVector3 lifted = base;
            CollisionFlags ignored = CollisionFlags::None, stepFlags = CollisionFlags::None;
            CharacterSweep(cc, *entry, lifted, btVector3(0, ctx.stepOffset, 0), 1, false, ignored, ctx);
            const btScalar lift = lifted.y() - base.y();
            if (lift > kMinTravel) {
                CharacterSweep(cc, *entry, lifted, walk, kSlidePasses, true, stepFlags, ctx);
                ctx.steepBelow = false;
                CharacterSweep(cc, *entry, lifted, btVector3(0, -lift, 0), 1, false, stepFlags, ctx);
                auto flat = [&](const btVector3& p) { return btVector3(p.x() - base.x(), 0, p.z() - base.z()).length(); };
                stepped = !ctx.steepBelow && flat(lifted) > flat(pos) + 1e-4f;
            }
            if (stepped) {
                pos = lifted;
                flags |= stepFlags;
                ctx.contacts.erase(ctx.contacts.begin() + static_cast<std::ptrdiff_t>(firstContact),
                                   ctx.contacts.begin() + static_cast<std::ptrdiff_t>(stepContact));
            } else {
                ctx.contacts.resize(stepContact);
            }
        }
        if (!stepped) flags |= walkFlags;
    }

    if (fall > 0) CharacterSweep(cc, *entry, pos, btVector3(0, -fall, 0), kFallPasses, false, flags, ctx);

    const Vec3 moved = FromBt(pos) - centre;
    t.SetPosition(origin + moved);
    SyncObject(*proxy->object);

    const float dt = Time::deltaTime();
    cc.velocity_ = dt > 0 ? moved / dt : Vec3{};
    cc.collisionFlags_ = flags;

    if (!ctx.contacts.empty() && cc.gameObject().activeInHierarchy()) {
        // Handlers may add or destroy components, so deliver through handles taken up front.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : cc.gameObject().components()) receivers.emplace_back(c.get());
        Ref<CharacterController> self(&cc);
        for (const MoveContext::Contact& c : ctx.contacts) {
            Collider* other = c.collider.get();
            if (!other || !self) continue;
            ControllerColliderHit hit{&cc, other, c.point, c.normal, c.direction, c.length};
            for (const Ref<Component>& r : receivers)
                if (Component* comp = r.get()) comp->OnControllerColliderHit(hit);
        }
    }
    return flags;
}

}  // namespace engine
