// NavigationSystem.cpp -- mesh lifetime per scene, queries, the crowd step and obstacle carving.
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourStatus.h>

#include "platform/core/DebugDraw.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavBake.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/TiledNavMesh.h"

#ifdef CAPTIVE_NAV_PHYSICS_GEOMETRY
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#endif

namespace engine {

namespace {

// Keeps one walkable mesh and one Detour crowd per scene and moves agents and obstacle boxes
// through them. OnSceneLoaded gathers triangles and calls Build, which makes the mesh and the
// crowd, cuts the carving obstacles and places the agents; Clear undoes this but leaves the
// components registered for the next mesh. In each navigation phase Step takes in changes from
// game code, updates obstacles, runs the crowd and writes the results back. The component lists
// hold raw pointers, so components must unregister before they die. Destinations requested without
// a mesh wait in the agent's own fields.
NavigationSystem* g_current = nullptr;

// Fixed when the crowd is created; once this many agents are in it, Place fails with a warning and
// the agent stays where it is.
constexpr int kMaxCrowdAgents = 256;
constexpr float kMaxCrowdAgentRadius = 2.0f;
// The size of the shared polygon buffer. A path search that needs more polygons ends early and
// CalculatePath reports it as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraight = 256;
// A chase target that moved less than this keeps the corridor and slides its end along the mesh
// instead of a new path search every frame.
constexpr float kRetargetSlide = 1.0f;
// Below this speed the direction of the velocity is mostly noise, so Step leaves the rotation
// alone instead of letting a standing agent twitch.
constexpr float kTurnMinSpeed = 0.1f;
constexpr float kCreepSpeed = 0.2f;
// Remaining distances below this read as arrived (zero).
constexpr float kArrivalTolerance = 0.03f;

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

// Replaces NaN, infinity and values below `lo` with the fallback, so bad scene data does not reach
// the crowd. `lo` itself is accepted: an acceleration of 0 stays 0, while -1 becomes 8.
float Sane(float v, float fallback, float lo) { return std::isfinite(v) && v >= lo ? v : fallback; }

// The agent's point on the mesh sits this far below its transform.
Vec3 Lift(const NavMeshAgent& a) { return {0, std::isfinite(a.baseOffset) ? a.baseOffset : 0.0f, 0}; }

// The three states in which Detour still owes an answer. VALID and FAILED are both final, so
// neither counts as pending.
bool IsPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

std::string Describe(const Component& c) { return "\"" + c.name() + "\""; }

// The world-space box of an obstacle: a centre, half extents and a turn about Y, or (when the
// object is tilted) the axis-aligned box around it with no turn.
struct ObstaclePose {
    Vec3 center, half;
    float yaw = 0;
};

ObstaclePose PoseOf(const NavMeshObstacle& o) {
    const Transform& t = o.transform();
    ObstaclePose p;
    p.center = t.TransformPoint(o.center);
    Vec3 s = Scale(o.size, t.lossyScale());
    Vec3 h{std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f};
    Quat q = t.rotation();
    Vec3 up = q * Vec3::Up();
    // Upright to within about 0.8 degrees (the arc cosine of 0.9999). Only then does a turn about
    // Y describe the box fully; an upside-down or tilted object takes the other branch.
    if (up.y > 0.9999f) {
        Vec3 f = q * Vec3::Forward();
        p.yaw = std::atan2(f.x, f.z);
        p.half = h;
    } else {
        // Each half extent of the enclosing box is the sum of what the three turned half axes
        // contribute to that world axis. Half extents 1, 2, 3 rolled a quarter turn about Z give
        // 2, 1, 3.
        Vec3 ax = q * Vec3::Right() * h.x, ay = up * h.y, az = q * Vec3::Forward() * h.z;
        p.half = {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                  std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    }
    return p;
}

// Compares bits rather than values so that a NaN field equals itself and does not force a new pose
// every frame. 0 and -0 count as different, which costs one extra computation and nothing else.
bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// True when some part of the box moved more than `threshold`.
bool Moved(const ObstaclePose& a, Vec3 center, Vec3 half, float yaw, float threshold) {
    if (Distance(a.center, center) > threshold) return true;
    if (std::fabs(a.half.x - half.x) > threshold || std::fabs(a.half.y - half.y) > threshold ||
        std::fabs(a.half.z - half.z) > threshold)
        return true;
    // The remainder wraps the turn, so yaws of 3.1 and -3.1 differ by about 0.08 rather than 6.2.
    // Multiplying by the longer half extent turns the angle into metres at the box's far side:
    // with half extents of 0.5, a threshold of 0.1 is passed beyond 0.2 radians.
    float dy = std::fabs(std::remainder(a.yaw - yaw, 2.0f * kPi));
    return dy * std::max(a.half.x, a.half.z) > threshold;
}

#ifdef CAPTIVE_NAV_PHYSICS_GEOMETRY
// The physics backend counts every collider not on a dynamic body as static; for the walkable
// mesh, colliders that move or belong to a navigation component are not. Kinematic bodies (a lid,
// an item, a ragdoll's limbs) would leave holes where they stood at load; an agent's own body
// would cut the floor from under it; a door's collider under its obstacle would wall the doorway
// off for good, while the obstacle decides about that space. Their triangles are dropped: those
// lying wholly inside such a collider (boxes exactly, spheres and capsules by a bounding capsule).
class MovableShapes {
public:
    // May be called for overlapping hierarchies, such as an agent that also has a rigid body. A
    // collider added twice costs a little time but changes nothing, because Inside stops at the
    // first shape that holds the triangle.
    void AddHierarchy(const GameObject& go) {
        colliders_.clear();
        go.GetComponentsInChildren(colliders_);
        for (Collider* c : colliders_) Add(*c);
    }
    bool empty() const { return boxes_.empty() && capsules_.empty(); }

    // Removes from `tris` each triangle whose corners all lie inside one shape. The shapes are
    // binned by their world bounds on a grid over x and z, so each triangle is tested only against
    // the few whose bin holds its first corner (a scene has ~10^5 triangles and hundreds of shapes).
    void Drop(const std::vector<Vec3>& verts, std::vector<int>& tris) const {
        const Grid grid(shapes_);
        const int nverts = static_cast<int>(verts.size());
        // The kept triangles are packed towards the front of the same array. `kept` cannot pass
        // `i`, and the three indices are copied out first, so no unread triangle is overwritten.
        size_t kept = 0;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
            // A triangle with an index outside the vertex list is never looked up; it is kept as
            // it is and left to the mesh build.
            const bool indexed = a >= 0 && a < nverts && b >= 0 && b < nverts && c >= 0 && c < nverts;
            if (indexed && Inside(grid, verts[static_cast<size_t>(a)], verts[static_cast<size_t>(b)],
                                  verts[static_cast<size_t>(c)]))
                continue;
            tris[kept++] = a;
            tris[kept++] = b;
            tris[kept++] = c;
        }
        tris.resize(kept);
    }

private:
    // Metres added around each shape. Triangles gathered from a collider lie exactly on its
    // surface, and rounding would otherwise put some of their corners just outside it.
    static constexpr float kSlack = 0.02f;
    struct LocalBox {
        // Points are brought into the collider's local space for the test, which keeps the box
        // exact under rotation and uneven scale.
        Mat4 toLocal;
        Vec3 lo, hi;
    };
    struct WorldCapsule {
        // The ends of the capsule's inner segment. A sphere is stored with both ends at its
        // centre.
        Vec3 a, b;
        float radius;
    };
    // A shape's world bounds, a little larger than the shape: only a quick rejection.
    struct Shape {
        bool box;
        // Index into boxes_ when `box` is true, otherwise into capsules_.
        uint32_t index;
        Vec3 lo, hi;
        bool Holds(Vec3 p) const {
            return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
        }
    };
    class Grid {
    public:
        // Builds the bins in two passes, as a counting sort: count the shapes per cell, then write
        // their ids into one flat array. A shape is entered in every cell its bounds touch, so the
        // cell of any point inside it lists it.
        explicit Grid(const std::vector<Shape>& shapes) {
            if (shapes.empty()) return;
            lo_ = shapes[0].lo;
            Vec3 hi = shapes[0].hi;
            for (const Shape& s : shapes) lo_ = Min(lo_, s.lo), hi = Max(hi, s.hi);
            // Cells of at least 2 m, at most 129 a side; doubles, so far-off shapes cannot overflow.
            cell_ = std::max({2.0, (double(hi.x) - lo_.x) / 128, (double(hi.z) - lo_.z) / 128});
            // Since a cell is at least 1/128 of the span, the last index is at most 128. A span of
            // 512 m gives 4 m cells and 129 of them; a span of 10 m gives 2 m cells and 6 of them.
            nx_ = CellOf(hi.x, lo_.x, 129) + 1;
            nz_ = CellOf(hi.z, lo_.z, 129) + 1;
            std::vector<uint32_t> counts(static_cast<size_t>(nx_ * nz_) + 1, 0);
            auto each = [&](const Shape& s, auto&& f) {
                for (int z = CellOf(s.lo.z, lo_.z, nz_); z <= CellOf(s.hi.z, lo_.z, nz_); ++z)
                    for (int x = CellOf(s.lo.x, lo_.x, nx_); x <= CellOf(s.hi.x, lo_.x, nx_); ++x) f(z * nx_ + x);
            };
            // Counts go one slot to the right, so that the running sum turns counts[c] into the
            // first position of cell c. Cells holding 2, 0 and 1 shapes give 0 2 0 1 and then 0 2
            // 2 3.
            for (const Shape& s : shapes) each(s, [&](int c) { ++counts[static_cast<size_t>(c) + 1]; });
            for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
            // The starts must be copied before the fill below, which advances each entry of
            // `counts` as it writes ids.
            start_ = counts;
            ids_.resize(counts.back());
            for (uint32_t i = 0; i < shapes.size(); ++i)
                each(shapes[i], [&](int c) { ids_[counts[static_cast<size_t>(c)]++] = i; });
        }
        // The shapes whose bounds may hold `p`, as a range of indices into the shape list.
        std::pair<const uint32_t*, const uint32_t*> Near(Vec3 p) const {
            if (ids_.empty()) return {nullptr, nullptr};
            const double fx = (double(p.x) - lo_.x) / cell_, fz = (double(p.z) - lo_.z) / cell_;
            // Written as a negated test so that a NaN coordinate is turned away too, before the
            // casts to int. A point outside the grid lies in no shape's bounds.
            if (!(fx >= 0 && fz >= 0 && fx < nx_ && fz < nz_)) return {nullptr, nullptr};
            const size_t c = static_cast<size_t>(static_cast<int>(fz) * nx_ + static_cast<int>(fx));
            return {ids_.data() + start_[c], ids_.data() + start_[c + 1]};
        }

    private:
        int CellOf(float v, float from, int n) const {
            // Clamped while still a double, so a far-off value cannot overflow the cast to int.
            return static_cast<int>(std::clamp((double(v) - from) / cell_, 0.0, double(n - 1)));
        }
        Vec3 lo_{};
        double cell_ = 1;
        int nx_ = 0, nz_ = 0;
        std::vector<uint32_t> start_, ids_;
    };

    void Add(const Collider& c) {
        // Disabled colliders and triggers are passed over, so no triangle is dropped on their
        // account.
        if (!c.isActiveAndEnabled() || c.isTrigger) return;
        const Transform& t = c.transform();
        const Vec3 s = t.lossyScale();
        // Spheres and capsules use the largest axis scale for their radius, so under uneven scale
        // the test shape is as large as the collider or larger.
        const float maxScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        // Only boxes, spheres and capsules are handled. A collider of another kind matches no
        // branch and its triangles stay in the mesh input.
        if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
            // In local units, at least kSlack in the world along every axis.
            const float minScale = std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            if (!(minScale > 1e-6f)) return;  // a flattened box: the physics leaves it out too
            const float slack = kSlack / minScale;
            const Vec3 h{std::fabs(box->size.get().x) * 0.5f + slack, std::fabs(box->size.get().y) * 0.5f + slack,
                         std::fabs(box->size.get().z) * 0.5f + slack};
            boxes_.push_back({t.worldToLocalMatrix(), box->center - h, box->center + h});
            const Mat4& toWorld = t.localToWorldMatrix();
            const Vec3 l = boxes_.back().lo, u = boxes_.back().hi;
            Vec3 wlo = toWorld.MultiplyPoint3x4(l), whi = wlo;
            // The bits of `k` pick the corner: 5 (binary 101) takes the upper x, lower y and upper
            // z. The world bounds are then the smallest and largest of all eight corners.
            for (int k = 1; k < 8; ++k) {
                const Vec3 p = toWorld.MultiplyPoint3x4({k & 1 ? u.x : l.x, k & 2 ? u.y : l.y, k & 4 ? u.z : l.z});
                wlo = Min(wlo, p), whi = Max(whi, p);
            }
            AddShape(true, boxes_.size() - 1, wlo, whi);
        } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
            const Vec3 p = t.TransformPoint(sphere->center);
            capsules_.push_back({p, p, std::fabs(sphere->radius) * maxScale + kSlack});
            AddCapsuleShape();
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
            Vec3 axis{};
            axis[std::clamp(capsule->direction.get(), 0, 2)] = 1;
            // The inner segment is the height without the two round caps. Height 2 and radius 0.5
            // give 0.5 to each side of the centre; a height below twice the radius gives 0, which
            // is a sphere.
            const float half = std::max(std::fabs(capsule->height) * 0.5f - std::fabs(capsule->radius), 0.0f);
            capsules_.push_back({t.TransformPoint(capsule->center - axis * half),
                                 t.TransformPoint(capsule->center + axis * half),
                                 std::fabs(capsule->radius) * maxScale + kSlack});
            AddCapsuleShape();
        }
    }
    void AddCapsuleShape() {
        const WorldCapsule& c = capsules_.back();
        const Vec3 r{c.radius, c.radius, c.radius};
        AddShape(false, capsules_.size() - 1, Min(c.a, c.b) - r, Max(c.a, c.b) + r);
    }
    void AddShape(bool box, size_t index, Vec3 lo, Vec3 hi) {
        // The rounding of the exact tests (a box's inverse matrix) stays far inside this margin.
        const Vec3 pad{0.01f, 0.01f, 0.01f};
        if (!lo.IsFinite() || !hi.IsFinite()) return;  // such a shape holds no triangle either
        shapes_.push_back({box, static_cast<uint32_t>(index), lo - pad, hi + pad});
    }

