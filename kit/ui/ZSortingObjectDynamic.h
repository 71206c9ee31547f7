// ZSortingObjectDynamic.h -- a moving sprite that takes its depth from its height every frame.
#pragma once

#include "platform/core/Reflect.h"

namespace captive {

class ZSortingController;

class ZSortingObjectDynamic final : public engine::Component {
    ENGINE_COMPONENT(ZSortingObjectDynamic)
public:
    engine::Ref<ZSortingController> sorter;  // the scene's controller, found at start

    void Start() override;
    void Update() override;
};

}  // namespace captive
