// Option.cpp -- the group repairs itself when enabled, so a scene may list any start state.
#include "kit/ui/Option.h"

#include "platform/ui/UIGraphic.h"

namespace captive {

// Keeps one choice on within a group by writing the isOn flags of the listed members directly. A
// press or message goes through Select, which switches the others off at once. Update catches a
// flag set elsewhere by comparing it with last frame's value, then shows the state as opacity.
void Option::reflect(engine::Reflector& r) {
    r.Field("AllOptions", AllOptions);
    r.Field("graphic", graphic);
    r.Field("isOn", isOn);
    r.Field("OnSelect", OnSelect.persistentCalls);
}

int Option::selectedOptionIndex() const {
    for (size_t i = 0; i < AllOptions.size(); ++i)
        if (AllOptions[i] && AllOptions[i]->isOn) return static_cast<int>(i);
    return 0;
}

void Option::TurnOthersOff() {
    for (auto& o : AllOptions)
        if (o && o.get() != this) o->isOn = false;
}

void Option::Select() {
    isOn = true;
    TurnOthersOff();
}

void Option::Press() {
    Select();
    OnSelect.Invoke();
}

void Option::OnEnable() {
    if (AllOptions.empty()) return;
    int on = 0;
    for (auto& o : AllOptions)
        if (o && o->isOn) ++on;
    // Exactly one on is left alone. With none or several, the first non-null member wins: off, on,
    // on becomes on, off, off.
    if (on == 1) return;
    bool first = true;
    for (auto& o : AllOptions) {
        if (!o) continue;
        o->isOn = first;
        first = false;
    }
}

void Option::Start() { oldVal = isOn; }

void Option::Update() {
    if (isOn != oldVal && isOn) TurnOthersOff();
    oldVal = isOn;
    if (engine::UIGraphic* g = graphic.get()) {
        engine::Color c = g->color();
        c.a = isOn ? 1.0f : 0.0f;
        g->SetColor(c);
    }
}

bool Option::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "Select") Select();
    else if (method == "Press") Press();
    else return false;
    return true;
}

}  // namespace captive