    static bool InBox(const LocalBox& b, Vec3 p) {
        p = b.toLocal.MultiplyPoint3x4(p);
        return p.x >= b.lo.x && p.x <= b.hi.x && p.y >= b.lo.y && p.y <= b.hi.y && p.z >= b.lo.z && p.z <= b.hi.z;
    }
    static bool InCapsule(const WorldCapsule& c, Vec3 p) {
        const Vec3 ab = c.b - c.a;
        const float len2 = Dot(ab, ab);
        // Position of the nearest point along the segment, from 0 to 1. The length test avoids
        // dividing by zero for spheres, whose two ends coincide.
        const float t = len2 > 1e-12f ? std::clamp(Dot(p - c.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return SqrDistance(p, c.a + ab * t) <= c.radius * c.radius;
    }
    // Looking up the first corner alone is enough, because a shape that holds the whole triangle
    // holds that corner. The shapes are convex, so three corners inside one shape mean that the
    // whole triangle is inside.
    bool Inside(const Grid& grid, Vec3 a, Vec3 b, Vec3 c) const {
        auto [from, to] = grid.Near(a);
        for (const uint32_t* i = from; i != to; ++i) {
            const Shape& s = shapes_[*i];
            if (!s.Holds(a) || !s.Holds(b) || !s.Holds(c)) continue;
            if (s.box ? InBox(boxes_[s.index], a) && InBox(boxes_[s.index], b) && InBox(boxes_[s.index], c)
                      : InCapsule(capsules_[s.index], a) && InCapsule(capsules_[s.index], b) && InCapsule(capsules_[s.index], c))
                return true;
        }
        return false;
    }

    std::vector<Collider*> colliders_;
    std::vector<LocalBox> boxes_;
    std::vector<WorldCapsule> capsules_;
    std::vector<Shape> shapes_;
};
#endif

}  // namespace

struct NavigationSystem::Impl {
    TiledNavMesh mesh;
    dtCrowd* crowd = nullptr;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    GeometrySource source;
    // Filled by the mesh build and not reset by Clear, which is why polygonCount and builtFromBake
    // ask hasMesh first while lastBuildMilliseconds still reports the last build.
    TiledNavMesh::BuildStats stats;
    // Total time spent in crowd updates since this system was created; it is not reset between
    // scenes.
    double crowdSeconds = 0;
    NavSettings settings;
    // Scratch list, refilled by BlockByObstacles; a member so that its storage is reused from
    // frame to frame.
    std::vector<ObstaclePose> blockers;
    // Scratch buffers for path queries. CalculatePath and Raycast write them although they are
    // const, and Remaining and Draw share `straight`, so these calls must not run at the same
    // time.
    dtPolyRef polys[kMaxPathPolys];
    float straight[kMaxStraight * 3];

