// AnimTestWorld.h -- a headless engine with the animation phase and a message recorder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationAssets.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace animtest {

// Records every named message with the frame it arrived in.
class MessageRecorder final : public engine::Component {
    ENGINE_COMPONENT(MessageRecorder)
public:
    struct Call {
        std::string method;
        engine::MessageArg arg;
        int frame;
    };
    std::vector<Call> calls;
    int frame = 0;  // set by the fixture before each step
    // Takes every method name and reports it as handled, so a test sees unexpected messages as
    // well as those it looks for.
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override {
        calls.push_back({std::string(method), arg, frame});
        return true;
    }
    int Count(std::string_view method) const {
        int n = 0;
        for (auto& c : calls) n += c.method == method;
        return n;
    }
    // Frames come in order of arrival, and a frame appears once per message, so two calls in one
    // frame give it twice.
    std::vector<int> Frames(std::string_view method) const {
        std::vector<int> f;
        for (auto& c : calls)
            if (c.method == method) f.push_back(c.frame);
        return f;
    }
};

class AnimWorld : public ::testing::Test {
protected:
    // 1/8 s is exact in binary, so event frames can be predicted without rounding slack.
    static constexpr float kDt = 0.125f;
    // Must be declared before anim, whose initializer already uses it.
    engine::Engine engine{engine::EngineConfig{.headless = true}};
    engine::AnimationSystem* anim = engine.AddSystem(std::make_unique<engine::AnimationSystem>());
    int frame = 0;

    // The asset store and the log counts are shared by all tests, so both start out empty here. A
    // derived fixture that overrides SetUp has to call this one first.
    void SetUp() override {
        engine.scenes().NewScene("anim");
        engine::AnimationAssets::Clear();
        engine::Log::ResetCounts();
    }
    void TearDown() override { engine::AnimationAssets::Clear(); }

    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            // The number is handed out before the step, so messages sent in the first step are
            // recorded as frame 1.
            for (auto* r : recorders) r->frame = frame;
            engine.Step(dt);
        }
    }
    // Use this rather than AddComponent alone: a recorder that is not in the list keeps frame 0
    // for all its calls. The pointers are never removed, so the object must outlive the last call
    // of Frames.
    MessageRecorder* Recorder(engine::GameObject* go) {
        auto* r = go->AddComponent<MessageRecorder>();
        recorders.push_back(r);
        return r;
    }
    std::vector<MessageRecorder*> recorders;
};

inline engine::TrackKey VecKey(float t, engine::Vec3 v) {
    engine::TrackKey k;
    k.time = t;
    k.value = v;
    return k;
}

// The argument is given as text; "1" reaches the receiver as the int 1.
inline engine::ClipEvent Event(float t, std::string fn, std::string arg = {}) {
    engine::ClipEvent e;
    e.time = t;
    e.function = std::move(fn);
    e.arg = std::move(arg);
    return e;
}

}  // namespace animtest
