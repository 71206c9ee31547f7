// Recorder.h -- a test component that writes every lifecycle call into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace testing_core {

// Records lifecycle calls in one shared journal as "label.Call", so a test can compare their order
// across several objects. The journal is a static inside an inline function, so all files
// including this header use the same one, and entries stay until a test clears them.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
    ENGINE_COMPONENT(Recorder)
public:
    std::string label = "r";
    int count = 0;
    float speed = 1.0f;
    bool flag = false;
    engine::Vec3 offset{};
    engine::Color tint{};
    std::vector<int> numbers;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Recorder> peer;
    engine::Ref<engine::Transform> anchor;

    // updates and logUpdates are left out, so code working through reflection does not see them.
    void reflect(engine::Reflector& r) override {
        r.Field("label", label);
        r.Field("count", count);
        r.Field("speed", speed);
        r.Field("flag", flag);
        r.Field("offset", offset);
        r.Field("tint", tint);
        r.Field("numbers", numbers);
        r.Field("target", target);
        r.Field("peer", peer);
        r.Field("anchor", anchor);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        // Counted even when not journalled, so long runs need not flood the journal.
        ++updates;
        if (logUpdates) Log("Update");
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

    int updates = 0;
    bool logUpdates = false;

private:
    // The label is read at the time of the call: one set after Awake leaves "r.Awake" behind.
    void Log(const char* what) { Journal().push_back(label + "." + what); }
};

inline void RegisterTestComponents() { engine::ComponentRegistry::Get().Add<Recorder>(); }

}  // namespace testing_core