    // Runs before the members are destroyed, so the crowd is freed while the mesh it points into
    // still exists.
    ~Impl() { FreeCrowd(); }

    void FreeCrowd() {
        if (crowd) dtFreeCrowd(crowd);
        crowd = nullptr;
    }

    Vec3 SnapExtents(float agentHeight) const {
        float r = settings.snapRadius;
        // The vertical reach is at least the agent's height, so a small snap radius still finds
        // the floor under a tall agent. A radius of 2 with height 1.8 gives 2, 2, 2; with height 3
        // it gives 2, 3, 2.
        return {r, std::max(r, agentHeight), r};
    }

    // Walls are already kept at the mesh's agent radius by the build's erosion; avoidance would
    // keep the crowd radius from the mesh edge as well and leave edge points unreachable, so it
    // is on only while other agents are near.
    dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, float maxSpeed, bool avoid) const {
        dtCrowdAgentParams p{};
        p.radius = Sane(a.radius, 0.5f, 0.01f);
        p.height = Sane(a.height, 2.0f, 0.01f);
        p.maxAcceleration = Sane(a.acceleration, 8.0f, 0.0f);
        p.maxSpeed = maxSpeed;
        // Both ranges grow with the agent: a radius of 0.5 looks for neighbours and walls within 6
        // m and shortens its path within 15 m.
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_SEPARATION | (avoid ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
        // Picks the second avoidance set that Build fills in, the one with the greater sampling
        // depth.
        p.obstacleAvoidanceType = 1;
        p.queryFilterType = 0;
        return p;
    }

    // Clears only the component's view of its path. The crowd's own move target is untouched, so
    // ResetAgentPath resets that as well; `destination_` keeps its last value.
    void ClearPathState(NavMeshAgent& a) {
        a.wantsPath_ = a.pathPending_ = a.hasPath_ = false;
        a.remaining_ = NavMeshAgent::kUnknownDistance;
        a.pathStatus_ = NavPathStatus::Invalid;
    }

    // Keeps `wantsPath_` and `destination_`, so a later Place asks for the same path again. A
    // caller that wants the path gone, such as WarpAgent, must call ClearPathState too. The -1
    // marks differ from any valid parameter and so force the next push.
    void RemoveFromCrowd(NavMeshAgent& a) {
        if (a.crowdIndex_ >= 0 && crowd) crowd->removeAgent(a.crowdIndex_);
        a.crowdIndex_ = -1;
        a.velocity_ = {};
        a.pushedRadius_ = a.pushedHeight_ = a.pushedSpeed_ = a.pushedAccel_ = -1;
    }

    // Puts the agent into the crowd at the mesh point nearest `feet`; asks for its path again.
    bool Place(NavMeshAgent& a, Vec3 feet) {
        if (!crowd) return false;
        Transform& t = a.transform();
        // Recorded before the attempt, so that after a failure Step waits until the transform
        // changes instead of searching again every frame.
        a.placeTriedVersion_ = t.version();
        dtPolyRef ref = 0;
        Vec3 snapped;
        if (!feet.IsFinite() || !mesh.FindNearest(feet, SnapExtents(a.height), ref, snapped)) {
            if (!a.placeWarned_)
                Log::Warning("NavMeshAgent " + Describe(a) + ": no walkable mesh near its position; it stays put");
            a.placeWarned_ = true;
            return false;
        }
        float speed = Sane(a.speed, 0.0f, 0.0f);
        dtCrowdAgentParams p = ParamsOf(a, a.isStopped ? 0.0f : speed, false);
        int idx = crowd->addAgent(&snapped.x, &p);
        if (idx < 0) {
            if (!a.placeWarned_) Log::Warning("NavMeshAgent " + Describe(a) + ": the crowd is full");
            a.placeWarned_ = true;
            return false;
        }
        a.placeWarned_ = false;
        a.crowdIndex_ = idx;
        // The raw fields are remembered, not the corrected values from ParamsOf, because Step
        // compares raw fields. Speed is the exception: Step compares the speed it worked out, so
        // the value in `p` is kept.
        a.pushedRadius_ = a.radius;
        a.pushedHeight_ = a.height;
        a.pushedSpeed_ = p.maxSpeed;
        a.pushedAccel_ = a.acceleration;
        a.pushedAvoid_ = false;
        // Marks the present pose as already seen, so the next Step does not take it for a move
        // made by game code.
        a.lastWritten_ = t.position();
        a.lastVersion_ = t.version();
        if (a.wantsPath_) Request(a, a.destination_);
        return true;
    }

    // Needs the agent to be in the crowd already; RequestDestination and Place see to that. The
    // target is snapped to the mesh first, so `destination_` holds the point the agent can really
    // walk to and not the one asked for.
    bool Request(NavMeshAgent& a, Vec3 target) {
        dtPolyRef ref = 0;
        Vec3 snapped;
        if (!mesh.FindNearest(target, SnapExtents(a.height), ref, snapped)) {
            if (!a.offMeshWarned_)
                Log::Warning("NavMeshAgent " + Describe(a) + ": destination (" + std::to_string(target.x) + ", " +
                             std::to_string(target.y) + ", " + std::to_string(target.z) +
                             ") is off the walkable mesh; no path");
            a.offMeshWarned_ = true;
            // The crowd must forget its old target as well, or the agent would go on walking to it
            // while the component reports no path.
            crowd->resetMoveTarget(a.crowdIndex_);
            ClearPathState(a);
            return false;
        }
        a.offMeshWarned_ = false;
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
        // Sliding suits a chased target that moves a little each frame. It needs a complete path
        // and a new target less than 1 m from the old one; a partial path always gets a new
        // search, since its end is not the target.
        if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && ag->corridor.getPathCount() > 0 &&
            dtVdist(ag->targetPos, &snapped.x) < kRetargetSlide) {
            // Slide the corridor's end; fall back to a search if the mesh stops it short.
            if (ag->corridor.moveTargetPosition(&snapped.x, mesh.query(), mesh.filter()) &&
                dtVdist2D(ag->corridor.getTarget(), &snapped.x) < 0.01f) {
                // The crowd's record of its target must follow the corridor's new end. The next
                // request measures its distance from this point.
                dtVcopy(ag->targetPos, ag->corridor.getTarget());
                ag->targetRef = ag->corridor.getLastPoly();
                a.wantsPath_ = true;
                a.destination_ = V(ag->targetPos);
                a.pathPending_ = false;
                a.remaining_ = Remaining(*ag);
                return true;
            }
        }
        if (!crowd->requestMoveTarget(a.crowdIndex_, ref, &snapped.x)) {
            ClearPathState(a);
            return false;
        }
        a.wantsPath_ = true;
        a.destination_ = snapped;
        a.pathPending_ = true;
        a.hasPath_ = false;
        a.remaining_ = NavMeshAgent::kUnknownDistance;
        return true;
    }

