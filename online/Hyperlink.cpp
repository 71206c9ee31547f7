// Hyperlink.cpp -- the click handler on the object's own button.
#include "online/Hyperlink.h"

#include "online/Link.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIButton.h"

namespace captive {

// Start hooks the button's click to OpenLink, which resolves the stored address at the moment of
// the click and hands it to the system. The OpenLink message takes the same path without needing a
// button.
void Hyperlink::reflect(engine::Reflector& r) { r.Field("Url", Url); }

void Hyperlink::Start() {
    engine::UIButton* button = GetComponent<engine::UIButton>();
    if (!button) {
        engine::Log::Warning("Hyperlink on " + name() + ": the object has no button");
        return;
    }
    // The listener keeps a Ref and asks it at each click, so a click that comes when the Ref
    // yields null does nothing.
    button->onClick.AddListener([self = engine::Ref<Hyperlink>(this)] {
        if (Hyperlink* h = self.get()) h->OpenLink();
    });
}

void Hyperlink::OpenLink() {
    const std::string address = Link::Resolve(Url);
    if (address.empty()) {
        engine::Log::Error("Url is empty");
        return;
    }
    engine::App::OpenURL(address);
}

bool Hyperlink::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "OpenLink") return false;
    OpenLink();
    return true;
}

}  // namespace captive
