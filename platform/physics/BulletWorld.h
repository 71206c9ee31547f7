// BulletWorld.h -- private to the physics backend: the Bullet world, the records tying
// colliders and bodies to Bullet objects, contact tracking, queries and the character sweep.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionFlags.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

class CharacterController;
class Scene;
struct ObjectRecord;
struct Entry;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Every value of a collider that shapes its Bullet object; a change rebuilds the object.
struct ShapeParams {
    ColliderType type = ColliderType::Box;
    bool isTrigger = false;
    Vec3 center{};
    Vec3 size{};
    float radius = 0, height = 0;
    int direction = 1;
    uint64_t meshVersion = 0;
    bool operator==(const ShapeParams&) const = default;
};

// Triangle data a btBvhTriangleMeshShape points into (vertices baked with the object's scale).
struct MeshData {
    std::vector<btScalar> vertices;
    std::vector<int> triangles;         // kept triangles, three indices each
    std::vector<int> sourceTriangle;    // index in the collider's own list, per kept triangle
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderProxy {
    Collider* collider = nullptr;
    ObjectRecord* object = nullptr;
    Entry* entry = nullptr;  // the Bullet object holding the shape; null while left out
    int childIndex = 0;      // position in a body's compound
    ShapeParams params{};
    Vec3 scale{1, 1, 1};     // absolute lossy scale the shape was built with
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshData> mesh;
    btTransform local = btTransform::getIdentity();  // offset from the object's pose
    bool valid = false;
    bool warned = false;
    size_t slot = 0;  // index in BulletWorld::watches_
};

// A collider's fields as its shape was built, packed with the others for the poll after a shape edit.
struct ParamWatch {
    const Collider* collider = nullptr;
    ColliderProxy* proxy = nullptr;
    ShapeParams params{};
};

struct BodyProxy {
    Rigidbody* body = nullptr;
    ObjectRecord* object = nullptr;
};

enum class EntryKind : uint8_t { Static, Trigger, Dynamic, Kinematic, Character };

// One Bullet collision object in the world.
struct Entry {
    EntryKind kind = EntryKind::Static;
    ObjectRecord* object = nullptr;
    std::vector<ColliderProxy*> colliders;  // one, or the compound's children in order
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> obj;
    bool onBody = false;  // a trigger on an object with a Rigidbody: it takes part in trigger pairs
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // velocities before the step
    // A dynamic body turns about the middle of its shapes, not its object's origin (a figure
    // whose origin is at its feet would otherwise right itself like a weighted toy); this is
    // that middle in the object's frame, and the body's transform sits there.
    btVector3 centreOfMass{0, 0, 0};
    // The step (BulletWorld::step_ at the time) in which this object was last placed or moved.
    uint32_t movedStep = 0;

    bool moving() const {
        return kind == EntryKind::Dynamic || kind == EntryKind::Kinematic || kind == EntryKind::Character || onBody;
    }
    btRigidBody* rigid() const {
        return (kind == EntryKind::Dynamic || kind == EntryKind::Kinematic) ? static_cast<btRigidBody*>(obj.get())
                                                                               : nullptr;
    }
    ColliderProxy* ColliderAt(int index) const {
        if (colliders.size() == 1 || index < 0 || index >= static_cast<int>(colliders.size())) return colliders[0];
        return colliders[static_cast<size_t>(index)];
    }
};

// Everything physical about one GameObject.
struct ObjectRecord {
    GameObject* go = nullptr;
    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::unique_ptr<BodyProxy> body;
    std::vector<std::unique_ptr<Entry>> entries;
    uint64_t version = 0;
    int layer = 0;
    bool poseValid = true;
    bool changed = false;  // queued in BulletWorld::changed_
    size_t slot = 0;  // index in BulletWorld::records_
    class BulletWorld* world = nullptr;
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Registration, from the components' OnEnable / OnDisable.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    // Mass, drag or gravity changed: applied in place. Kinematic switch: the object is rebuilt.
    void BodySettingsChanged(Rigidbody& rb, bool rebuild);
    // Registers enabled components of `scene` that came to life before this world existed.
    void RegisterMissing(Scene& scene);
    void UnloadScene(Scene& scene);

