// NavMeshObstacle.h -- a box that, while carving, cuts its footprint out of the walkable mesh.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

// The box is `center` and `size` in the object's local space. A carving box follows its
// transform: when it moves it re-carves once it has stood still for `carvingTimeToStationary`
// (or at once without `carveOnlyStationary`). SetCarving applies immediately; agents whose
// corridors crossed the changed tiles replan by themselves.
// A box that does not carve leaves paths through it but still stops agents that walk into it
// (they are held against its side, not steered round it): a shut door is walked up to, not
// through. Colliders on the obstacle's object and its children are left out of the
// walkable-mesh build, so the door's collider does not wall its doorway off.
class NavMeshObstacle final : public Component {
    ENGINE_COMPONENT(NavMeshObstacle)
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    bool carveOnlyStationary = true;
    float carvingMoveThreshold = 0.1f;     // metres (and the same in tenths of a radian of yaw)
    float carvingTimeToStationary = 0.5f;  // seconds

    bool carving() const { return carving_; }
    void SetCarving(bool on);
    // True while the box is cut out of the mesh.
    bool isCarved() const { return carvedRef_ != 0; }

    void reflect(Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    bool carving_ = false;
    uint32_t carvedRef_ = 0;       // the tile cache's obstacle id
    Vec3 carvedCenter_{}, carvedHalf_{};
    float carvedYaw_ = 0;
    Vec3 seenCenter_{}, seenHalf_{};  // pose at the last navigation phase
    float seenYaw_ = 0;
    float stillFor_ = 0;
    bool warned_ = false;  // a box that cannot be carved warns once, not every frame
    // The world box as last computed, and what it was computed from (transform version, fields).
    uint64_t poseVersion_ = 0;
    Vec3 poseFromCenter_{}, poseFromSize_{};
    Vec3 poseCenter_{}, poseHalf_{};
    float poseYaw_ = 0;
};

}  // namespace engine
