// ZSortingObject.h -- a flat sprite whose depth the ZSortingController sets once at start.
#pragma once

#include "platform/core/Reflect.h"

namespace captive {

class ZSortingObject : public engine::Component {
    ENGINE_COMPONENT(ZSortingObject)
public:
    void SetZSortingOrder(engine::Vec3 sortedPos) { transform().SetPosition(sortedPos); }
    bool wantsUpdates() const override { return false; }
};

}  // namespace captive
