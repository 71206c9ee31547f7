// keypadButton.cpp -- a key's click; its value is read by the code lock's key entry.
#include "interaction/keypadButton.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"

namespace captive {

void keypadButton::reflect(engine::Reflector& r) { r.Field("btnValue", btnValue); }

void keypadButton::Start() { source = GetComponent<engine::AudioSource>(); }

bool keypadButton::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "PressSound") return false;
    PressSound();
    return true;
}

void keypadButton::PressSound() {
    // A key without a source stays silent: the press itself still counts.
    if (source) source->Play();
}

}  // namespace captive
