// BulletWorld.cpp -- records, shapes, transform sync, stepping, contact events and queries on Bullet.
#include "platform/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/DebugDraw.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/ShapeTriangles.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

namespace {

// A new non-trigger contact counts from this separation on (Bullet keeps points up to 2 cm apart).
constexpr btScalar kCollisionTouch = 0.01f;
// Half extents, radii and scale components at or below this count as zero: BuildShape refuses such
// sizes and ReadPose refuses such scales.
constexpr float kMinExtent = 1e-5f;

// The order of the two handles does not matter: indices 7 and 3 give (3 << 32) | 7 either way. The
// key holds only the indices, so code that must know exactly which colliders are meant compares
// the whole handles kept in PairState.
uint64_t PairKey(Handle a, Handle b) {
    uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// MakeEntry stores the Entry in the object's user pointer. Objects made without one, such as the
// probe in OverlapSphere, give null, so callers test the result before using it.
Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

std::string Describe(const Collider& c) {
    return std::string(c.typeName()) + " on '" + c.transform().Path() + "'";
}

bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Only pairs that can produce an event or a response reach the narrow phase.
struct PairFilter final : btOverlapFilterCallback {
    // Decides from the two entries, and falls back to Bullet's group and mask test when either
    // object has none. A trigger pair needs one side that can move; other pairs need a Dynamic
    // side, so a character against a wall makes no manifold and is handled by the sweeps in
    // MoveCharacter instead. Colliders of one object are not paired with each other.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        Entry* a = EntryOf(o0);
        Entry* b = EntryOf(o1);
        if (!a || !b) {
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        }
        if (a->object == b->object) return false;
        if (a->kind == EntryKind::Trigger || b->kind == EntryKind::Trigger) return a->moving() || b->moving();
        return a->kind == EntryKind::Dynamic || b->kind == EntryKind::Dynamic;
    }
};

// World transform of the shape that holds a compound's child (or the object's shape).
btTransform ShapeTransform(const Entry& e, int child) {
    // A compound's world transform sits at its centre of mass and each child's transform is
    // relative to that, so the product is the child's world pose. With child -1, or an index out
    // of range, the object's own transform is returned.
    btTransform t = e.obj->getWorldTransform();
    if (e.compound && child >= 0 && child < e.compound->getNumChildShapes())
        t = t * e.compound->getChildTransform(child);
    return t;
}

// Whether a world point lies inside a convex collider's shape (meshes have no inside).
bool ShapeContains(const btCollisionShape* shape, const btTransform& tr, const btVector3& world) {
    if (!shape) return false;
    // The point is brought into the shape's frame, so each case tests an axis-aligned shape around
    // the origin. Points exactly on the surface count as inside.
    btVector3 p = tr.invXform(world);
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Bullet stores a box's half extents less its margin; this getter adds the margin back
            // and so gives the full size BuildShape asked for.
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return std::fabs(p.x()) <= h.x() && std::fabs(p.y()) <= h.y() && std::fabs(p.z()) <= h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
        {
            btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            return p.length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            int axis = c->getUpAxis();
            btScalar half = c->getHalfHeight(), r = c->getRadius();
            btVector3 q(0, 0, 0);  // nearest point of the core segment
            // Example: half 0.5, radius 0.3 and a point at 0.7 along the axis clamps to 0.5,
            // leaving a distance of 0.2, which is inside.
            q[axis] = std::clamp(p[axis], -half, half);
            return (p - q).length2() <= r * r;
        }
        default: return false;
    }
}

// The index is read as a child number only for a compound. For a single mesh it is a triangle
// number, so it is ignored there. An index outside the compound's children gives false, which
// makes the query callbacks keep the hit.
bool StartsInside(const Entry* e, int childIndex, const btVector3& origin) {
    if (!e || !e->obj) return false;
    const btCollisionShape* shape = e->obj->getCollisionShape();
    int child = -1;
    if (e->compound) {
        child = childIndex;
        if (child < 0 || child >= e->compound->getNumChildShapes()) return false;
        shape = e->compound->getChildShape(child);
    }
    return ShapeContains(shape, ShapeTransform(*e, child), origin);
}

// Shared gate of the ray, sweep and overlap queries. Layer 3 passes when bit 3 of the mask is set,
// as in mask 8. The layer is read from the game object at query time, so relayering needs no
// rebuild, but it has to lie in 0 to 31 for the shift to be defined.
bool Accepts(const Entry* e, uint32_t mask, bool triggers) {
    if (!e || !e->object || !e->object->go) return false;
    if (!triggers && e->kind == EntryKind::Trigger) return false;
    return (mask >> static_cast<uint32_t>(e->object->go->layer())) & 1u;
}

// The index means a child number for a compound and a triangle number for a mesh, so it first
// picks the collider and may then name a triangle. The caller passes an entry that was actually
// hit; it is not tested for null here.
void FillHit(const Entry* e, int index, Vec3 point, Vec3 normal, float distance, RaycastHit& out) {
    ColliderProxy* p = e->ColliderAt(e->compound ? index : 0);
    out.collider = p->collider;
    out.point = point;
    out.normal = normal.Normalized();
    out.distance = distance;
    out.triangleIndex = -1;
    // BuildShape may have dropped triangles, so Bullet's number is mapped back to the one in the
    // source indices. If source triangle 0 was dropped, Bullet's triangle 0 reports as 1.
    if (p->mesh && !e->compound && index >= 0 && index < static_cast<int>(p->mesh->sourceTriangle.size()))
        out.triangleIndex = p->mesh->sourceTriangle[static_cast<size_t>(index)];
}

// Bullet passes no shape info for a lone convex shape, hence -1, which callers read as "no child
// and no triangle".
int ShapeIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Nearest ray hit that passes the mask and does not contain the ray's start.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    btVector3 from;
    uint32_t mask;
    bool triggers;
    const Entry* entry = nullptr;
    int index = -1;
    btVector3 normal{0, 0, 0};

    // The back-face flag makes mesh triangles answer only from their front side, so a ray that
    // starts behind a face passes through it.
    ClosestRay(const btVector3& f, uint32_t m, bool trig) : from(f), mask(m), triggers(trig) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    // Returning the unchanged closest fraction rejects a hit without shortening the ray, so the
    // search goes on behind a shape that contains the start. There is no test for "nearer than
    // before" because hits are offered only when they beat m_closestHitFraction.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Entry* e = EntryOf(r.m_collisionObject);
        int idx = ShapeIndex(r.m_localShapeInfo);
        if (!e || StartsInside(e, idx, from)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // The entry and index are kept rather than a finished RaycastHit; Raycast calls FillHit
        // once, for the final winner.
        entry = e;
        index = idx;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct AllRay final : btCollisionWorld::RayResultCallback {
    struct Hit {
        const Entry* entry;
        int index;
        btScalar fraction;
        btVector3 normal;
    };
    btVector3 from;
    uint32_t mask;
    bool triggers;
    std::vector<Hit> hits;

    // As in ClosestRay, mesh triangles facing away from the ray are skipped.
    AllRay(const btVector3& f, uint32_t m, bool trig) : from(f), mask(m), triggers(trig) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    // Hits are collected in the order the broadphase meets the objects, which is not by distance,
    // and a mesh can add several. RaycastAll sorts them and keeps the first per collider.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Entry* e = EntryOf(r.m_collisionObject);
        int idx = ShapeIndex(r.m_localShapeInfo);
        if (!e || StartsInside(e, idx, from)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({e, idx, r.m_hitFraction, n});
        return m_closestHitFraction;  // keep the whole ray
    }
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    btVector3 from;
    btScalar radius, length;
    uint32_t mask;
    bool triggers;
    const Entry* entry = nullptr;
    int index = -1;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};

    ClosestSweep(const btVector3& f, btScalar r, btScalar len, uint32_t m, bool trig)
        : from(f), radius(r), length(len), mask(m), triggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    // Rejected hits return the old fraction, so the sweep keeps looking as if they were not there.
    // Accepted ones lower it, which leaves the nearest hit in the fields at the end.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const Entry* e = EntryOf(r.m_hitCollisionObject);
        int idx = ShapeIndex(r.m_localShapeInfo);
        // A hit at the very start is an overlap, which a sweep does not report.
        if (!e || r.m_hitFraction * length < btScalar(1e-4) || StartsInside(e, idx, from)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        entry = e;
        index = idx;
        // Bullet hands this point over in world space despite the member's name; only the normal
        // may still need turning by the object's rotation.
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    uint32_t mask;
    bool triggers;
    const btCollisionObject* self;
    std::vector<ColliderProxy*> found;

    // `s` is the probe object itself. It is excluded from the candidates and later tells which
    // side of a contact is the other collider.
    OverlapCollector(uint32_t m, bool trig, const btCollisionObject* s) : mask(m), triggers(trig), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != self && Accepts(EntryOf(o), mask, triggers);
    }
    // The narrow phase may pass the probe as either wrapper, so both the other object and its
    // child index are picked by comparing with `self`. A positive distance means the shapes are
    // near but apart and is not counted. One collider can yield many points, so it is stored once.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const Entry* e = EntryOf(other);
        if (!e) return 0;
        ColliderProxy* p = e->ColliderAt(e->compound ? (selfFirst ? index1 : index0) : 0);
        if (std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
        return 0;
    }
};

// Wakes the dynamic bodies whose boxes overlap a moved static or kinematic object.
struct WakeCallback final : btBroadphaseAabbCallback {
    // Returning true keeps the broadphase walk going. Without this wake-up a body sleeping beside
    // the moved object would not react to it, since Bullet does not simulate sleeping bodies.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (Entry* e = EntryOf(o); e && e->kind == EntryKind::Dynamic && !o->isActive()) o->activate(true);
        return true;
    }
};

// Calls f on each component the object has at the start. Components added by a callback are not
// visited, and one destroyed by an earlier callback resolves to null and is skipped. Delivery
// stops once the object is inactive.
template <class F>
void SendToComponents(Handle objectHandle, F&& f) {
    auto* go = static_cast<GameObject*>(Object::Resolve(objectHandle));
    if (!go || !go->activeInHierarchy()) return;
    // Callbacks may add or remove components: walk a snapshot of handles.
    std::vector<Handle> comps;
    comps.reserve(go->components().size());
    for (auto& c : go->components()) comps.push_back(c->handle());
    for (Handle h : comps) {
        if (!go->activeInHierarchy() || !Object::Resolve(objectHandle)) return;
        if (auto* c = static_cast<Component*>(Object::Resolve(h))) f(*c);
    }
}

