// ParticleSystem.cpp -- emission and the points' motion under gravity.
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace engine {

// Moves and ages the living particles on each Update, then emits new ones while emission is on.
// Play and Stop only switch emission, so particles already in flight carry on through either.
// Fractions of a particle are carried between frames in toEmit_.
void ParticleSystem::reflect(Reflector& r) {
    r.Field("duration", duration);
    r.Field("loop", loop);
    r.Field("playOnAwake", playOnAwake);
    r.Field("emissionRate", emissionRate);
    r.Field("startLifetime", startLifetime);
    r.Field("startVelocity", startVelocity);
    r.Field("maxParticles", maxParticles);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    emitting_ = true;
    time_ = 0;
    toEmit_ = 0;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    const Vec3 gravity{0, -9.81f, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is stepped before position, so a frame's gravity already affects that frame's
        // move.
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [this](const Particle& p) { return p.age >= startLifetime; }),
                     particles_.end());
    if (!emitting_) return;
    time_ += dt;
    if (!loop && time_ >= duration) {
        emitting_ = false;
        return;
    }
    toEmit_ += emissionRate * dt;
    const Transform& t = transform();
    // At 20 per second and 0.016 s frames, toEmit_ grows by 0.32, so the fourth frame reaches
    // 1.28, emits one and keeps 0.28.
    while (toEmit_ >= 1 && static_cast<int>(particles_.size()) < maxParticles) {
        particles_.push_back({t.position(), t.TransformDirection(startVelocity), 0});
        toEmit_ -= 1;
    }
    // Capping the backlog prevents a burst once a full system has room again.
    toEmit_ = std::min(toEmit_, 1.0f);
}

}  // namespace engine
