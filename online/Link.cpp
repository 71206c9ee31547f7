// Link.cpp -- opens a control's address with the system.
#include "online/Link.h"

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace captive {

// Turns a control's address into the one to open and passes that to the system. After the prefix
// the rest of the text is a settings key, so "setting:help" looks up "help"; other text is
// returned as it is. The message must carry a std::string: another argument only logs a warning,
// yet the message still counts as handled.
std::string Link::Resolve(std::string_view address) {
    if (address.starts_with(kSettingPrefix)) return engine::Settings::GetString(address.substr(kSettingPrefix.size()));
    return std::string(address);
}

void Link::onClick_OpenLink(const std::string& url) { engine::App::OpenURL(Resolve(url)); }

bool Link::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method != "onClick_OpenLink") return false;
    if (auto* s = std::get_if<std::string>(&arg)) onClick_OpenLink(*s);
    else engine::Log::Warning("Link: onClick_OpenLink needs the address as its argument");
    return true;
}

}  // namespace captive