// Tells both objects about each other. If either collider no longer resolves at the start, neither
// side is told. Both object handles are taken before the first round because its callbacks may
// destroy the second collider, and every single call resolves the other side again for the same
// reason.
void SendTrigger(Handle a, Handle b, bool enter) {
    auto* ca = static_cast<Collider*>(Object::Resolve(a));
    auto* cb = static_cast<Collider*>(Object::Resolve(b));
    if (!ca || !cb) return;
    Handle goA = ca->gameObject().handle(), goB = cb->gameObject().handle();
    SendToComponents(goA, [&](Component& c) {
        if (auto* other = static_cast<Collider*>(Object::Resolve(b)))
            enter ? c.OnTriggerEnter(*other) : c.OnTriggerExit(*other);
    });
    SendToComponents(goB, [&](Component& c) {
        if (auto* other = static_cast<Collider*>(Object::Resolve(a)))
            enter ? c.OnTriggerEnter(*other) : c.OnTriggerExit(*other);
    });
}

// NaN equals NaN here, so a bad value is rebuilt (and warned about) once, not every step.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool Same(Vec3 a, Vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }

// Whether a collider's fields differ from those its shape was built with (polled: they are plain fields).
bool ParamsChanged(const Collider& c, const ShapeParams& s) {
    if (!Same(c.center, s.center)) return true;
    switch (s.type) {
        case ColliderType::Box:
            return c.isTrigger != s.isTrigger || !Same(static_cast<const BoxCollider&>(c).size, s.size);
        case ColliderType::Sphere:
            return c.isTrigger != s.isTrigger || !Same(static_cast<const SphereCollider&>(c).radius, s.radius);
        case ColliderType::Capsule: {
            auto& cc = static_cast<const CapsuleCollider&>(c);
            return c.isTrigger != s.isTrigger || !Same(cc.radius, s.radius) || !Same(cc.height, s.height) ||
                   cc.direction != s.direction;
        }
        case ColliderType::Mesh:
            // A mesh is compared by its version number, so the vertices themselves are not walked.
            return c.isTrigger != s.isTrigger || static_cast<const MeshCollider&>(c).meshVersion() != s.meshVersion;
        case ColliderType::Character: {
            // isTrigger is left out on purpose: ReadParams stores false for a character, so
            // comparing a field set to true would report a change on each check.
            auto& cc = static_cast<const CharacterController&>(c);
            return !Same(cc.radius, s.radius) || !Same(cc.height, s.height);
        }
    }
    return false;
}

// The step being simulated, for the near callback (Bullet passes it no context of ours).
uint32_t gSteppingNow = 0;

// A trigger pair whose two sides have not moved since it was last tested cannot have changed,
// so its manifold (and the overlap the scan reads from it) stands: resting items in the floor
// volumes would otherwise cost a compound test every step. Bodies the solver moves and
// character capsules are always tested; a rebuilt object is a new pair.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // A pair without an algorithm has not been through the narrow phase yet, so it goes to Bullet
    // whatever its sides did.
    if (pair.m_algorithm) {
        const Entry* a = EntryOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        const Entry* b = EntryOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        auto resting = [](const Entry* e) {
            // movedStep carries the value of step_ at the time of the move. An object moved after
            // step 7 is stamped 8; in the next step 8 < 8 is false and the pair is tested, and in
            // the one after 8 < 9 lets it rest.
            return e->kind != EntryKind::Dynamic && e->kind != EntryKind::Character && e->movedStep < gSteppingNow;
        };
        if (a && b && (a->kind == EntryKind::Trigger || b->kind == EntryKind::Trigger) && resting(a) && resting(b))
            return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// A contact found by the scan whose enter is delivered once the scan is over.
struct PendingEnter {
    // Values and handles are copied out of the manifold, because callbacks run later and may
    // remove the objects it belongs to.
    uint64_t key;
    Handle a, b;  // colliders as the manifold saw them (a on body 0)
    bool trigger;
    Vec3 point, normalOnB;  // normal points from b towards a
    // Velocities of the two sides; for dynamic bodies these are from before the solver ran, so the
    // receiver sees the impact speed and not what was left after the bounce.
    Vec3 velA, velB;
};

}  // namespace

// ---------------------------------------------------------------- construction

BulletWorld::BulletWorld() {
    // The order matters: the world takes plain pointers to the dispatcher, broadphase, solver and
    // configuration, so these have to exist first and outlive it. The near callback and pair
    // filter are set before any object can be added.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->setNearCallback(NearCallback);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Objects that move are refreshed where they move; sleeping and static ones keep their boxes.
    world_->setForceUpdateAllAabbs(false);
}

// The change hook goes first so that a later transform change cannot reach a freed record. Entries
// leave Bullet while the world still exists, and the components' proxy pointers are cleared
// because components may outlive this object. The world is then destroyed ahead of the parts it
// points to.
BulletWorld::~BulletWorld() {
    for (ObjectRecord* rec : records_) {
        rec->go->transform().SetChangeHook(nullptr, nullptr);
        RemoveEntries(*rec);
        for (auto& p : rec->colliders) p->collider->proxy_ = nullptr;
        if (rec->body) rec->body->body->proxy_ = nullptr;
    }
    records_.clear();
    byObject_.clear();
    world_.reset();
}

ObjectRecord* BulletWorld::RecordOf(const GameObject* go) const {
    auto it = byObject_.find(go);
    return it == byObject_.end() ? nullptr : it->second.get();
}

// Finds or creates the record of an object. Records are held by unique_ptr, so the address given
// to the change hook and to the proxies stays the same when the map or the vector grows.
ObjectRecord& BulletWorld::RecordFor(GameObject& go) {
    auto& slot = byObject_[&go];
    if (!slot) {
        slot = std::make_unique<ObjectRecord>();
        slot->go = &go;
        slot->layer = go.layer();
        // The position the record is about to take in records_; DropRecordIfEmpty relies on it to
        // remove the record without a search.
        slot->slot = records_.size();
        slot->world = this;
        records_.push_back(slot.get());
        go.transform().SetChangeHook(&BulletWorld::ObjectChanged, slot.get());
    }
    return *slot;
}

// Called by the transform through the hook. It does nothing but queue the record, so moving an
// object many times between syncs costs one SyncObject. The flag keeps a record from being queued
// twice and is cleared by SyncAll.
void BulletWorld::ObjectChanged(void* record) {
    auto* rec = static_cast<ObjectRecord*>(record);
    if (rec->changed) return;
    rec->changed = true;
    rec->world->changed_.push_back(rec);
}

// Removes by moving the last watch into the gap. With five watches and slot 2 removed, the watch
// from slot 4 lands in 2 and its proxy is told so. The proxy itself is not freed here; its owner
// does that afterwards, since p.slot is needed first.
void BulletWorld::RemoveProxy(ColliderProxy& p) {
    watches_[p.slot] = watches_.back();
    watches_[p.slot].proxy->slot = p.slot;
    watches_.pop_back();
}

// Does nothing while a collider or a body remains. Otherwise it cuts every link to the record
// before freeing it; a pointer left in changed_ would be followed by the next SyncAll. The last
// statement destroys `rec`, so callers may not touch it after this returns.
void BulletWorld::DropRecordIfEmpty(ObjectRecord& rec) {
    if (!rec.colliders.empty() || rec.body) return;
    rec.go->transform().SetChangeHook(nullptr, nullptr);
    if (rec.changed) std::erase(changed_, &rec);
    RemoveEntries(rec);
    size_t i = rec.slot;
    // The last record fills the gap and learns its new slot. This reorders records_, so a loop
    // over records_ cannot call this function as it goes.
    records_[i] = records_.back();
    records_[i]->slot = i;
    records_.pop_back();
    byObject_.erase(rec.go);
}

// ---------------------------------------------------------------- registration

void BulletWorld::AddCollider(Collider& c) {
    // A collider already registered is left alone, which lets RegisterMissing and other callers
    // repeat the call.
    if (c.proxy_) return;
    ObjectRecord& rec = RecordFor(c.gameObject());
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &c;
    p->object = &rec;
    p->params = ReadParams(c);
    p->slot = watches_.size();
    // The watch has to be in place before RebuildObject, which writes the fresh parameters through
    // p->slot. The proxy has no shape yet, and that alone makes RebuildObject build one.
    watches_.push_back({&c, p.get(), p->params});
    c.proxy_ = p.get();
    rec.colliders.push_back(std::move(p));
    RebuildObject(rec);
}

void BulletWorld::RemoveCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    ObjectRecord& rec = *p->object;
    // Pairs are taken while the collider's handle is at hand and are kept until the world is
    // consistent again.
    std::vector<PairState> exits = TakePairsOf(c.handle());
    // The entries go before the proxy because they point at it and Bullet's objects point at its
    // shape. A solid collider is one child of a shared compound, so all entries of the object are
    // dropped and the rest is built anew below.
    RemoveEntries(rec);
    c.proxy_ = nullptr;
    RemoveProxy(*p);
    // This frees the proxy; `p` may not be used from here on.
    std::erase_if(rec.colliders, [p](const std::unique_ptr<ColliderProxy>& q) { return q.get() == p; });
    if (rec.colliders.empty() && !rec.body) {
        DropRecordIfEmpty(rec);
    } else {
        RebuildObject(rec);
    }
    // Last: a receiver may change the world in any way.
    DeliverExits(exits);
}

// One object takes one body. A second Rigidbody is refused and keeps a null proxy_, so forces on
// it do nothing. For the first, the rebuild gathers the object's solid colliders, which were
// static until now, into one compound on the body.
void BulletWorld::AddBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    ObjectRecord& rec = RecordFor(rb.gameObject());
    if (rec.body) {
        Log::Warning("Rigidbody on '" + rb.transform().Path() + "': the object already has a body; this one is ignored");
        return;
    }
    rec.body = std::make_unique<BodyProxy>();
    rec.body->body = &rb;
    rec.body->object = &rec;
    rb.proxy_ = rec.body.get();
    RebuildObject(rec);
}

void BulletWorld::RemoveBody(Rigidbody& rb) {
    BodyProxy* bp = rb.proxy_;
    if (!bp) return;
    ObjectRecord& rec = *bp->object;
    // The speeds are copied into the component before Bullet's body disappears, so adding it again
    // later starts with them.
    SaveVelocities(rec);
    RemoveEntries(rec);
    rb.proxy_ = nullptr;
    // With the body gone, the rebuild below turns the object's solid colliders back into static
    // ones.
    rec.body.reset();
    if (rec.colliders.empty()) {
        DropRecordIfEmpty(rec);
    } else {
        RebuildObject(rec);
    }
}