    // Distance along the corridor: the crowd's corners when they reach the end, else a full
    // straight path over the corridor.
    float Remaining(const dtCrowdAgent& ag) {
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.corridor.getPathCount() == 0)
            return NavMeshAgent::kUnknownDistance;
        const float* target = ag.corridor.getTarget();
        auto arrived = [](float d) { return d < kArrivalTolerance ? 0.0f : d; };
        if (ag.ncorners == 0) return arrived(dtVdist(ag.npos, target));
        if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) {
            float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
            for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
            return arrived(d);
        }
        int n = 0;
        if (dtStatusFailed(mesh.query()->findStraightPath(ag.npos, target, ag.corridor.getPath(),
                                                           ag.corridor.getPathCount(), straight, nullptr, nullptr, &n,
                                                           kMaxStraight)) ||
            n == 0)
            return NavMeshAgent::kUnknownDistance;
        float d = 0;
        for (int i = 1; i < n; ++i) d += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
        return d;
    }

    void Carve(NavMeshObstacle& o) {
        ObstaclePose p = PoseOf(o);
        if (!p.center.IsFinite() || !p.half.IsFinite() || !std::isfinite(p.yaw) ||
            !(p.half.x > 0 && p.half.y > 0 && p.half.z > 0)) {
            if (!o.warned_)
                Log::Warning("NavMeshObstacle " + Describe(o) + ": its box is empty or not finite; not carved");
            o.warned_ = true;
            return;
        }
        // Agents keep their radius from the cut like from walls; the box reaches a little below
        // its bottom so the floor it stands on is always inside it.
        const float r = settings.agentRadius;
        // With the default settings this is max(0.4, 0.2) = 0.4. The centre drops by 0.2 and the
        // half height grows by 0.2, so the top stays where it was and the bottom sinks by 0.4.
        const float below = std::max(settings.agentClimb, settings.cellHeight * 2.0f);
        Vec3 c{p.center.x, p.center.y - below * 0.5f, p.center.z};
        Vec3 h{p.half.x + r, p.half.y + below * 0.5f, p.half.z + r};
        dtObstacleRef ref = std::fabs(p.yaw) < 1e-4f ? mesh.AddBox(c - h, c + h) : mesh.AddOrientedBox(c, h, p.yaw);
        if (!ref) {
            if (!o.warned_) Log::Warning("NavMeshObstacle " + Describe(o) + ": the obstacle cache is full; not carved");
            o.warned_ = true;
            return;
        }
        o.warned_ = false;
        o.carvedRef_ = ref;
        // The pose is stored without the added radius and depth, because TrackObstacles compares
        // it with the plain pose of the obstacle.
        o.carvedCenter_ = p.center;
        o.carvedHalf_ = p.half;
        o.carvedYaw_ = p.yaw;
        o.seenCenter_ = p.center;
        o.seenHalf_ = p.half;
        o.seenYaw_ = p.yaw;
        o.stillFor_ = 0;
    }

    // Only queues the removal in the mesh's tile cache; the callers follow up with
    // UpdateObstacles. The reference is set to 0 at once, so isCarved reads false from here on.
    void Uncarve(NavMeshObstacle& o) {
        if (o.carvedRef_) mesh.RemoveObstacle(o.carvedRef_);
        o.carvedRef_ = 0;
    }

    // PoseOf, reused while the obstacle's transform and box fields are unchanged: the blockers
    // are gathered every frame and most obstacles never move.
    static ObstaclePose CachedPose(NavMeshObstacle& o) {
        const uint64_t v = o.transform().version();
        if (v != o.poseVersion_ || !SameBits(o.center, o.poseFromCenter_) || !SameBits(o.size, o.poseFromSize_)) {
            const ObstaclePose p = PoseOf(o);
            o.poseVersion_ = v;
            o.poseFromCenter_ = o.center;
            o.poseFromSize_ = o.size;
            o.poseCenter_ = p.center;
            o.poseHalf_ = p.half;
            o.poseYaw_ = p.yaw;
        }
        ObstaclePose p;
        p.center = o.poseCenter_;
        p.half = o.poseHalf_;
        p.yaw = o.poseYaw_;
        return p;
    }

    // Re-carves carving obstacles that moved; true when the tile cache has work.
    bool TrackObstacles(float dt) {
        bool changed = false;
        for (NavMeshObstacle* o : obstacles) {
            if (!o->carving_) continue;
            // A carving obstacle without a cut, for instance because the cache was full, is tried
            // again in each phase; `warned_` keeps that from filling the log.
            if (!o->carvedRef_) {
                Carve(*o);
                changed = true;
                continue;
            }
            ObstaclePose p = CachedPose(*o);
            const float threshold = Sane(o->carvingMoveThreshold, 0.1f, 0.0f);
            if (!Moved(p, o->carvedCenter_, o->carvedHalf_, o->carvedYaw_, threshold)) {
                // Back within the threshold of the existing cut: the cut still fits, and any
                // waiting time gathered so far is dropped.
                o->stillFor_ = 0;
                continue;
            }
            if (o->carveOnlyStationary) {
                // Two comparisons work together: the one above asks whether the cut is out of
                // date, this one whether the box is still moving since the last phase. Any
                // movement restarts the wait, so a sliding box is cut again only after it has
                // rested for carvingTimeToStationary.
                if (Moved(p, o->seenCenter_, o->seenHalf_, o->seenYaw_, 1e-4f)) {
                    o->stillFor_ = 0;
                    o->seenCenter_ = p.center;
                    o->seenHalf_ = p.half;
                    o->seenYaw_ = p.yaw;
                    continue;
                }
                o->stillFor_ += dt;
                if (o->stillFor_ < o->carvingTimeToStationary) continue;
            }
            // The old cut must go before the new one is made, because Carve overwrites the only
            // reference to it.
            Uncarve(*o);
            Carve(*o);
            changed = true;
        }
        return changed;
    }

    // Obstacles that do not carve (a shut door) still stand in the way: the crowd's own
    // avoidance sees only the mesh and other agents, so an agent that walked into one is put
    // back against its side, keeping the velocity along it.
    void BlockByObstacles() {
        blockers.clear();
        for (NavMeshObstacle* o : obstacles) {
            // A carving box whose cut could not be made still blocks here, like one that does not
            // carve.
            if (o->carving_ && o->carvedRef_) continue;
            ObstaclePose p = CachedPose(*o);
            if (p.center.IsFinite() && p.half.IsFinite() && std::isfinite(p.yaw) && p.half.x > 0 && p.half.y > 0 &&
                p.half.z > 0)
                blockers.push_back(p);
        }
        if (blockers.empty()) return;
        for (NavMeshAgent* a : agents) {
            if (a->crowdIndex_ < 0) continue;
            dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIndex_);
            const float r = ag->params.radius, h = ag->params.height;
            for (const ObstaclePose& b : blockers) {
                // Read again for each box, since an earlier box may have moved the agent.
                const Vec3 pos = V(ag->npos);
                if (pos.y + h < b.center.y - b.half.y || pos.y > b.center.y + b.half.y) continue;
                // The box's own x and z axes in the world, matching the yaw that PoseOf takes from
                // the forward direction.
                const Vec3 right{std::cos(b.yaw), 0, -std::sin(b.yaw)}, fwd{std::sin(b.yaw), 0, std::cos(b.yaw)};
                const Vec3 d = pos - b.center;
                float lx = Dot(d, right), lz = Dot(d, fwd);
                // Growing the box by the agent's radius lets the agent be treated as a point. `px`
                // and `pz` are then how deep it is along each axis, and it is inside only when
                // both are positive.
                const float ex = b.half.x + r, ez = b.half.z + r;
                const float px = ex - std::fabs(lx), pz = ez - std::fabs(lz);
                if (px <= 0 || pz <= 0) continue;
                Vec3 n;
                // Leaves through the nearer side. With a grown half width of 1.0 and the agent at
                // 0.8, px is 0.2; if pz is 2.5, the agent is set to 1.0 along x and keeps its
                // place along z.
                if (px < pz) {
                    lx = lx < 0 ? -ex : ex;
                    n = lx < 0 ? right * -1.0f : right;
                } else {
                    lz = lz < 0 ? -ez : ez;
                    n = lz < 0 ? fwd * -1.0f : fwd;
                }
                Vec3 out = b.center + right * lx + fwd * lz;
                out.y = pos.y;
                // Moves along the mesh surface, so a box beside a wall cannot push the agent off
                // the mesh. The position is then taken from the corridor, which may have stopped
                // short of `out`.
                ag->corridor.movePosition(&out.x, mesh.query(), mesh.filter());
                dtVcopy(ag->npos, ag->corridor.getPos());
                // Only the part of the velocity that points into the box is removed. An agent
                // moving away has a positive value here and is left alone.
                const float into = Dot(V(ag->vel), n);
                if (into < 0)
                    for (int k = 0; k < 3; ++k) ag->vel[k] -= n[k] * into;
            }
        }
    }

    // Works in a fixed order: take in moves and changed settings, update the obstacles, run the
    // crowd, push agents out of boxes, then write transforms and path state. Carving comes before
    // the crowd so that agents plan on the new tiles.
    void Step(float dt) {
        for (NavMeshAgent* a : agents) {
            Transform& t = a->transform();
            if (a->crowdIndex_ < 0) {
                // An agent outside the crowd is tried again only after its transform has changed
                // since the last attempt.
                if (t.version() != a->placeTriedVersion_) Place(*a, t.position() - Lift(*a));
                continue;
            }
            // Game code moved the object: the agent goes there and keeps its destination.
            if (t.version() != a->lastVersion_ && SqrDistance(t.position(), a->lastWritten_) > 1e-6f) {
                RemoveFromCrowd(*a);
                if (!Place(*a, t.position() - Lift(*a))) continue;
            }
            float maxSpeed = a->isStopped ? 0.0f : Sane(a->speed, 0.0f, 0.0f);
            if (a->hasPath_ && std::isfinite(a->remaining_) && maxSpeed > 0) {
                // Brake to reach the stopping distance with no speed left; a small creep speed
                // makes sure it is reached rather than approached forever.
                const float left = a->remaining_ - Sane(a->stoppingDistance, 0.0f, 0.0f);
                const float accel = Sane(a->acceleration, 8.0f, 0.0f);
                // Full braking covers the distance left from a speed of sqrt(2 * accel * left).
                // With acceleration 8 and 0.25 m left that is 2, plus the creep speed 2.2 m/s;
                // with 1 m left it is 4.2, which the default speed caps at 3.5.
                maxSpeed = left <= 0 ? 0.0f : std::min(maxSpeed, std::sqrt(2.0f * accel * left) + kCreepSpeed);
                // The crowd slows agents within two radii of the path's end on its own; scale
                // that back out so the braking above is the one that applies.
                const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
                const float slowRadius = 2.0f * ag->params.radius;
                if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                    a->remaining_ < slowRadius)
                    maxSpeed /= std::max(a->remaining_ / slowRadius, 0.05f);
            }
            // The neighbour count comes from the last crowd update, so avoidance switches on or
            // off one phase after another agent comes near or leaves.
            const bool avoid = crowd->getAgent(a->crowdIndex_)->nneis > 0;
            if (a->radius != a->pushedRadius_ || a->height != a->pushedHeight_ || maxSpeed != a->pushedSpeed_ ||
                a->acceleration != a->pushedAccel_ || avoid != a->pushedAvoid_) {
                dtCrowdAgentParams p = ParamsOf(*a, maxSpeed, avoid);
                crowd->updateAgentParameters(a->crowdIndex_, &p);
                a->pushedAvoid_ = avoid;
                a->pushedRadius_ = a->radius;
                a->pushedHeight_ = a->height;
                a->pushedSpeed_ = maxSpeed;
                a->pushedAccel_ = a->acceleration;
            }
        }

        if (TrackObstacles(dt)) mesh.UpdateObstacles();
        // With no time passing the crowd stands still, but the loop below still runs and publishes
        // path state and positions.
        if (dt > 0) {
            const auto t0 = std::chrono::steady_clock::now();
            crowd->update(dt, nullptr);
            crowdSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            BlockByObstacles();
        }

        for (NavMeshAgent* a : agents) {
            if (a->crowdIndex_ < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
            Transform& t = a->transform();
            // The position is read after BlockByObstacles, so the transform is not written inside
            // a closed door for a frame.
            Vec3 pos = V(ag->npos);
            a->velocity_ = V(ag->vel);
            Vec3 flat{a->velocity_.x, 0, a->velocity_.z};
            // Placed and turned in one write: the agent's model below it is marked once.
            if (flat.Length() > kTurnMinSpeed && a->angularSpeed > 0 && dt > 0)
                t.SetPositionAndRotation(pos + Lift(*a),
                                         RotateTowards(t.rotation(), Quat::LookRotation(flat), a->angularSpeed * dt));
            else
                t.SetPosition(pos + Lift(*a));
            // Read back from the transform, not taken from `pos`, so the next Step compares like
            // with like. The version is stored last because the write above changes it.
            a->lastWritten_ = t.position();
            a->lastVersion_ = t.version();
            // Without a destination the cleared path state must stay, so nothing from the crowd is
            // copied over it.
            if (!a->wantsPath_) continue;
            a->pathPending_ = IsPending(ag->targetState);
            a->hasPath_ = ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
            a->pathStatus_ = a->hasPath_ ? (ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete)
                                         : NavPathStatus::Invalid;
            a->remaining_ = a->hasPath_ ? Remaining(*ag) : NavMeshAgent::kUnknownDistance;
            // Dropping `wantsPath_` ends the request: the warning appears once, and a later Place
            // does not ask for the same hopeless path again.
            if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                Log::Warning("NavMeshAgent " + Describe(*a) + ": no path to its destination");
                a->wantsPath_ = false;
            }
        }
    }

    // Draws everything 5 cm above the floor so that the lines are not hidden in it. An edge shared
    // by two polygons is drawn once for each.
    void Draw() {
        const dtNavMesh* nm = mesh.navMesh();
        const Vec3 lift{0, 0.05f, 0};
        const Color edge{0.2f, 0.8f, 1.0f, 0.6f};
        for (int i = 0; i < nm->getMaxTiles(); ++i) {
            const dtMeshTile* tile = nm->getTile(i);
            // The mesh has a fixed table of tile slots; a slot without a header is empty.
            if (!tile || !tile->header) continue;
            for (int p = 0; p < tile->header->polyCount; ++p) {
                const dtPoly& poly = tile->polys[p];
                if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
                for (int j = 0; j < poly.vertCount; ++j) {
                    const float* va = &tile->verts[poly.verts[j] * 3];
                    const float* vb = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                    DebugDraw::AddLine(V(va) + lift, V(vb) + lift, edge);
                }
            }
        }
        const Color path{1.0f, 0.9f, 0.1f, 1.0f};
        for (NavMeshAgent* a : agents) {
            if (a->crowdIndex_ < 0 || !a->hasPath_) continue;
            const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
            int n = 0;
            if (dtStatusFailed(mesh.query()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                                              ag->corridor.getPathCount(), straight, nullptr, nullptr,
                                                              &n, kMaxStraight)))
                continue;
            for (int i = 1; i < n; ++i)
                DebugDraw::AddLine(V(&straight[(i - 1) * 3]) + lift, V(&straight[i * 3]) + lift, path);
        }
        // Orange marks a box that is cut out of the mesh, grey one that is not.
        const Color carved{1.0f, 0.4f, 0.1f, 1.0f}, standing{0.6f, 0.6f, 0.6f, 1.0f};
        for (NavMeshObstacle* o : obstacles)
            DebugDraw::AddBox(o->transform().localToWorldMatrix(), o->center, o->size, o->carvedRef_ ? carved : standing);
    }
};

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {
    assert(!g_current && "only one NavigationSystem may be alive");
    g_current = this;
}

