// AnimationEvent.cpp -- an animation event "anim_CustomEvent" with an index argument lands here.
#include "kit/ui/AnimationEvent.h"

namespace captive {

namespace {
// Turns a numbered message into a call on one entry of a list of events. The list is read and
// written through reflect, where a small record exposes each event's persistent calls as one array
// element; ReceiveMessage takes the index from the argument and anim_CustomEvent checks its range.
struct EventRecord {
    MyEvent* e;
    void reflect(engine::Reflector& r) { r.Field("calls", e->persistentCalls); }
};
}  // namespace

void AnimationEvent::reflect(engine::Reflector& r) {
    size_t n = customEvents.size();
    if (!r.BeginArray("customEvents", n)) return;
    // The resize comes before the loop because each record points into the vector.
    customEvents.resize(n);
    for (size_t i = 0; i < n; ++i) {
        r.BeginElement(i);
        EventRecord rec{&customEvents[i]};
        r.Field(engine::Reflector::kElement, rec);
        r.EndElement();
    }
    r.EndArray();
}

void AnimationEvent::anim_CustomEvent(int eventIndex) {
    if (eventIndex < 0 || eventIndex >= static_cast<int>(customEvents.size())) return;
    customEvents[static_cast<size_t>(eventIndex)].Invoke();
}

bool AnimationEvent::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method != "anim_CustomEvent") return false;
    // A float is cut toward zero, so 2.9 raises event 2.
    if (auto* i = std::get_if<int>(&arg)) anim_CustomEvent(*i);
    else if (auto* f = std::get_if<float>(&arg)) anim_CustomEvent(static_cast<int>(*f));
    return true;
}

}  // namespace captive
