// ParticleSystem.h -- a simple emitter (running water, sparks): Play/Stop, and points that leave the object and fall.
//
// The simulation runs in Update (scaled time); the points are kept in world space so a renderer
// or a debug overlay can draw them. Emission lasts `duration` seconds unless `loop` is set.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class ParticleSystem final : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    float duration = 5;          // seconds of emission per Play
    bool loop = false;
    bool playOnAwake = false;    // starts whenever enabled
    float emissionRate = 20;     // particles per second
    float startLifetime = 1;     // seconds each particle lives
    Vec3 startVelocity{0, -2, 0};  // world units per second, in the object's space
    int maxParticles = 200;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };

    void reflect(Reflector& r) override;
    void OnEnable() override;
    void Update() override;

    void Play();
    // Stops emitting; the living particles run out their lifetime.
    void Stop();
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float time_ = 0;
    float toEmit_ = 0;
};

}  // namespace engine