NavigationSystem::~NavigationSystem() {
    Clear();
    // Clear marks agents with a destination as pending, in wait of another mesh. No further mesh
    // will come from this system, so that state is wiped as well.
    for (NavMeshAgent* a : impl_->agents) impl_->ClearPathState(*a);
    if (g_current == this) g_current = nullptr;
}

NavigationSystem* NavigationSystem::Current() { return g_current; }

void NavigationSystem::SetGeometrySource(GeometrySource source) { impl_->source = std::move(source); }

bool NavigationSystem::hasMesh() const { return impl_->mesh.valid(); }
const NavSettings& NavigationSystem::settings() const { return impl_->settings; }
int NavigationSystem::polygonCount() const { return hasMesh() ? impl_->stats.polygons : 0; }
double NavigationSystem::lastBuildMilliseconds() const { return impl_->stats.milliseconds; }
double NavigationSystem::crowdUpdateSeconds() const { return impl_->crowdSeconds; }
int NavigationSystem::crowdAgentCount() const {
    int n = 0;
    for (NavMeshAgent* a : impl_->agents) n += a->crowdIndex_ >= 0 ? 1 : 0;
    return n;
}

// Unloads the mesh but keeps the components registered. Agents with a destination go back to
// pending, so the next Build asks for their paths again.
void NavigationSystem::Clear() {
    Impl& m = *impl_;
    for (NavMeshAgent* a : m.agents) {
        m.RemoveFromCrowd(*a);
        a->placeTriedVersion_ = 0;
        if (a->wantsPath_) a->pathPending_ = true;  // re-requested on the next mesh
        a->hasPath_ = false;
        a->remaining_ = NavMeshAgent::kUnknownDistance;
    }
    // Only the references are reset; removing each obstacle from a cache that is about to be freed
    // would be wasted work.
    for (NavMeshObstacle* o : m.obstacles) o->carvedRef_ = 0;  // freed with the tile cache
    // The crowd goes first because it refers to the navigation mesh freed on the next line.
    m.FreeCrowd();
    m.mesh.Clear();
}

