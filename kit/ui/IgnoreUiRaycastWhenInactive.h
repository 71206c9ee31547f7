// IgnoreUiRaycastWhenInactive.h -- a widget takes touches only while its object is active.
#pragma once

#include "platform/core/Object.h"

namespace captive {

// Installs itself as the touch filter of the graphic on its object.
class IgnoreUiRaycastWhenInactive final : public engine::Component {
    ENGINE_COMPONENT(IgnoreUiRaycastWhenInactive)
public:
    // The touch test: any point hits while the object is active in the hierarchy.
    bool IsRaycastLocationValid(engine::Vec2 screenPx) const;

    void Awake() override;
    void OnDestroy() override;
    bool wantsUpdates() const override { return false; }
};

}  // namespace captive
