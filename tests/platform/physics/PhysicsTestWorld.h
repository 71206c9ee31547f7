// PhysicsTestWorld.h -- a headless engine with the physics system, object builders and an event recorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace phystest {

using namespace engine;

// Counts the physics events its object receives.
class Recorder final : public Component {
    // Handlers store plain data and the name strings, so a test can still compare them after the
    // other object is gone.
    ENGINE_COMPONENT(Recorder)
public:
    int enters = 0, exits = 0, collisions = 0;
    // Enters and exits share one list, so a test can check their order as well as their number. A
    // box that passes through "Zone" leaves "+Zone" and then "-Zone".
    std::vector<std::string> others;  // names of the other objects, "+name" enter, "-name" exit
    Collision lastCollision{};
    Vec3 lastNormal{};
    std::string lastCollisionWith;

    // The counters change in the physics callbacks alone, so there is no work to do per frame.
    bool wantsUpdates() const override { return false; }
    void OnTriggerEnter(Collider& c) override {
        ++enters;
        others.push_back("+" + c.gameObject().name);
    }
    void OnTriggerExit(Collider& c) override {
        ++exits;
        others.push_back("-" + c.gameObject().name);
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        lastNormal = c.normal;
        lastCollisionWith = c.gameObject().name;
        lastCollision = c;
    }
};

// Each test gets its own engine, physics system and scene, so no object or event carries over from
// one test to the next.
class PhysicsWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 50.0f;  // one fixed step a frame

    void SetUp() override {
        // The frame time equals the fixed step, so a frame has no remainder to carry and
        // Frames(50) covers one simulated second.
        engine_ = std::make_unique<Engine>(EngineConfig{.headless = true, .headlessFrameTime = kDt});
        // The engine takes ownership of the system. The raw pointer kept here must not be used
        // after TearDown resets the engine.
        physics_ = engine_->AddSystem(std::make_unique<PhysicsSystem>());
        engine_->scenes().NewScene("physics");
    }
    void TearDown() override { engine_.reset(); }

    GameObject* Object(const std::string& name, Vec3 at, int layer = 0) {
        GameObject* go = CreateGameObject(name);
        go->transform().SetPosition(at);
        go->SetLayer(layer);
        return go;
    }
    // The size is the full edge length, so a default box at y = 0.5 spans y from 0 to 1.
    BoxCollider* Box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, bool trigger = false, int layer = 0) {
        GameObject* go = Object(name, at, layer);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        // Field edits after the collider joined the world are picked up on the next sync.
        Physics::SyncTransforms();
        return b;
    }
    Rigidbody* Body(GameObject* go, bool kinematic, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetKinematic(kinematic);
        rb->SetUseGravity(gravity);
        return rb;
    }
    // Callbacks and simulated motion happen inside these steps, so call this between setting up
    // objects and reading a Recorder.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(kDt);
    }
    static size_t Warnings() { return Log::Count(LogLevel::Warning); }
    static std::string HitName(Vec3 from, Vec3 dir, float dist = 100, int mask = Physics::DefaultRaycastLayers,
                               TriggerQuery q = TriggerQuery::Collide) {
        RaycastHit hit;
        if (!Physics::Raycast(from, dir, hit, dist, mask, q)) return "";
        // A miss has returned before the hit is read. A hit without an object gives "?" here
        // instead of dereferencing null.
        return hit.gameObject() ? hit.gameObject()->name : "?";
    }

    std::unique_ptr<Engine> engine_;
    PhysicsSystem* physics_ = nullptr;
};

}  // namespace phystest