bool NavigationSystem::builtFromBake() const { return hasMesh() && impl_->stats.fromBake; }

bool NavigationSystem::WriteBake(const std::string& path, std::string* error) const {
    if (!hasMesh()) {
        if (error) *error = "no walkable mesh to bake";
        return false;
    }
    return impl_->mesh.Bake().Write(path, error);
}

// Replaces whatever mesh there was; on failure the old one is gone too. Settings are stored before
// the mesh is built because Carve and SnapExtents read them from here.
bool NavigationSystem::Build(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& s,
                             const NavBake* bake) {
    Impl& m = *impl_;
    Clear();
    m.settings = s;
    if (!m.mesh.Build(verts, tris, s, m.stats, bake)) return false;
    Log::Info(std::string("navigation: ") + (m.stats.fromBake ? "loaded " : "built ") + std::to_string(m.stats.polygons) + " polygons in " +
              std::to_string(m.stats.tilesX) + "x" + std::to_string(m.stats.tilesZ) + " tiles (" +
              std::to_string(m.stats.layers) + " layers) from " + std::to_string(m.stats.trianglesUsed) +
              " triangles in " + std::to_string(m.stats.milliseconds) + " ms");

    m.crowd = dtAllocCrowd();
    // The crowd is made for the larger of 2 m and the scene's agent radius, so a scene with bigger
    // agents gets a crowd that fits them.
    if (!m.crowd || !m.crowd->init(kMaxCrowdAgents, std::max(kMaxCrowdAgentRadius, s.agentRadius), m.mesh.navMesh())) {
        Log::Error("navigation: the crowd could not be created");
        Clear();
        return false;
    }
    // Starts from Detour's defaults and writes two sets that differ only in sampling depth: 1 in
    // slot 0 and 2 in slot 1. ParamsOf selects slot 1.
    dtObstacleAvoidanceParams ap = *m.crowd->getObstacleAvoidanceParams(0);
    ap.velBias = 0.5f;
    ap.adaptiveDivs = 5;
    ap.adaptiveRings = 2;
    ap.adaptiveDepth = 1;
    m.crowd->setObstacleAvoidanceParams(0, &ap);
    ap.adaptiveDepth = 2;
    m.crowd->setObstacleAvoidanceParams(1, &ap);

    bool carved = false;
    for (NavMeshObstacle* o : m.obstacles)
        if (o->carving_) {
            m.Carve(*o);
            carved = true;
        }
    // Cuts are applied before any agent is placed, so no agent is set down on floor that an
    // obstacle is about to remove.
    if (carved) m.mesh.UpdateObstacles();
    for (NavMeshAgent* a : m.agents) m.Place(*a, a->transform().position() - Lift(*a));
    return true;
}