    Vec3 Velocity(const Rigidbody& rb, bool angular) const;
    void SetVelocity(Rigidbody& rb, Vec3 v, bool angular);
    void AddForce(Rigidbody& rb, Vec3 force, const Vec3* at, ForceMode mode);
    void AddTorque(Rigidbody& rb, Vec3 torque, ForceMode mode);
    bool IsSleeping(const Rigidbody& rb) const;
    void SetSleeping(Rigidbody& rb, bool sleep);

    void Step(float dt);
    void SyncAll();
    // Syncs once per frame and once after each step, before the first query.
    void SyncForQuery();

    bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers, RaycastHit* hit);
    void RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                    std::vector<RaycastHit>& out);
    bool SphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                    RaycastHit* hit);
    void OverlapSphere(Vec3 center, float radius, uint32_t mask, bool triggers, std::vector<Collider*>& out);

    CollisionFlags MoveCharacter(CharacterController& cc, Vec3 motion);

    void GatherStaticGeometry(std::vector<Vec3>& verts, std::vector<int>& tris, uint32_t layerMask) const;
    void DrawDebug() const;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);
    int colliderCount() const;
    int bodyCount() const;

    btDiscreteDynamicsWorld& bullet() { return *world_; }
    // Sends Raycast / RaycastAll through Bullet's own rayTest instead of the closed-form walk;
    // the reference the walk is checked against.
    void UseBulletRayTest(bool on) { bulletRayTest_ = on; }

    // Public for the backend's callbacks.
    struct PairState {
        Handle a, b;           // colliders, ordered by handle index
        bool trigger = false;
        bool enterSent = false;
        uint32_t seenStep = 0;
    };
    ObjectRecord* RecordOf(const GameObject* go) const;

private:
    struct Pose {
        btTransform tr;  // position and rotation, no scale
        Vec3 scale;      // absolute lossy scale
    };
    ObjectRecord& RecordFor(GameObject& go);
    void DropRecordIfEmpty(ObjectRecord& rec);
    bool ReadPose(ObjectRecord& rec, Pose& pose);
    ShapeParams ReadParams(const Collider& c) const;
    bool BuildShape(ColliderProxy& p, Vec3 scale);
    void RebuildObject(ObjectRecord& rec);
    void RemoveEntries(ObjectRecord& rec);
    Entry* MakeEntry(ObjectRecord& rec, EntryKind kind, std::vector<ColliderProxy*> proxies, const Pose& pose);
    btTransform EntryTransform(const Entry& e, const Pose& pose) const;
    void SyncObject(ObjectRecord& rec);
    static void ObjectChanged(void* record);
    void RemoveProxy(ColliderProxy& p);
    void SaveVelocities(ObjectRecord& rec);
    void WriteBackDynamics();
    void ScanContacts();
    // Removes every pair that involves collider `h`; returns the trigger pairs whose enter was sent.
    std::vector<PairState> TakePairsOf(Handle h);
    void DeliverExits(const std::vector<PairState>& exits);
    void CastRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
    void CharacterSweep(CharacterController& cc, Entry& e, btVector3& pos, const btVector3& delta, int passes,
                        bool horizontal, CollisionFlags& flags, struct MoveContext& ctx);

    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::unordered_map<const GameObject*, std::unique_ptr<ObjectRecord>> byObject_;
    std::vector<ObjectRecord*> records_;
    // Every collider, for the poll of their shape fields; the records whose pose or layer changed.
    std::vector<ParamWatch> watches_;
    uint64_t seenShapeEdits_ = ~0ull;  // gColliderShapeEdits at the last poll of watches_
    std::vector<ObjectRecord*> changed_;
    std::vector<Entry*> dynamics_;
    std::unordered_map<uint64_t, PairState> pairs_;
    uint32_t step_ = 0;
    uint64_t syncedFrame_ = ~0ull;
    uint32_t syncedStep_ = ~0u;
    bool delivering_ = false;
    bool bulletRayTest_ = false;
};

}  // namespace engine
