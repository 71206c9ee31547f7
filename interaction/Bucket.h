// Bucket.h -- the bucket item (object "Bucket"): filled at the tap, emptied into the well.
#pragma once

#include "platform/core/Object.h"

namespace captive {

class Bucket final : public engine::Component {
    ENGINE_COMPONENT(Bucket)
public:
    engine::Ref<engine::GameObject> water;
    bool Filled = false;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
};

}  // namespace captive
