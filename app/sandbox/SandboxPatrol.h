// SandboxPatrol.h -- walks a navigation agent round the child points of a route object, so the
// sandbox shows agents, paths and carving at work.
#pragma once

#include "platform/core/Object.h"

namespace app {

class SandboxPatrol final : public engine::Component {
    ENGINE_COMPONENT(SandboxPatrol)
public:
    engine::Ref<engine::Transform> route;  // its children are the points, in order
    float arriveDistance = 0.6f;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

    int pointIndex() const { return index_; }
    int laps() const { return laps_; }

private:
    void GoToCurrent();
    int index_ = 0;
    int laps_ = 0;
};

}  // namespace app
