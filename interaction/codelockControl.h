// codelockControl.h -- the four-digit code lock on the object named "CodeLock", fed by the keypad keys.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class LockInteraction;

class codelockControl final : public engine::Component {
    ENGINE_COMPONENT(codelockControl)
public:
    // Typed digits in typing order; 0 is an empty position.
    int a = 0, b = 0, c = 0, d = 0;
    int codeA = 0, codeB = 0, codeC = 0, codeD = 0;
    engine::AudioClipPtr correctPass;
    engine::AudioClipPtr wrongPass;
    engine::Ref<engine::AudioSource> source;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // One press of `key` (an object tagged "KeypadBtn"): finds "CodeLock" by name, clicks the key
    // and enters its value. False (and a warning) when the scene lacks the lock or the key's button.
    static bool KeyEntry(engine::GameObject& key);
    // Steps 4 and 5 of a key press with value v, on this lock.
    void EnterValue(int v);
    void openLock();
    void resetLock();
    // "a b c d" in decimal without separators: "0000", "3000", a stored confirm key as "10".
    std::string TypedDigits() const;

    static constexpr int kConfirmValue = 10;
};

}  // namespace captive