// With `rebuild` the body is made afresh, keeping its velocities, as a change between kinematic
// and dynamic requires. Otherwise mass, damping and gravity are written into the live body, which
// keeps its contacts. A body that is not registered needs nothing: MakeEntry reads the fields when
// it is.
void BulletWorld::BodySettingsChanged(Rigidbody& rb, bool rebuild) {
    BodyProxy* bp = rb.proxy_;
    if (!bp) return;
    ObjectRecord& rec = *bp->object;
    if (rebuild) {
        SaveVelocities(rec);
        RebuildObject(rec);
        return;
    }
    for (auto& e : rec.entries) {
        btRigidBody* body = e->rigid();
        if (!body) continue;
        if (e->kind == EntryKind::Dynamic) {
            // A body without colliders keeps zero inertia, which Bullet treats as no response to
            // torque rather than as an error.
            btVector3 inertia(0, 0, 0);
            if (e->compound && e->compound->getNumChildShapes() > 0) e->compound->calculateLocalInertia(rb.mass_, inertia);
            body->setMassProps(rb.mass_, inertia);
            body->updateInertiaTensor();
        }
        // Bullet multiplies the velocity by (1 - damping)^dt, so this choice gives exp(-drag *
        // dt), whatever the step length. Drag 2 becomes a damping of about 0.865, leaving about
        // 13.5% of the speed after one second.
        body->setDamping(Clamp01(1.0f - std::exp(-rb.drag_)), Clamp01(1.0f - std::exp(-rb.angularDrag_)));
        int flags = body->getFlags();
        // Both parts are needed. The flag keeps the world from handing its gravity to the body,
        // and the vector is what the body really falls by.
        if (rb.useGravity_) {
            body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(ToBt(gravity_));
        } else {
            body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        body->activate(true);
    }
}

// Registers what is active but has no proxy yet, and skips the rest, so it can run again on the
// same scene. Colliders and bodies may come in any order: each addition rebuilds the object from
// all it has so far.
void BulletWorld::RegisterMissing(Scene& scene) {
    for (auto& go : scene.objects()) {
        if (!go->activeInHierarchy()) continue;
        for (auto& c : go->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->proxy_) AddCollider(*col);
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->proxy_) AddBody(*rb);
        }
    }
}

void BulletWorld::UnloadScene(Scene& scene) {
    // The records are listed first because DropRecordIfEmpty swaps and shrinks records_, which
    // would upset a loop over it.
    std::vector<ObjectRecord*> drop;
    for (ObjectRecord* rec : records_)
        if (rec->go->scene() == &scene) drop.push_back(rec);
    for (ObjectRecord* rec : drop) {
        RemoveEntries(*rec);  // entries point at the proxies' shapes
        for (auto& p : rec->colliders) {
            TakePairsOf(p->collider->handle());  // dropped without events
            p->collider->proxy_ = nullptr;
            RemoveProxy(*p);
        }
        // Both the colliders and the body have to be gone before DropRecordIfEmpty, which
        // otherwise returns without removing the record.
        rec->colliders.clear();
        if (rec->body) rec->body->body->proxy_ = nullptr;
        rec->body.reset();
        DropRecordIfEmpty(*rec);
    }
}

// ---------------------------------------------------------------- shapes and entries

bool BulletWorld::ReadPose(ObjectRecord& rec, Pose& pose) {
    // Reads the object's world pose and reports false when Bullet could not use it: one NaN would
    // spread through the solver, and a scale near zero would flatten the shapes. Negative scales
    // pass, as the test is on the magnitude. pose.tr is set only on success.
    const Transform& t = rec.go->transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    pose.scale = t.lossyScale();
    bool ok = pos.IsFinite() && rot.IsFinite() && pose.scale.IsFinite() && std::fabs(pose.scale.x) > kMinExtent &&
              std::fabs(pose.scale.y) > kMinExtent && std::fabs(pose.scale.z) > kMinExtent;
    if (!ok) return false;
    // Bullet expects a unit quaternion, and scale is left out of the transform because BuildShape
    // bakes it into the shapes.
    pose.tr = btTransform(ToBt(rot.Normalized()), ToBt(pos));
    return true;
}

ShapeParams BulletWorld::ReadParams(const Collider& c) const {
    // A snapshot of the fields the shape depends on. Fields of other types keep the defaults of
    // ShapeParams.
    ShapeParams s;
    s.type = c.colliderType();
    s.isTrigger = c.isTrigger;
    s.center = c.center;
    switch (s.type) {
        case ColliderType::Box: s.size = static_cast<const BoxCollider&>(c).size; break;
        case ColliderType::Sphere: s.radius = static_cast<const SphereCollider&>(c).radius; break;
        case ColliderType::Capsule: {
            auto& cc = static_cast<const CapsuleCollider&>(c);
            s.radius = cc.radius;
            s.height = cc.height;
            s.direction = cc.direction;
            break;
        }
        case ColliderType::Mesh: s.meshVersion = static_cast<const MeshCollider&>(c).meshVersion(); break;
        case ColliderType::Character: {
            auto& cc = static_cast<const CharacterController&>(c);
            s.isTrigger = false;  // the capsule always blocks
            s.radius = cc.radius;
            s.height = cc.height;
            break;
        }
    }
    return s;
}

// Replaces the proxy's shape with one for its parameters at this scale. The object's entries must
// already be out of the world, since they point at the old shape. `valid` stays false until the
// end, so each early return leaves the collider out.
bool BulletWorld::BuildShape(ColliderProxy& p, Vec3 scale) {
    const ShapeParams& s = p.params;
    Collider& c = *p.collider;
    // The shape goes before the mesh data, because a mesh shape points into the arrays held there.
    p.shape.reset();
    p.mesh.reset();
    p.valid = false;
    p.scale = scale;
    // Warns once per problem: `warned` stays set until the fields change or, for shapes other than
    // meshes, a build succeeds.
    auto fail = [&](const std::string& why) {
        if (!p.warned) Log::Warning(Describe(c) + ": " + why + "; left out of the physics world");
        p.warned = true;
        return false;
    };
    if (!s.center.IsFinite()) return fail("non-finite centre");
    // Sizes use the magnitude of the scale and the offset keeps its sign, so a mirrored object
    // mirrors its collider's position. A box of size 1 centred at x = 1 under scale -2 gets a half
    // width of 1 at x = -2.
    Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    p.local = btTransform::getIdentity();
    p.local.setOrigin(ToBt(engine::Scale(s.center, scale)));

    switch (s.type) {
        case ColliderType::Box: {
            Vec3 h = engine::Scale(s.size, a) * 0.5f;
            // The comparison is written with a negation so that NaN, for which every comparison is
            // false, also fails.
            if (!s.size.IsFinite() || !(h.x > kMinExtent && h.y > kMinExtent && h.z > kMinExtent))
                return fail("size must be positive in every axis");
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            // Bullet's box keeps its margin inside the extents; thin boxes need a thinner one.
            box->setMargin(std::min(btScalar(0.04), std::min({h.x, h.y, h.z}) * btScalar(0.5)));
            p.shape = std::move(box);
            break;
        }
        case ColliderType::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides and the collider covers
            // the object's widest direction.
            float r = s.radius * std::max({a.x, a.y, a.z});
            if (!std::isfinite(r) || r <= kMinExtent) return fail("radius must be positive");
            p.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderType::Capsule:
        case ColliderType::Character: {
            // A character is built along Y whatever its fields say. For a plain capsule a bad
            // direction only warns and falls back to Y, so the object still gets a collider.
            int axis = s.type == ColliderType::Character ? 1 : s.direction;
            if (axis < 0 || axis > 2) {
                if (!p.warned) Log::Warning(Describe(c) + ": direction " + std::to_string(axis) + " is not 0, 1 or 2; using Y");
                axis = 1;
            }
            float along = a[axis];
            // The radius follows the larger of the two scales across the axis and the height the
            // one along it. Along Y, with radius 0.5, height 2 and scale (1, 2, 3): r is 1.5, h is
            // 4, and the straight part is 4 - 3 = 1.
            float across = axis == 0 ? MaxAbs(a.y, a.z) : axis == 1 ? MaxAbs(a.x, a.z) : MaxAbs(a.x, a.y);
            float r = s.radius * across;
            float h = s.height * along;
            if (!std::isfinite(r) || r <= kMinExtent) return fail("radius must be positive");
            if (!std::isfinite(h)) return fail("non-finite height");
            float cyl = std::max(0.0f, h - 2 * r);  // below two radii the capsule is a sphere
            if (axis == 0) p.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 2) p.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else p.shape = std::make_unique<btCapsuleShape>(r, cyl);
            break;
        }
        case ColliderType::Mesh: {
            auto& mc = static_cast<MeshCollider&>(c);
            const auto& verts = mc.vertices();
            const auto& idx = mc.indices();
            // Added from code and not given its mesh yet: nothing to warn about.
            if (idx.empty()) return false;
            auto md = std::make_unique<MeshData>();
            // Coordinates are stored flat, three per vertex, in the layout handed to Bullet below.
            // All vertices are kept, even those no triangle uses, so the source indices stay valid
            // without remapping.
            md->vertices.reserve(verts.size() * 3);
            for (Vec3 v : verts) {
                Vec3 w = engine::Scale(v, scale);
                md->vertices.insert(md->vertices.end(), {w.x, w.y, w.z});
            }
            // A mirroring scale turns the faces inside out; keep them facing out.
            bool flip = scale.x * scale.y * scale.z < 0;
            size_t dropped = 0;
            const int n = static_cast<int>(verts.size());
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                int i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
                // Each index must lie inside the vertex array before it is used to read from it,
                // and the three must differ.
                bool ok = i0 >= 0 && i1 >= 0 && i2 >= 0 && i0 < n && i1 < n && i2 < n && i0 != i1 && i1 != i2 && i0 != i2;
                if (ok) {
                    Vec3 v0 = verts[static_cast<size_t>(i0)], v1 = verts[static_cast<size_t>(i1)],
                         v2 = verts[static_cast<size_t>(i2)];
                    // The cross product's length is twice the triangle's area, taken before
                    // scaling. A right triangle with legs of 0.0001 gives a squared length of
                    // 1e-16 and stays; legs of 0.000001 give 1e-24 and it is dropped.
                    Vec3 cr = Cross(v1 - v0, v2 - v0);
                    ok = v0.IsFinite() && v1.IsFinite() && v2.IsFinite() && cr.IsFinite() && cr.SqrLength() > 1e-20f;
                }
                if (!ok) {
                    ++dropped;
                    continue;
                }
                if (flip) std::swap(i1, i2);
                md->triangles.insert(md->triangles.end(), {i0, i1, i2});
                // Remembers which source triangle this one was, because dropped ones shift the
                // numbering. FillHit uses it to report the caller's own index.
                md->sourceTriangle.push_back(static_cast<int>(t / 3));
            }
            if (idx.size() % 3 != 0 && !p.warned)
                Log::Warning(Describe(c) + ": index count " + std::to_string(idx.size()) + " is not a multiple of 3; the rest is ignored");
            if (dropped > 0 && !p.warned)
                Log::Warning(Describe(c) + ": dropped " + std::to_string(dropped) +
                             " degenerate or out-of-range triangle(s)");
            if (md->triangles.empty()) return fail("the mesh has no usable triangle");
            // Bullet keeps these pointers instead of copying the data, so the two vectors must not
            // grow after this point. Moving `md` into the proxy is fine: only the owner changes
            // and the arrays stay where they are.
            md->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(md->triangles.size() / 3), md->triangles.data(), static_cast<int>(3 * sizeof(int)),
                n, md->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            p.shape = std::make_unique<btBvhTriangleMeshShape>(md->array.get(), true);
            p.mesh = std::move(md);
            // A mesh that lost triangles stays marked, so a rebuild for a new scale does not
            // repeat the warning. New mesh data clears the mark in RebuildObject.
            p.warned = p.warned || dropped > 0;
            break;
        }
    }
    p.valid = true;
    if (s.type != ColliderType::Mesh) p.warned = false;
    return true;
}