// Chooses the triangles and then leaves the rest to Build. A geometry source set by the caller
// takes the place of the physics colliders; without either, the list stays empty and the scene
// gets no mesh.
void NavigationSystem::OnSceneLoaded(Scene& scene) {
    Impl& m = *impl_;
    const Json& settings = scene.settings();
    auto it = settings.is_object() ? settings.find("navigation") : settings.end();
    // The object test must come first, as settings that are not an object have no member to find.
    // An empty "navigation" entry still counts as asking for a mesh.
    const bool asked = settings.is_object() && it != settings.end();
    // Scenes with neither agents, obstacles nor navigation settings (the menu) skip the build.
    if (!asked && m.agents.empty() && m.obstacles.empty()) return;
    NavSettings s = NavSettings::FromJson(asked ? *it : Json());
    std::vector<Vec3> verts;
    std::vector<int> tris;
    if (m.source) {
        m.source(verts, tris, s.geometryLayers);
    } else {
#ifdef CAPTIVE_NAV_PHYSICS_GEOMETRY
        if (Engine* e = Engine::TryGet())
            if (auto* physics = e->GetSystem<PhysicsSystem>()) {
                // Colliders set up or moved since they were enabled count where they are now.
                physics->SyncTransforms();
                physics->GatherStaticGeometry(verts, tris, s.geometryLayers);
                MovableShapes movable;
                std::vector<Rigidbody*> bodies;
                // Bodies are gathered from every root of the scene, while agents and obstacles
                // come from the registered lists, so disabled ones do not affect the mesh.
                for (GameObject* root : scene.roots()) root->GetComponentsInChildren(bodies);
                for (Rigidbody* b : bodies)
                    if (b->isActiveAndEnabled()) movable.AddHierarchy(b->gameObject());
                for (NavMeshAgent* a : m.agents) movable.AddHierarchy(a->gameObject());
                for (NavMeshObstacle* o : m.obstacles) movable.AddHierarchy(o->gameObject());
                if (!movable.empty()) movable.Drop(verts, tris);
            }
#endif
    }
    if (tris.empty()) {
        Log::Warning("navigation: scene \"" + scene.name() + "\" has no static geometry; no walkable mesh");
        Clear();
        // Clear leaves the settings alone, so the new scene's values are stored here for
        // settings() to report.
        m.settings = s;
        return;
    }
    // A scene file's bake is used only when it was made from this very geometry and settings.
    NavBake bake;
    bool haveBake = false;
    if (useBakes_ && !scene.path().empty()) {
        const std::string path = NavBake::PathForScene(scene.path());
        std::string why;
        haveBake = NavBake::Read(path, bake, &why);
        if (!haveBake)
            Log::Info("navigation: no usable bake " + path + " (" + why + "); building the mesh");
        else if (bake.geometryHash != NavBake::HashOf(verts, tris, s))
            Log::Info("navigation: the bake " + path + " is stale (the geometry or settings changed); building the mesh");
    }
    Build(verts, tris, s, haveBake ? &bake : nullptr);
}

void NavigationSystem::OnSceneUnloading(Scene&) { Clear(); }

void NavigationSystem::OnNavigation(float dt) {
    Impl& m = *impl_;
    if (!m.crowd) return;
    m.Step(dt);
    if (DebugDraw::enabled()) m.Draw();
}

bool NavigationSystem::SamplePosition(Vec3 point, float maxDistance, NavMeshHit& out) const {
    out = {};
    if (!point.IsFinite() || !std::isfinite(maxDistance) || maxDistance < 0) return false;
    dtPolyRef ref = 0;
    Vec3 p;
    if (!impl_->mesh.FindNearest(point, {maxDistance, maxDistance, maxDistance}, ref, p)) return false;
    float d = Distance(point, p);
    // The search covers a box, so its corners reach beyond the allowed distance: with 1 m a point
    // could be up to 1.73 m away. This cuts the result down to a sphere.
    if (d > maxDistance) return false;
    out.position = p;
    out.normal = Vec3::Up();
    out.distance = d;
    out.hit = true;
    return true;
}

// True only for a complete path. A partial path returns false but still fills `corners` and sets
// the status to Partial, so callers that accept one must look at the status.
bool NavigationSystem::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, NavPathStatus* status) const {
    Impl& m = *impl_;
    corners.clear();
    if (status) *status = NavPathStatus::Invalid;
    Vec3 ext = m.SnapExtents(m.settings.agentHeight);
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    if (!m.mesh.FindNearest(from, ext, startRef, start) || !m.mesh.FindNearest(to, ext, endRef, end)) return false;
    int npolys = 0;
    dtStatus st = m.mesh.query()->findPath(startRef, endRef, &start.x, &end.x, m.mesh.filter(), m.polys, &npolys,
                                           kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || m.polys[npolys - 1] != endRef;
    // The search stopped before the goal, so the end is moved to the point of the last polygon
    // reached that lies nearest to it. The straight path then ends somewhere the agent can stand.
    if (partial) m.mesh.query()->closestPointOnPoly(m.polys[npolys - 1], &end.x, &end.x, nullptr);
    int n = 0;
    if (dtStatusFailed(m.mesh.query()->findStraightPath(&start.x, &end.x, m.polys, npolys, m.straight, nullptr, nullptr,
                                                         &n, kMaxStraight)))
        return false;
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) corners.push_back(V(&m.straight[i * 3]));
    if (status) *status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return !partial;
}

