// ReferenceObj.h -- the scene's holder of shared references, on the object named "ReferenceController".
#pragma once

#include "platform/core/Object.h"

namespace captive {

class ReferenceObj final : public engine::Component {
    ENGINE_COMPONENT(ReferenceObj)
public:
    engine::Ref<engine::GameObject> EnemyObj;
    engine::Ref<engine::GameObject> playerHead;
    engine::Ref<engine::GameObject> fillBtn;
    engine::Ref<engine::GameObject> heliGuide;
    engine::Ref<engine::GameObject> mainGate;
    engine::Ref<engine::GameObject> heliEscape;
    engine::Ref<engine::GameObject> sewerEscape;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
};

}  // namespace captive
