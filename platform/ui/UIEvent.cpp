// UIEvent.cpp -- persistent calls: scene-data handlers delivered as named messages.
#include "platform/ui/UIEvent.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

// Describes and delivers one scene-data handler of a widget event, as a message to its target
// object.
void UIPersistentCall::reflect(Reflector& r) {
    r.Field("target", target);
    r.Field("method", method);
    r.Field("arg", arg);
}

void UIPersistentCall::Invoke(const MessageArg& eventValue) const {
    GameObject* go = target.get();
    if (!go) {
        Log::Warning("UI event: the target of '" + method + "' is missing or destroyed");
        return;
    }
    // A monostate arg means none was set, so the event's value goes through; a set arg replaces
    // it.
    const MessageArg& a = std::holds_alternative<std::monostate>(arg) ? eventValue : arg;
    go->SendMessage(method, a, true);
}

}  // namespace engine