// Gives the pose of an entry's Bullet object from the object's pose. WriteBackDynamics undoes the
// compound case to get back to the object. An entry without a compound holds exactly one collider.
// For a character, the object's rotation still moves the capsule's centre around but does not tilt
// the capsule.
btTransform BulletWorld::EntryTransform(const Entry& e, const Pose& pose) const {
    // Children carry their own offsets, about the body's centre.
    if (e.compound) return pose.tr * btTransform(btQuaternion::getIdentity(), e.centreOfMass);
    const ColliderProxy& p = *e.colliders[0];
    if (e.kind == EntryKind::Character) {
        // The character capsule stays upright whatever its object's rotation.
        return btTransform(btQuaternion::getIdentity(), pose.tr * p.local.getOrigin());
    }
    return pose.tr * p.local;
}

// Creates one Bullet object for the given proxies, adds it to the world and links both sides.
// Dynamic and Kinematic entries use a compound even for one collider or none; other kinds need
// exactly one proxy with a shape. The record must have a body for the first two kinds.
Entry* BulletWorld::MakeEntry(ObjectRecord& rec, EntryKind kind, std::vector<ColliderProxy*> proxies,
                              const Pose& pose) {
    auto e = std::make_unique<Entry>();
    Entry* ep = e.get();
    e->kind = kind;
    e->object = &rec;
    e->colliders = std::move(proxies);
    const bool isBody = kind == EntryKind::Dynamic || kind == EntryKind::Kinematic;
    e->onBody = kind == EntryKind::Trigger && rec.body != nullptr;

    btCollisionShape* shape = nullptr;
    if (isBody) {
        // `false` turns off the compound's own bounding tree; the number reserves room for the
        // children.
        e->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(e->colliders.size()));
        if (kind == EntryKind::Dynamic && !e->colliders.empty()) {
            // Bullet rotates a body about its own origin, so that origin is put at the mean of the
            // collider centres, each counting the same whatever its size. Colliders at x = 0 and x
            // = 2 give a centre of 1, and the children are added at -1 and 1.
            btVector3 sum(0, 0, 0);
            for (ColliderProxy* p : e->colliders) sum += p->local.getOrigin();
            e->centreOfMass = sum / static_cast<btScalar>(e->colliders.size());
        }
        const btTransform toCentre(btQuaternion::getIdentity(), -e->centreOfMass);
        for (size_t i = 0; i < e->colliders.size(); ++i) {
            ColliderProxy* p = e->colliders[i];
            e->compound->addChildShape(toCentre * p->local, p->shape.get());
            // Bullet reports contacts and hits by child number, so children are added in the order
            // of e->colliders and ColliderAt can turn the number back into a proxy.
            p->childIndex = static_cast<int>(i);
        }
        shape = e->compound.get();
    } else {
        shape = e->colliders[0]->shape.get();
        e->colliders[0]->childIndex = 0;
    }
    const btTransform tr = EntryTransform(*e, pose);

    if (isBody) {
        Rigidbody& rb = *rec.body->body;
        const bool dynamic = kind == EntryKind::Dynamic;
        btScalar mass = dynamic ? rb.mass_ : 0;
        btVector3 inertia(0, 0, 0);
        if (dynamic && e->compound->getNumChildShapes() > 0) e->compound->calculateLocalInertia(mass, inertia);
        // No motion state is given: poses are written by SyncObject and read back by
        // WriteBackDynamics.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = tr;
        info.m_friction = 0.6f;
        info.m_restitution = 0;
        info.m_linearDamping = Clamp01(1.0f - std::exp(-rb.drag_));
        info.m_angularDamping = Clamp01(1.0f - std::exp(-rb.angularDrag_));
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(ep);
        if (dynamic) {
            // Set before the body is added, because addRigidBody gives the world's gravity to
            // bodies without this flag.
            if (!rb.useGravity_) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (e->compound->getNumChildShapes() > 0) {
                // Small fast items (dropped keys, screws) must not tunnel through thin floors.
                btVector3 lo, hi;
                e->compound->getAabb(btTransform::getIdentity(), lo, hi);
                btVector3 ext = hi - lo;
                // Continuous collision starts once a step moves the body further than half its
                // thinnest side. With a thinnest side of 0.1 that is 0.05 per step, tested with a
                // sphere of radius 0.04, which fits inside the body.
                btScalar minExt = std::min({ext.x(), ext.y(), ext.z()});
                body->setCcdMotionThreshold(minExt * 0.5f);
                body->setCcdSweptSphereRadius(minExt * 0.4f);
            }
        } else {
            // The kinematic flag has to be there before the body joins the world. Deactivation is
            // off so that Bullet goes on following the poses it is given.
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        btRigidBody* raw = body.get();
        e->obj = std::move(body);
        // Adding the body may run the pair filter at once, so the user pointer and the entry's
        // kind and object are filled in by now.
        world_->addRigidBody(raw, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        if (dynamic) {
            if (!rb.useGravity_) raw->setGravity(btVector3(0, 0, 0));
            // The component's stored velocities start the new body, which is how motion survives a
            // rebuild that was preceded by SaveVelocities.
            raw->setLinearVelocity(ToBt(rb.velocity_));
            raw->setAngularVelocity(ToBt(rb.angularVelocity_));
            dynamics_.push_back(ep);
        }
    } else {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape);
        obj->setWorldTransform(tr);
        obj->setInterpolationWorldTransform(tr);
        obj->setUserPointer(ep);
        obj->setFriction(0.6f);
        int flags = obj->getCollisionFlags();
        switch (kind) {
            // Triggers report overlaps but push nothing. One that belongs to an object with a body
            // is flagged kinematic, since it travels with that body, and the others are static.
            case EntryKind::Trigger:
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE |
                         (e->onBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
                obj->setActivationState(DISABLE_DEACTIVATION);
                break;
            case EntryKind::Character:
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
                obj->setActivationState(DISABLE_DEACTIVATION);
                break;
            default:
                flags |= btCollisionObject::CF_STATIC_OBJECT;
                // As Bullet does for static bodies: a sleeping static keeps its box until it is moved.
                obj->setActivationState(ISLAND_SLEEPING);
                break;
        }
        obj->setCollisionFlags(flags);
        btCollisionObject* raw = obj.get();
        e->obj = std::move(obj);
        world_->addCollisionObject(raw, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    }
    for (ColliderProxy* p : e->colliders) p->entry = ep;
    // Counts as just moved, so NearCallback does not treat the new object as resting in the coming
    // step.
    ep->movedStep = step_;
    rec.entries.push_back(std::move(e));
    return ep;
}

// Takes the object's entries out of Bullet and frees them, while the shapes stay with their
// proxies for reuse. pairs_ is not touched, so a rebuild between steps does not send a second
// enter for a contact that is still there at the next scan.
void BulletWorld::RemoveEntries(ObjectRecord& rec) {
    for (auto& e : rec.entries) {
        for (ColliderProxy* p : e->colliders) p->entry = nullptr;
        if (btRigidBody* b = e->rigid()) {
            world_->removeRigidBody(b);
        } else if (e->obj) {
            world_->removeCollisionObject(e->obj.get());
        }
        // dynamics_ holds plain pointers, so the entry has to leave it before the clear below
        // frees it.
        std::erase(dynamics_, e.get());
    }
    rec.entries.clear();
}

// Has to run while the entries still exist, that is before RemoveEntries or RebuildObject. A
// kinematic body is skipped, leaving the stored values as they were.
void BulletWorld::SaveVelocities(ObjectRecord& rec) {
    if (!rec.body) return;
    Rigidbody& rb = *rec.body->body;
    for (auto& e : rec.entries)
        if (e->kind == EntryKind::Dynamic) {
            auto* b = static_cast<btRigidBody*>(e->obj.get());
            rb.velocity_ = FromBt(b->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b->getAngularVelocity());
        }
}

// Drops all entries of the object and makes them again from its present pose, colliders and body.
// Shapes are reused where nothing they depend on changed. The version is noted first, so the next
// SyncObject does not repeat the work.
void BulletWorld::RebuildObject(ObjectRecord& rec) {
    RemoveEntries(rec);
    rec.version = rec.go->transform().version();
    rec.layer = rec.go->layer();
    Pose pose;
    if (!ReadPose(rec, pose)) {
        // Warns only on the change from a usable pose to a bad one. Until the pose recovers, the
        // object has a record but no entries, and SyncObject comes back here when the transform
        // changes.
        if (rec.poseValid)
            Log::Warning("Physics: '" + rec.go->transform().Path() +
                         "' has a non-finite or zero-scale transform; its colliders are left out");
        rec.poseValid = false;
        return;
    }
    rec.poseValid = true;
    for (auto& p : rec.colliders) {
        const bool changed = ParamsChanged(*p->collider, p->params);
        // A shape is built when there is none, when its fields changed, or when the scale did, as
        // the scale is baked in. A mesh without data has no shape, so it is tried again on each
        // rebuild.
        if (!p->shape || changed || !(p->scale == pose.scale)) {
            if (changed) p->warned = false;  // new data earns a new warning
            p->params = ReadParams(*p->collider);
            // SyncAll compares against this copy; left stale, it would report the same edit again
            // at the next pass.
            watches_[p->slot].params = p->params;
            BuildShape(*p, pose.scale);
        }
    }
    const bool hasBody = rec.body != nullptr;
    const bool dynamic = hasBody && !rec.body->body->isKinematic_;
    std::vector<ColliderProxy*> solids;
    for (auto& up : rec.colliders) {
        ColliderProxy* p = up.get();
        if (!p->valid) continue;
        const ColliderType t = p->params.type;
        // Solid boxes, spheres and capsules join the body's compound. Meshes stay out, as Bullet's
        // triangle mesh shape cannot serve a dynamic body; they become Static entries that are
        // carried along with the object. Triggers and characters get entries of their own as well.
        if (hasBody && !p->params.isTrigger && t != ColliderType::Character && t != ColliderType::Mesh) {
            solids.push_back(p);
            continue;
        }
        EntryKind k = t == ColliderType::Character ? EntryKind::Character
                      : p->params.isTrigger        ? EntryKind::Trigger
                                                   : EntryKind::Static;
        MakeEntry(rec, k, {p}, pose);
    }
    // Made even when there are no solid colliders, so a bare Rigidbody still falls and takes
    // forces.
    if (hasBody) MakeEntry(rec, dynamic ? EntryKind::Dynamic : EntryKind::Kinematic, std::move(solids), pose);
}

// ---------------------------------------------------------------- transform sync

void BulletWorld::SyncObject(ObjectRecord& rec) {
    GameObject& go = *rec.go;
    rec.layer = go.layer();
    const uint64_t v = go.transform().version();
    // Equal versions mean Bullet already has this pose. That includes poses WriteBackDynamics
    // wrote itself, which would otherwise come back here as teleports.
    if (v == rec.version) return;
    rec.version = v;
    Pose pose;
    // Covers both directions: a pose that went bad takes the entries out, and one that became
    // usable again needs them made, since there are none to move.
    if (!ReadPose(rec, pose) || !rec.poseValid) {
        RebuildObject(rec);
        return;
    }
    // Position and rotation can be updated in place, but a new scale needs new shapes.
    for (auto& p : rec.colliders)
        if (p->valid && !(p->scale == pose.scale)) {
            RebuildObject(rec);
            return;
        }
    for (auto& e : rec.entries) {
        btCollisionObject* o = e->obj.get();
        const btTransform tr = EntryTransform(*e, pose);
        e->movedStep = step_;
        if (e->kind == EntryKind::Dynamic) {
            // Setting a dynamic body's transform teleports it; its velocity stays.
            o->setWorldTransform(tr);
            o->setInterpolationWorldTransform(tr);
            o->activate(true);
        } else {
            // A kinematic body keeps its previous interpolation pose, so Bullet derives its velocity.
            o->setWorldTransform(tr);
            if (e->kind != EntryKind::Kinematic) o->setInterpolationWorldTransform(tr);
        }
        // Bullet does not refresh all boxes by itself in this setup, so a moved object would stay
        // in its old place in the broadphase without this call.
        world_->updateSingleAabb(o);
        if (e->kind == EntryKind::Static || e->kind == EntryKind::Kinematic) {
            btVector3 lo, hi;
            o->getCollisionShape()->getAabb(tr, lo, hi);
            WakeCallback wake;
            broadphase_->aabbTest(lo, hi, wake);
        }
    }
}

void BulletWorld::SyncAll() {
    // Colliders are compared only after a shape field was written somewhere; the count is taken
    // first, so an edit made by a callback during the rebuilds is found by the next sync.
    const uint64_t edits = gColliderShapeEdits.load(std::memory_order_relaxed);
    if (edits != seenShapeEdits_) {
        seenShapeEdits_ = edits;
        // With a usable pose, one rebuild refreshes the parameters of all colliders on the object,
        // so several edited colliders on it cost a single rebuild.
        for (size_t i = 0; i < watches_.size(); ++i)
            if (ParamsChanged(*watches_[i].collider, watches_[i].params)) RebuildObject(*watches_[i].proxy->object);
    }
    // Moved or relayered objects only, in the records' order as a full pass would meet them.
    if (!changed_.empty()) {
        std::vector<ObjectRecord*> changed;
        // The list is swapped out before it is walked, and each flag is cleared before its sync,
        // so a record that changes again is queued in a fresh list for next time.
        changed.swap(changed_);
        std::sort(changed.begin(), changed.end(), [](auto* a, auto* b) { return a->slot < b->slot; });
        for (ObjectRecord* rec : changed) {
            rec->changed = false;
            SyncObject(*rec);
        }
    }
    syncedFrame_ = Time::frameCount();
    syncedStep_ = step_;
}

// Queries in the same frame and step share one sync. A transform moved after the first of them is
// therefore seen only once the frame or step count moves on, or when Step or MoveCharacter syncs
// it.
void BulletWorld::SyncForQuery() {
    if (syncedFrame_ == Time::frameCount() && syncedStep_ == step_) return;
    SyncAll();
}

// ---------------------------------------------------------------- stepping and events

void BulletWorld::Step(float dt) {
    // The negated comparison also turns away NaN.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    SyncAll();
    // Kept for ScanContacts: by the time it runs, the solver has already changed these velocities.
    for (Entry* e : dynamics_) {
        auto* b = static_cast<btRigidBody*>(e->obj.get());
        e->preLinear = b->getLinearVelocity();
        e->preAngular = b->getAngularVelocity();
    }
    gSteppingNow = step_;
    // Zero substeps makes Bullet take one step of exactly dt, so the caller decides the step size
    // and pre-step velocities belong to a single step.
    world_->stepSimulation(dt, 0, dt);
    // Raised before the write-back, so objects carried along there are stamped with the new number
    // and count as moved in the next step.
    ++step_;
    WriteBackDynamics();
    // Transforms and Bullet agree at this point, so queries made by the contact callbacks need no
    // further sync.
    syncedFrame_ = Time::frameCount();
    syncedStep_ = step_;
    // Comes last because its callbacks may query, move or destroy objects.
    ScanContacts();
}

void BulletWorld::WriteBackDynamics() {
    for (Entry* e : dynamics_) {
        auto* b = static_cast<btRigidBody*>(e->obj.get());
        // A sleeping body has not moved, so its transform is left alone and its version does not
        // change.
        if (!b->isActive()) continue;
        ObjectRecord& rec = *e->object;
        btTransform tr = b->getWorldTransform();
        if (!Finite(tr.getOrigin()) || !Finite(b->getLinearVelocity())) {
            // A blown-up body goes back to its last good pose at rest.
            Log::Warning("Rigidbody on '" + rec.go->transform().Path() + "': the simulation diverged; body reset");
            Pose pose;
            if (ReadPose(rec, pose)) {
                b->setWorldTransform(EntryTransform(*e, pose));
                b->setInterpolationWorldTransform(EntryTransform(*e, pose));
            }
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        // Back from the body's centre to the object's origin.
        const btTransform objectTr = tr * btTransform(btQuaternion::getIdentity(), -e->centreOfMass);
        Transform& t = rec.go->transform();
        t.SetPositionAndRotation(FromBt(objectTr.getOrigin()), FromBt(objectTr.getRotation()));
        // The write above also fired the change hook and queued the record. With the version noted
        // here, the next SyncAll finds nothing to do for it.
        rec.version = t.version();
        // The object's triggers and meshes ride along with the body.
        if (rec.entries.size() > 1) {
            // The scale is left empty because EntryTransform reads only the transform; the shapes
            // already contain the scale.
            Pose pose{objectTr, {}};
            for (auto& other : rec.entries) {
                if (other.get() == e) continue;
                const btTransform ot = EntryTransform(*other, pose);
                other->movedStep = step_;
                other->obj->setWorldTransform(ot);
                other->obj->setInterpolationWorldTransform(ot);
                world_->updateSingleAabb(other->obj.get());
            }
        }
    }
}

// Works in three passes: mark the pairs that still have contacts and note new ones, drop the pairs
// that were not marked, then call the receivers. No callback runs while the manifolds or pairs_
// are being walked.
void BulletWorld::ScanContacts() {
    std::vector<PendingEnter> enters;
    const int n = dispatcher_->getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
        const int points = man->getNumContacts();
        if (points == 0) continue;
        Entry* ea = EntryOf(man->getBody0());
        Entry* eb = EntryOf(man->getBody1());
        if (!ea || !eb || ea->colliders.empty() || eb->colliders.empty()) continue;
        // Points are taken one by one because a manifold belongs to two Bullet objects, and with
        // compounds its points can concern different colliders.
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = man->getContactPoint(j);
            ColliderProxy* pa = ea->ColliderAt(ea->compound ? pt.m_index0 : 0);
            ColliderProxy* pb = eb->ColliderAt(eb->compound ? pt.m_index1 : 0);
            const Handle ha = pa->collider->handle(), hb = pb->collider->handle();
            const uint64_t key = PairKey(ha, hb);
            auto it = pairs_.find(key);
            if (it != pairs_.end()) {
                // A known pair is marked before any distance test, so it lasts as long as Bullet
                // keeps a point. Bodies that enter at 0.008 apart and drift to 0.015 stay in
                // contact, which prevents repeated enters from small jitter.
                it->second.seenStep = step_;
                continue;
            }
            const bool trigger = pa->params.isTrigger || pb->params.isTrigger;
            if (pt.getDistance() > (trigger ? btScalar(0) : kCollisionTouch)) continue;
            PairState ps;
            // Stored by index, not by body order, since Bullet may present the same pair either
            // way round.
            ps.a = ha.index < hb.index ? ha : hb;
            ps.b = ha.index < hb.index ? hb : ha;
            ps.trigger = trigger;
            ps.seenStep = step_;
            pairs_.emplace(key, ps);
            PendingEnter pe{key, ha, hb, trigger, FromBt(pt.getPositionWorldOnB()), FromBt(pt.m_normalWorldOnB), {}, {}};
            // Dynamic bodies use the velocity saved by Step. Kinematic ones use the velocity
            // Bullet derived from their poses, and entries without a rigid body count as standing
            // still.
            auto vel = [](const Entry* e) {
                if (e->kind == EntryKind::Dynamic) return FromBt(e->preLinear);
                if (btRigidBody* r = e->rigid()) return FromBt(r->getLinearVelocity());
                return Vec3{};
            };
            pe.velA = vel(ea);
            pe.velB = vel(eb);
            enters.push_back(pe);
        }
    }
    std::vector<PairState> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seenStep != step_) {
            // Only triggers report an exit, and only if their enter was delivered; a collision
            // pair just disappears.
            if (it->second.trigger && it->second.enterSent) exits.push_back(it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (exits.empty() && enters.empty()) return;
    delivering_ = true;
    DeliverExits(exits);
    for (const PendingEnter& pe : enters) {
        auto it = pairs_.find(pe.key);
        // A receiver earlier in this batch may have removed either side.
        if (it == pairs_.end() || it->second.enterSent) continue;
        const Handle lo = pe.a.index < pe.b.index ? pe.a : pe.b;
        // The key holds only indices, so a callback may have caused another collider to take over
        // the same key. The full handle tells them apart.
        if (!(it->second.a == lo)) continue;
        // Set before the calls, so that a receiver which removes a trigger collider right now
        // still makes TakePairsOf hand out the matching exit.
        it->second.enterSent = true;
        if (pe.trigger) {
            SendTrigger(pe.a, pe.b, true);
            continue;
        }
        auto* ca = static_cast<Collider*>(Object::Resolve(pe.a));
        auto* cb = static_cast<Collider*>(Object::Resolve(pe.b));
        if (!ca || !cb) continue;
        // Called once for each side with the roles exchanged. The normal points from the other
        // collider towards the receiver, and relativeVelocity is the other side as seen from the
        // receiver: falling at y = -3 onto a resting floor gives +3. Both colliders are resolved
        // again for each component because an earlier one may have destroyed them.
        auto send = [&](Handle self, Handle other, Vec3 normal, Vec3 vSelf, Vec3 vOther) {
            auto* me = static_cast<Collider*>(Object::Resolve(self));
            if (!me) return;
            SendToComponents(me->gameObject().handle(), [&](Component& c) {
                auto* mine = static_cast<Collider*>(Object::Resolve(self));
                auto* theirs = static_cast<Collider*>(Object::Resolve(other));
                if (!mine || !theirs) return;
                Collision col;
                col.collider = theirs;
                col.thisCollider = mine;
                col.rigidbody = theirs->attachedRigidbody();
                col.point = pe.point;
                col.normal = normal;
                col.relativeVelocity = vOther - vSelf;
                c.OnCollisionEnter(col);
            });
        };
        send(pe.a, pe.b, pe.normalOnB, pe.velA, pe.velB);
        // For body 1 the contact is the mirror image, hence the negated normal and exchanged
        // velocities.
        send(pe.b, pe.a, -pe.normalOnB, pe.velB, pe.velA);
    }
    delivering_ = false;
}

// Removes all pairs of one collider and returns those that are owed an exit: triggers whose enter
// was delivered. Sending is left to the caller, which may first finish its own changes or, as
// UnloadScene does, discard the result.
std::vector<BulletWorld::PairState> BulletWorld::TakePairsOf(Handle h) {
    std::vector<PairState> out;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const PairState& ps = it->second;
        if (ps.a == h || ps.b == h) {
            if (ps.trigger && ps.enterSent) out.push_back(ps);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

void BulletWorld::DeliverExits(const std::vector<PairState>& exits) {
    for (const PairState& ps : exits) SendTrigger(ps.a, ps.b, false);
}

// ---------------------------------------------------------------- bodies

namespace {
// RebuildObject makes at most one such entry per object. Null means there is no body or the object
// was left out for a bad pose.
Entry* BodyEntry(const ObjectRecord& rec) {
    for (auto& e : rec.entries)
        if (e->kind == EntryKind::Dynamic || e->kind == EntryKind::Kinematic) return e.get();
    return nullptr;
}
}  // namespace

// A kinematic body reports zero. A dynamic one in the world is asked directly, since the
// component's copy is not updated each step; without an entry that copy is the only value there
// is.
Vec3 BulletWorld::Velocity(const Rigidbody& rb, bool angular) const {
    if (rb.isKinematic_) return {};
    if (rb.proxy_)
        if (Entry* e = BodyEntry(*rb.proxy_->object); e && e->kind == EntryKind::Dynamic) {
            auto* b = static_cast<btRigidBody*>(e->obj.get());
            return FromBt(angular ? b->getAngularVelocity() : b->getLinearVelocity());
        }
    return angular ? rb.angularVelocity_ : rb.velocity_;
}

// The component's copy is written even when there is no Bullet body, so a velocity set early takes
// effect when MakeEntry creates one. A body already simulated is also woken, as a sleeping one
// would not move.
void BulletWorld::SetVelocity(Rigidbody& rb, Vec3 v, bool angular) {
    (angular ? rb.angularVelocity_ : rb.velocity_) = v;
    if (!rb.proxy_) return;
    if (Entry* e = BodyEntry(*rb.proxy_->object); e && e->kind == EntryKind::Dynamic) {
        auto* b = static_cast<btRigidBody*>(e->obj.get());
        if (angular) b->setAngularVelocity(ToBt(v));
        else b->setLinearVelocity(ToBt(v));
        b->activate(true);
    }
}

void BulletWorld::AddForce(Rigidbody& rb, Vec3 force, const Vec3* at, ForceMode mode) {
    if (!rb.proxy_) return;
    Entry* e = BodyEntry(*rb.proxy_->object);
    if (!e || e->kind != EntryKind::Dynamic) return;
    auto* b = static_cast<btRigidBody*>(e->obj.get());
    btVector3 f = ToBt(force);
    // Bullet's calls expect forces and impulses, so the modes that ignore mass are multiplied by
    // it and Bullet divides it out again. A VelocityChange of 2 on a mass of 4 becomes an impulse
    // of 8 and changes the speed by 2.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= rb.mass_;
    btVector3 rel(0, 0, 0);
    // Bullet wants the point relative to the centre of mass, which is the body's origin and not
    // that of the game object.
    if (at) rel = ToBt(*at) - b->getCenterOfMassPosition();
    b->activate(true);
    // Impulses change the velocity immediately; forces are added up and act during the next step.
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) {
        if (at) b->applyImpulse(f, rel);
        else b->applyCentralImpulse(f);
    } else {
        if (at) b->applyForce(f, rel);
        else b->applyCentralForce(f);
    }
}

void BulletWorld::AddTorque(Rigidbody& rb, Vec3 torque, ForceMode mode) {
    if (!rb.proxy_) return;
    Entry* e = BodyEntry(*rb.proxy_->object);
    if (!e || e->kind != EntryKind::Dynamic) return;
    auto* b = static_cast<btRigidBody*>(e->obj.get());
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Mass-free modes: scale by the world inertia so the angular change is what was asked.
        btMatrix3x3 inv = b->getInvInertiaTensorWorld();
        // A body without colliders has zero inverse inertia, which cannot be inverted, so the call
        // has no effect and does not wake it.
        if (std::fabs(inv.determinant()) < 1e-12f) return;
        t = inv.inverse() * t;
    }
    b->activate(true);
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) b->applyTorqueImpulse(t);
    else b->applyTorque(t);
}

bool BulletWorld::IsSleeping(const Rigidbody& rb) const {
    if (!rb.proxy_) return false;
    Entry* e = BodyEntry(*rb.proxy_->object);
    return e && e->kind == EntryKind::Dynamic && !e->obj->isActive();
}

// Velocities are cleared first, so the body starts from rest when something wakes it later.
// Anything but a dynamic body in the world is ignored.
void BulletWorld::SetSleeping(Rigidbody& rb, bool sleep) {
    if (!rb.proxy_) return;
    Entry* e = BodyEntry(*rb.proxy_->object);
    if (!e || e->kind != EntryKind::Dynamic) return;
    auto* b = static_cast<btRigidBody*>(e->obj.get());
    if (sleep) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    } else {
        b->activate(true);
    }
}

