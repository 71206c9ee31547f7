// ButtonUtils.h -- switches a button on and off, with a filled image mirroring the state.
#pragma once

#include "platform/core/Reflect.h"

namespace engine {
class UIButton;
class UIImage;
}  // namespace engine

namespace captive {

class ButtonUtils final : public engine::Component {
    ENGINE_COMPONENT(ButtonUtils)
public:
    engine::Ref<engine::UIButton> btn;
    engine::Ref<engine::UIImage> img;
    bool autoAssignFunction = true;  // add btnClick to the button's handlers at start

    void EnableBtn();   // pressable, fill 1
    void DisableBtn();  // not pressable, fill 0
    // Disables the button while `busy` holds and enables it after (a request in flight).
    void SetBusy(bool busy) { busy ? DisableBtn() : EnableBtn(); }
    void btnClick() {}

    void Start() override;
    void OnDestroy() override;
    void reflect(engine::Reflector& r) override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

private:
    int listener_ = 0;
};

}  // namespace captive
