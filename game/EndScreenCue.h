// EndScreenCue.h -- brings an end scene's screen up on a beat of its shot (an animation event).
#pragma once

#include "platform/core/Object.h"

namespace captive {

// On the shot's camera, whose clip sends "ShowEndScreen" at the moment the shot has told its story
// (the gate open and the view outside, the helicopter over the wall, the view down the shaft): the
// text must not cover what the player came to see. The screen starts hidden; it fades in when the
// screen's own UIAutoHide says so. Traces "end_screen" {screen} with the end scene's type.
class EndScreenCue final : public engine::Component {
    ENGINE_COMPONENT(EndScreenCue)
public:
    engine::Ref<engine::GameObject> screen;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    // Hidden again whenever the shot starts, so the first frames show the picture alone.
    void OnEnable() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    void ShowEndScreen();
};

}  // namespace captive