void BulletWorld::SetGravity(Vec3 g) {
    // A non-finite vector is refused and the old gravity stays. The accepted value is also kept in
    // gravity_, from which BodySettingsChanged restores it to a body that turns gravity on.
    if (!g.IsFinite()) {
        Log::Warning("Physics: ignored a non-finite gravity");
        return;
    }
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (Entry* e : dynamics_) e->obj->activate(true);
}

// Counts colliders that are really in the world; those left out for a bad size or pose have no
// entry.
int BulletWorld::colliderCount() const {
    int n = 0;
    for (const ObjectRecord* r : records_)
        for (auto& p : r->colliders)
            if (p->entry) ++n;
    return n;
}

int BulletWorld::bodyCount() const {
    int n = 0;
    for (const ObjectRecord* r : records_)
        if (BodyEntry(*r)) ++n;
    return n;
}

// ---------------------------------------------------------------- queries

namespace {
// Checks and adjusts the arguments of the three casts. Non-finite values warn, while a zero
// direction or distance is just a miss. `unit` receives the normalised direction and maxDistance
// is cut to the limit in place; callers have to go on with that value, since they multiply hit
// fractions by it.
bool CheckRay(Vec3 origin, Vec3 dir, float& maxDistance, Vec3& unit, const char* what) {
    if (!origin.IsFinite() || !dir.IsFinite() || std::isnan(maxDistance)) {
        Log::Warning(std::string("Physics::") + what + ": non-finite origin, direction or distance; no hit");
        return false;
    }
    float len = dir.Length();
    if (len < 1e-12f || maxDistance <= 0) return false;
    unit = dir / len;
    maxDistance = std::min(maxDistance, Physics::kMaxDistance);
    return true;
}

// Entry distance of a ray (origin o, unit direction d, both in the shape's frame) into a box,
// sphere or capsule, with the outward normal there. The origin lies outside the shape.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& t, btVector3& n) {
    // Intersects the ray with the three pairs of faces and keeps the latest entry and the earliest
    // exit. From (-3, 0, 0) along +X into half extents of 1, X gives 2 to 4 and the other axes no
    // limit, so t is 2 with normal (-1, 0, 0).
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            // A ray parallel to these faces either misses the box altogether or is not limited by
            // them.
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        btScalar inv = 1 / d[i];
        btScalar t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tNear) tNear = t0, axis = i;
        tFar = std::min(tFar, t1);
        if (tNear > tFar || tFar < 0) return false;
    }
    // A negative entry distance means the ray began inside the box, and no axis at all means a
    // zero direction; neither counts as a hit.
    if (axis < 0 || tNear < 0) return false;
    t = tNear;
    n.setZero();
    n[axis] = d[axis] < 0 ? 1 : -1;
    return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar& t) {
    // The quadratic with a unit direction, where the leading factor is 1. From 5 away towards a
    // radius of 1: b is -5, c is 24, the discriminant is 1 and t is 5 - 1 = 4.
    btScalar b = o.dot(d), c = o.length2() - r * r;
    if (c < 0 || b > 0) return false;  // inside, or outside and heading away
    btScalar disc = b * b - c;
    if (disc < 0) return false;
    t = std::max(btScalar(0), -b - std::sqrt(disc));
    return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, int axis, btScalar half, btScalar r, btScalar& t,
                btVector3& n) {
    bool found = false;
    // The side: an infinite cylinder cut to the core segment.
    btVector3 oc = o, dc = d;
    // Dropping the axis component reduces the side to a circle test in the plane across the
    // capsule. `dc` is then no longer a unit vector, so its squared length `a` stays in the
    // formula.
    oc[axis] = 0;
    dc[axis] = 0;
    btScalar a = dc.length2();
    // A ray running along the axis cannot enter through the side and is left to the caps.
    if (a > btScalar(1e-12)) {
        btScalar b = oc.dot(dc), c = oc.length2() - r * r;
        btScalar disc = b * b - a * c;
        if (disc >= 0) {
            btScalar ts = (-b - std::sqrt(disc)) / a;
            btScalar along = o[axis] + ts * d[axis];
            // The cylinder is endless, so a hit counts only beside the core segment. An origin
            // within the endless cylinder but beyond an end gives a negative ts and is left to the
            // caps too.
            if (ts >= 0 && std::fabs(along) <= half) {
                t = ts;
                n = (oc + dc * ts) / r;
                found = true;
            }
        }
    }
    // The caps: whichever end sphere the ray enters first (the first entry into the union).
    for (btScalar s : {-half, half}) {
        btVector3 c(0, 0, 0);
        c[axis] = s;
        btScalar ts;
        // Half of each end sphere lies within the cylinder, but a ray that reaches that half
        // through the side has already entered there with a smaller ts, so comparing distances is
        // enough to choose.
        if (RaySphere(o - c, d, r, ts) && (!found || ts < t)) {
            t = ts;
            n = (o + d * ts - c) / r;
            found = true;
        }
    }
    return found;
}

