// LerpControlledBob.h -- the landing dip: Offset() ramps up to BobAmount and back over two
// BobDuration halves while DoBobCycle() runs; the camera subtracts it from its height.
#pragma once

#include "platform/core/Sequence.h"

namespace engine {

class Reflector;

class LerpControlledBob {
public:
    float BobDuration = 0.2f;
    float BobAmount = 0.1f;

    float Offset() const { return offset_; }
    // Start with component.StartCoroutine(bob.DoBobCycle()); this object must outlive it (keep
    // it a member of the component that starts it).
    Sequence DoBobCycle();

    void reflect(Reflector& r);

private:
    float offset_ = 0;
};

}  // namespace engine