// True means blocked, false a clear way. `hit.hit` says something else: that the mesh could answer
// at all, so it is set for a clear ray too and stays false when `from` is off the mesh.
bool NavigationSystem::Raycast(Vec3 from, Vec3 to, NavMeshHit& hit) const {
    Impl& m = *impl_;
    hit = {};
    dtPolyRef startRef = 0;
    Vec3 start;
    if (!to.IsFinite() || !m.mesh.FindNearest(from, m.SnapExtents(m.settings.agentHeight), startRef, start)) {
        hit.position = from;
        return true;  // nowhere to walk from: blocked
    }
    float t = 0, normal[3] = {0, 0, 0};
    int n = 0;
    if (dtStatusFailed(m.mesh.query()->raycast(startRef, &start.x, &to.x, m.mesh.filter(), &t, normal, m.polys, &n,
                                               kMaxPathPolys))) {
        hit.position = start;
        return true;
    }
    hit.hit = true;
    // Detour reports FLT_MAX when the ray reached its end without meeting an edge; otherwise `t`
    // is the fraction of the way covered.
    if (t == FLT_MAX) {
        hit.position = to;
        if (n > 0) m.mesh.query()->getPolyHeight(m.polys[n - 1], &to.x, &hit.position.y);
        hit.normal = Vec3::Up();
        hit.distance = Distance(start, hit.position);
        return false;
    }
    hit.position = start + (to - start) * t;
    // The ray runs in the ground plane, so the height comes from the last polygon crossed and not
    // from the straight line between the ends.
    if (n > 0) m.mesh.query()->getPolyHeight(m.polys[n - 1], &hit.position.x, &hit.position.y);
    hit.normal = V(normal);
    hit.distance = Distance(start, hit.position);
    return true;
}

// Registering twice does nothing. An agent that is enabled again starts without a path, and its
// earlier warnings are forgotten. Before a mesh exists Place returns at once, and Build places the
// agent later.
void NavigationSystem::RegisterAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    if (std::find(m.agents.begin(), m.agents.end(), &agent) != m.agents.end()) return;
    m.agents.push_back(&agent);
    m.ClearPathState(agent);
    agent.placeWarned_ = false;
    agent.placeTriedVersion_ = 0;
    m.Place(agent, agent.transform().position() - Lift(agent));
}

void NavigationSystem::UnregisterAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    m.RemoveFromCrowd(agent);
    m.ClearPathState(agent);
    m.agents.erase(std::remove(m.agents.begin(), m.agents.end(), &agent), m.agents.end());
}

bool NavigationSystem::RequestDestination(NavMeshAgent& agent, Vec3 target) {
    Impl& m = *impl_;
    if (!target.IsFinite()) {
        Log::Warning("NavMeshAgent " + Describe(agent) + ": destination is not a finite point; no path");
        ResetAgentPath(agent);
        return false;
    }
    if (!m.crowd) {
        // No mesh yet: the request waits for one.
        agent.wantsPath_ = agent.pathPending_ = true;
        agent.hasPath_ = false;
        agent.destination_ = target;
        agent.remaining_ = NavMeshAgent::kUnknownDistance;
        return true;
    }
    // Tries to place the agent here even if Step is waiting for its transform to change. If an
    // older destination was pending, Place requests that one first and the call below replaces it.
    if (agent.crowdIndex_ < 0 &&
        !m.Place(agent, agent.transform().position() - Lift(agent))) {
        m.ClearPathState(agent);
        return false;
    }
    return m.Request(agent, target);
}

void NavigationSystem::ResetAgentPath(NavMeshAgent& agent) {
    Impl& m = *impl_;
    if (agent.crowdIndex_ >= 0 && m.crowd) m.crowd->resetMoveTarget(agent.crowdIndex_);
    m.ClearPathState(agent);
}

// The checks come before any change, so a failed lookup leaves the agent's place and path as they
// were.
bool NavigationSystem::WarpAgent(NavMeshAgent& agent, Vec3 position) {
    Impl& m = *impl_;
    if (!position.IsFinite()) {
        Log::Warning("NavMeshAgent " + Describe(agent) + ": Warp to a non-finite point ignored");
        return false;
    }
    if (std::find(m.agents.begin(), m.agents.end(), &agent) == m.agents.end()) {
        Log::Warning("NavMeshAgent " + Describe(agent) + ": Warp needs an enabled agent");
        return false;
    }
    if (!m.crowd) return false;
    dtPolyRef ref = 0;
    Vec3 snapped;
    if (!m.mesh.FindNearest(position, m.SnapExtents(agent.height), ref, snapped)) {
        Log::Warning("NavMeshAgent " + Describe(agent) + ": Warp target is off the walkable mesh");
        return false;
    }
    m.RemoveFromCrowd(agent);
    // Must come before Place, which would otherwise request the old destination from the new
    // position.
    m.ClearPathState(agent);
    // The transform is written before Place, which records its position and version; in the other
    // order the next Step would see a move by game code and place the agent again.
    agent.transform().SetPosition(snapped + Lift(agent));
    return m.Place(agent, snapped);
}

// A second registration adds no second entry but still brings the cut in line with the carving
// flag.
void NavigationSystem::RegisterObstacle(NavMeshObstacle& obstacle) {
    Impl& m = *impl_;
    if (std::find(m.obstacles.begin(), m.obstacles.end(), &obstacle) == m.obstacles.end())
        m.obstacles.push_back(&obstacle);
    ApplyCarving(obstacle);
}

void NavigationSystem::UnregisterObstacle(NavMeshObstacle& obstacle) {
    Impl& m = *impl_;
    if (obstacle.carvedRef_) {
        m.Uncarve(obstacle);
        m.mesh.UpdateObstacles();
    }
    m.obstacles.erase(std::remove(m.obstacles.begin(), m.obstacles.end(), &obstacle), m.obstacles.end());
}

void NavigationSystem::ApplyCarving(NavMeshObstacle& obstacle) {
    Impl& m = *impl_;
    // Without a mesh there is nothing to cut; Build carves each registered obstacle that has its
    // flag set.
    if (!m.mesh.valid()) return;
    // The flag and the cut already agree, so a repeated call does not add a second box or touch
    // the tiles.
    if (obstacle.carving_ == (obstacle.carvedRef_ != 0)) return;
    if (obstacle.carving_)
        m.Carve(obstacle);
    else
        m.Uncarve(obstacle);
    m.mesh.UpdateObstacles();
}

}  // namespace engine