// Analytic ray test of one convex shape; false also for shapes it does not handle.
bool RayShape(const btCollisionShape* shape, const btTransform& tr, const btVector3& from, const btVector3& dir,
              btScalar& t, btVector3& worldNormal) {
    const btMatrix3x3& basis = tr.getBasis();
    // The ray is moved into the shape's frame, where the tests above are axis-aligned. The
    // transform has no scale, so t is the same distance in both frames, and only the normal is
    // turned back.
    const btVector3 o = tr.invXform(from);
    const btVector3 d = dir * basis;  // basis transposed times dir
    btVector3 n;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            if (!RayBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n)) return false;
            break;
        case SPHERE_SHAPE_PROXYTYPE: {
            btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            if (!RaySphere(o, d, r, t)) return false;
            n = (o + d * t) / r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            if (!RayCapsule(o, d, c->getUpAxis(), c->getHalfHeight(), c->getRadius(), t, n)) return false;
            break;
        }
        default: return false;
    }
    worldNormal = basis * n;
    return true;
}

// Must name the same types that RayShape handles. A type listed only here would go to Offer, fail
// there and be missed by rays, as RayWalk would not pass it on to Bullet.
bool Analytic(const btCollisionShape* shape) {
    int type = shape->getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// Passes a compound child's index on, as Bullet's own compound ray test does.
struct ChildRayResult final : btCollisionWorld::RayResultCallback {
    btCollisionWorld::RayResultCallback& user;
    int child;
    ChildRayResult(btCollisionWorld::RayResultCallback& u, int c) : user(u), child(c) {
        // Bullet reads the limit and the flags from this object, so both start as copies of the
        // caller's; otherwise hits beyond the nearest one would be tested again.
        m_closestHitFraction = u.m_closestHitFraction;
        m_flags = u.m_flags;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        // Info that came with the hit is left as it is; the child number is supplied only when
        // there is none.
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        btScalar result = user.addSingleResult(r, normalInWorldSpace);
        // Copied from the caller's callback and not from the hit, because that callback may have
        // rejected it and left its limit unchanged.
        m_closestHitFraction = user.m_closestHitFraction;
        return result;
    }
};

// Walks the broadphase along the ray the way btCollisionWorld::rayTest does, but answers boxes,
// spheres and capsules (alone or as compound children) in closed form: Bullet's generic convex
// cast costs about a microsecond a shape. Meshes and other shapes still go through Bullet. Hits
// reach `result` exactly as rayTest would hand them over, so its filtering stays in one place.
struct RayWalk final : btBroadphaseRayCallback {
    btVector3 from, to, dir;
    btScalar length;
    btTransform fromTr, toTr;
    btCollisionWorld::RayResultCallback& result;

    RayWalk(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r)
        : from(f), to(t), result(r) {
        fromTr.setIdentity();
        fromTr.setOrigin(f);
        toTr.setIdentity();
        toTr.setOrigin(t);
        // The two ends must differ, as a zero vector cannot be normalised; CheckRay guarantees a
        // positive length for the public casts.
        dir = (t - f).normalized();
        for (int i = 0; i < 3; ++i) {
            // A huge number stands in for the reciprocal of zero, as Bullet's box test expects.
            // The signs select which corner of a box the ray meets first on each axis.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        length = dir.dot(t - f);
        m_lambda_max = length;
    }

    // Where the ray enters a box in world space (for skipping objects behind the nearest hit).
    btScalar EnterAabb(const btVector3& lo, const btVector3& hi) const {
        // A lower bound and not a full test: the latest of the three near faces, at least 0. It
        // can be too small, which merely costs a shape test, but it does not exceed the true entry
        // distance.
        btScalar tNear = 0;
        for (int i = 0; i < 3; ++i) {
            btScalar a = ((m_signs[i] ? hi : lo)[i] - from[i]) * m_rayDirectionInverse[i];
            tNear = std::max(tNear, a);
        }
        return tNear;
    }

    void Offer(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& tr, int child) {
        btScalar t;
        btVector3 n;
        if (!RayShape(shape, tr, from, dir, t, n)) return;
        // Callbacks work in fractions of the ray, so the distance is converted. Hits no nearer
        // than the current limit are dropped here, as Bullet does; AllRay leaves its limit alone
        // and so still receives the farther ones.
        btScalar fraction = t / length;
        if (fraction >= result.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        // A lone shape passes no info, which ShapeIndex turns into -1. The info lives on the
        // stack, so a callback must copy what it needs.
        btCollisionWorld::LocalRayResult r(obj, child >= 0 ? &info : nullptr, n.normalized(), fraction);
        result.addSingleResult(r, true);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(obj->getBroadphaseHandle())) return true;
        // With the nearest hit at 0.3 of a 100-unit ray, an object whose box is entered beyond 30
        // cannot improve it.
        if (EnterAabb(proxy->m_aabbMin, proxy->m_aabbMax) > result.m_closestHitFraction * length) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        const btTransform& tr = obj->getWorldTransform();
        if (Analytic(shape)) {
            Offer(obj, shape, tr, -1);
        } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            btCollisionObjectWrapper parent(nullptr, shape, obj, tr, -1, -1);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                const btCollisionShape* childShape = compound->getChildShape(i);
                const btTransform childTr = tr * compound->getChildTransform(i);
                if (Analytic(childShape)) {
                    Offer(obj, childShape, childTr, i);
                } else {
                    btCollisionObjectWrapper wrap(&parent, childShape, obj, childTr, -1, i);
                    ChildRayResult child(result, i);
                    btCollisionWorld::rayTestSingleInternal(fromTr, toTr, &wrap, child);
                }
            }
        } else {
            btCollisionWorld::rayTestSingle(fromTr, toTr, obj, shape, tr, result);
        }
        // Shortens the broadphase walk to the nearest accepted hit, so farther parts of the tree
        // are skipped.
        m_lambda_max = result.m_closestHitFraction * length;
        return true;
    }
};
}  // namespace

