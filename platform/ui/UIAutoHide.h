// UIAutoHide.h -- hides its object a while after it is shown (a banner, a notice), or when a button
// sends it "Hide"; fades through a UIGroup on the same object when there is one.
#pragma once

#include "platform/core/Object.h"

namespace engine {

class UIGroup;

class UIAutoHide : public Component {
    ENGINE_COMPONENT(UIAutoHide)
public:
    float showSeconds = 0;      // from being shown to the start of the fade out; 0: until told
    float fadeInSeconds = 0;
    float fadeOutSeconds = 0;
    bool unscaledTime = true;   // keeps its time while the game is paused

    // Starts the fade out (at once when there is none); the object is deactivated at its end,
    // so showing it again starts over.
    void Hide();
    bool hiding() const { return hiding_; }

    void OnEnable() override;
    void Update() override;
    bool ReceiveMessage(std::string_view method, const MessageArg& arg) override;
    void reflect(Reflector& r) override;

private:
    void SetAlpha(float a);
    float shown_ = 0;   // seconds since shown
    float fading_ = 0;  // seconds into the fade out
    bool hiding_ = false;
};

}  // namespace engine
