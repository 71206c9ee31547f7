// LerpControlledBob.cpp -- the landing dip as a timed sequence.
#include "platform/fps/LerpControlledBob.h"

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace engine {

// Ramps the offset up to BobAmount and back down, one step per frame; with the defaults it passes
// 0.05 at 0.1 s.
Sequence LerpControlledBob::DoBobCycle() {
    const float duration = BobDuration > 0 ? BobDuration : 0.0f;
    float t = 0;
    while (t < duration) {
        offset_ = Lerp(0.0f, BobAmount, t / duration);
        t += Time::deltaTime();
        co_await NextFrame();
    }
    t = 0;
    while (t < duration) {
        offset_ = Lerp(BobAmount, 0.0f, t / duration);
        t += Time::deltaTime();
        co_await NextFrame();
    }
    // Both loops stop once t reaches the duration, so the last ramp value is still short of 0;
    // this finishes exactly at rest.
    offset_ = 0;
}

void LerpControlledBob::reflect(Reflector& r) {
    r.Field("BobDuration", BobDuration);
    r.Field("BobAmount", BobAmount);
}

}  // namespace engine