// Both ways feed the same callback, so filtering and results follow one set of rules;
// bulletRayTest_ selects Bullet's own walk.
void BulletWorld::CastRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    if (bulletRayTest_) {
        world_->rayTest(from, to, cb);
        return;
    }
    RayWalk walk(from, to, cb);
    broadphase_->rayTest(from, to, walk);
}

bool BulletWorld::Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers, RaycastHit* hit) {
    Vec3 unit;
    if (!CheckRay(origin, dir, maxDistance, unit, "Raycast")) return false;
    // Done after the argument checks, so a call that cannot hit anything does not pay for a sync.
    SyncForQuery();
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * maxDistance);
    ClosestRay cb(from, mask, triggers);
    CastRay(from, to, cb);
    if (!cb.entry) return false;
    // `hit` may be null when only the yes or no matters. The point is computed along the unit
    // direction from the distance, so the two agree.
    if (hit) {
        float d = cb.m_closestHitFraction * maxDistance;
        FillHit(cb.entry, cb.index, origin + unit * d, FromBt(cb.normal), d, *hit);
    }
    return true;
}

// Appends to `out` without clearing it, nearest first, with one hit per collider.
void BulletWorld::RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                             std::vector<RaycastHit>& out) {
    Vec3 unit;
    if (!CheckRay(origin, dir, maxDistance, unit, "RaycastAll")) return;
    SyncForQuery();
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * maxDistance);
    AllRay cb(from, mask, triggers);
    CastRay(from, to, cb);
    // The sort is what makes the filter below keep the nearest hit of a collider; equal distances
    // have no fixed order.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRay::Hit& a, const AllRay::Hit& b) { return a.fraction < b.fraction; });
    std::vector<const ColliderProxy*> seen;
    for (const AllRay::Hit& h : cb.hits) {
        const ColliderProxy* p = h.entry->ColliderAt(h.entry->compound ? h.index : 0);
        if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;  // one hit per collider
        seen.push_back(p);
        RaycastHit r;
        float d = h.fraction * maxDistance;
        FillHit(h.entry, h.index, origin + unit * d, FromBt(h.normal), d, r);
        out.push_back(r);
    }
}

bool BulletWorld::SphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                             RaycastHit* hit) {
    Vec3 unit;
    if (!CheckRay(origin, dir, maxDistance, unit, "SphereCast")) return false;
    if (!std::isfinite(radius) || radius <= 0) {
        Log::Warning("Physics::SphereCast: radius must be positive; no hit");
        return false;
    }
    // Bullet's sweeps lose precision over very long distances; game casts are short.
    maxDistance = std::min(maxDistance, 10000.0f);
    SyncForQuery();
    btSphereShape sphere(radius);
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * maxDistance);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    ClosestSweep cb(from, radius, maxDistance, mask, triggers);
    world_->convexSweepTest(&sphere, a, b, cb, 0);
    if (!cb.entry) return false;
    if (hit) {
        // This is how far the sphere's centre travelled, not the distance to the contact point. A
        // sphere of radius 1 cast at a wall 5 ahead reports 4.
        float d = cb.m_closestHitFraction * maxDistance;
        FillHit(cb.entry, cb.index, FromBt(cb.point), FromBt(cb.normal), d, *hit);
    }
    return true;
}

void BulletWorld::OverlapSphere(Vec3 center, float radius, uint32_t mask, bool triggers, std::vector<Collider*>& out) {
    if (!center.IsFinite() || !std::isfinite(radius) || radius < 0) {
        Log::Warning("Physics::OverlapSphere: non-finite centre or bad radius; nothing found");
        return;
    }
    SyncForQuery();
    // A radius of 0 is allowed and means a point query; Bullet is given a tiny sphere because it
    // needs some size to work with.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is not added to the world. It has no Entry, and the collector recognises it by its
    // address.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb(mask, triggers, &probe);
    world_->contactTest(&probe, cb);
    for (ColliderProxy* p : cb.found) out.push_back(p->collider);
    // A centre inside a convex shape always counts, whatever the narrow phase reported.
    btVector3 lo = ToBt(center) - btVector3(radius, radius, radius), hi = ToBt(center) + btVector3(radius, radius, radius);
    // A second pass over the same volume that tests only the centre. Meshes have no inside and add
    // nothing here.
    struct Inside final : btBroadphaseAabbCallback {
        btVector3 c;
        uint32_t mask;
        bool triggers;
        std::vector<Collider*>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const Entry* e = EntryOf(o);
            if (!Accepts(e, mask, triggers)) return true;
            // Each child of a compound is a collider of its own, so they are tested one by one; a
            // lone shape counts as a single child.
            const int n = e->compound ? e->compound->getNumChildShapes() : 1;
            for (int i = 0; i < n; ++i) {
                ColliderProxy* p = e->ColliderAt(e->compound ? i : 0);
                if (std::find(out->begin(), out->end(), p->collider) != out->end()) continue;
                if (StartsInside(e, e->compound ? i : -1, c)) out->push_back(p->collider);
            }
            return true;
        }
    } inside;
    inside.c = ToBt(center);
    inside.mask = mask;
    inside.triggers = triggers;
    inside.out = &out;
    broadphase_->aabbTest(lo, hi, inside);
}

// ---------------------------------------------------------------- geometry for navigation and debug

void BulletWorld::GatherStaticGeometry(std::vector<Vec3>& verts, std::vector<int>& tris, uint32_t layerMask) const {
    // Collects what stands still or is moved by script: static and kinematic solids on the chosen
    // layers, in world space. Triggers, characters, dynamic objects and colliders left out of the
    // world are skipped.
    for (const ObjectRecord* rec : records_) {
        if (!((layerMask >> static_cast<uint32_t>(rec->go->layer())) & 1u)) continue;
        if (rec->body && !rec->body->body->isKinematic_) continue;  // moves with its body, meshes included
        const Transform& t = rec->go->transform();
        for (auto& up : rec->colliders) {
            const ColliderProxy& p = *up;
            if (!p.entry || !p.valid || p.params.isTrigger) continue;
            if (p.entry->kind == EntryKind::Dynamic || p.entry->kind == EntryKind::Character) continue;
            // A box is built from the object's own matrix and unscaled fields, while spheres,
            // capsules and meshes take the scaled shape Bullet uses with its transform `w`.
            const Mat4& m = t.localToWorldMatrix();
            const btTransform w = ShapeTransform(*p.entry, p.entry->compound ? p.childIndex : -1);
            switch (p.params.type) {
                case ColliderType::Box: shapes::AppendBox(m, p.params.center, p.params.size, verts, tris); break;
                case ColliderType::Sphere: {
                    auto* s = static_cast<const btSphereShape*>(p.shape.get());
                    // A sphere is a capsule with a core of length zero, so the same triangle
                    // builder serves both.
                    shapes::AppendCapsule(FromBt(w.getOrigin()), Vec3::Up(), 0, s->getRadius(), verts, tris);
                    break;
                }
                case ColliderType::Capsule: {
                    auto* c = static_cast<const btCapsuleShape*>(p.shape.get());
                    btVector3 axis(0, 0, 0);
                    axis[c->getUpAxis()] = 1;
                    shapes::AppendCapsule(FromBt(w.getOrigin()), FromBt(w.getBasis() * axis).Normalized(),
                                          c->getHalfHeight(), c->getRadius(), verts, tris);
                    break;
                }
                case ColliderType::Mesh: {
                    if (!p.mesh) break;
                    // Mesh indices count from the mesh's first vertex, so they are shifted by what
                    // `verts` already holds: with 8 vertices present, index 2 becomes 10.
                    const int base = static_cast<int>(verts.size());
                    const auto& v = p.mesh->vertices;
                    for (size_t i = 0; i + 2 < v.size(); i += 3)
                        verts.push_back(FromBt(w * btVector3(v[i], v[i + 1], v[i + 2])));
                    for (int idx : p.mesh->triangles) tris.push_back(base + idx);
                    break;
                }
                case ColliderType::Character: break;
            }
        }
    }
}

void BulletWorld::DrawDebug() const {
    if (!DebugDraw::enabled()) return;
    const Color staticCol{0.55f, 0.8f, 0.55f}, triggerCol{1.0f, 0.85f, 0.2f}, dynamicCol{0.3f, 0.6f, 1.0f},
        sleepingCol{0.2f, 0.35f, 0.6f}, kinematicCol{0.8f, 0.45f, 1.0f}, characterCol{0.2f, 1.0f, 1.0f};
    // Shared by all meshes of one call and raised by three per triangle, so the limit of 60000
    // lines allows 20000 triangles in total.
    size_t meshLines = 0;
    for (const ObjectRecord* rec : records_) {
        for (auto& up : rec->colliders) {
            const ColliderProxy& p = *up;
            if (!p.entry || !p.shape) continue;
            const Entry& e = *p.entry;
            Color col = staticCol;
            switch (e.kind) {
                case EntryKind::Trigger: col = triggerCol; break;
                case EntryKind::Dynamic: col = e.obj->isActive() ? dynamicCol : sleepingCol; break;
                case EntryKind::Kinematic: col = kinematicCol; break;
                case EntryKind::Character: col = characterCol; break;
                default: break;
            }
            // Drawn from Bullet's transforms and shapes, not from the component fields, so the
            // overlay shows what the simulation really uses.
            const btTransform w = ShapeTransform(e, e.compound ? p.childIndex : -1);
            switch (p.shape->getShapeType()) {
                case BOX_SHAPE_PROXYTYPE: {
                    btVector3 h = static_cast<const btBoxShape*>(p.shape.get())->getHalfExtentsWithMargin();
                    // The scale is one because the half extents already include it; AddBox gets
                    // the full size, hence h * 2.
                    Mat4 m = Mat4::TRS(FromBt(w.getOrigin()), FromBt(w.getRotation()), Vec3::One());
                    DebugDraw::AddBox(m, {}, FromBt(h * 2), col);
                    break;
                }
                case SPHERE_SHAPE_PROXYTYPE:
                    DebugDraw::AddSphere(FromBt(w.getOrigin()), static_cast<const btSphereShape*>(p.shape.get())->getRadius(), col);
                    break;
                case CAPSULE_SHAPE_PROXYTYPE: {
                    auto* c = static_cast<const btCapsuleShape*>(p.shape.get());
                    btVector3 axis(0, 0, 0);
                    // Points from the centre to one end of the core segment, so adding and
                    // negating it gives the centres of both end spheres.
                    axis[c->getUpAxis()] = c->getHalfHeight();
                    Vec3 top = FromBt(w * axis), bottom = FromBt(w * -axis);
                    float r = c->getRadius();
                    DebugDraw::AddSphere(top, r, col);
                    DebugDraw::AddSphere(bottom, r, col);
                    Vec3 along = FromBt(w.getBasis().getColumn(c->getUpAxis()));
                    // A sideways direction for the four edge lines. The cross product with Up
                    // would vanish for an upright capsule, so Right is used once the axis is
                    // within about 26 degrees of vertical.
                    Vec3 u = Cross(along, std::fabs(along.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized();
                    Vec3 v = Cross(along, u);
                    for (Vec3 d : {u, -u, v, -v}) DebugDraw::AddLine(bottom + d * r, top + d * r, col);
                    break;
                }
                default:
                    if (p.mesh) {
                        const auto& v = p.mesh->vertices;
                        // Turns a vertex number into its place in the flat array, three floats per
                        // vertex, and then into world space.
                        auto at = [&](int i) {
                            size_t k = static_cast<size_t>(i) * 3;
                            return FromBt(w * btVector3(v[k], v[k + 1], v[k + 2]));
                        };
                        const auto& t = p.mesh->triangles;
                        // Large meshes are capped so the overlay stays usable.
                        for (size_t i = 0; i + 2 < t.size() && meshLines < 60000; i += 3, meshLines += 3) {
                            Vec3 a = at(t[i]), b = at(t[i + 1]), c = at(t[i + 2]);
                            DebugDraw::AddLine(a, b, col);
                            DebugDraw::AddLine(b, c, col);
                            DebugDraw::AddLine(c, a, col);
                        }
                    }
                    break;
            }
        }
    }
}

}  // namespace engine
