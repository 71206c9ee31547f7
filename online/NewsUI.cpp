// NewsUI.cpp -- fills the entry's texts; its button opens the entry's web link.
#include "online/NewsUI.h"

#include <algorithm>
#include <cctype>

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIText.h"

namespace captive {

namespace {

// Holds one news entry's texts and link, and opens the link on request. SetNewsInfo stores the
// values and copies the three texts to their widgets; the link is only kept. onClick_OpenUrl,
// called directly or by message, later passes it through this prefix test before handing it to the
// platform.
bool IsWebAddress(const std::string& url) {
    auto starts = [&](std::string_view prefix) {
        return url.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return starts("http://") || starts("https://");
}

void Put(const engine::Ref<engine::UIText>& widget, const std::string& text) {
    if (engine::UIText* t = widget.get()) t->SetText(text);
}

}  // namespace

void NewsUI::reflect(engine::Reflector& r) {
    r.Field("headingTxt", headingTxt);
    r.Field("descriptionTxt", descriptionTxt);
    r.Field("dateTxt", dateTxt);
    r.Field("heading", heading);
    r.Field("description", description);
    r.Field("date", date);
    r.Field("url", url);
}

void NewsUI::SetNewsInfo(std::string _heading, std::string _description, std::string _date, std::string _url) {
    heading = std::move(_heading);
    description = std::move(_description);
    date = std::move(_date);
    url = std::move(_url);
    // The widgets are filled from the fields, since the parameters have been moved from.
    Put(headingTxt, heading);
    Put(descriptionTxt, description);
    Put(dateTxt, date);
}

void NewsUI::onClick_OpenUrl() {
    if (url.empty()) return;
    if (!IsWebAddress(url)) {
        engine::Log::Warning("NewsUI: not opening a news link that is not http or https");
        return;
    }
    engine::App::OpenURL(url);
}

bool NewsUI::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "onClick_OpenUrl") return false;
    onClick_OpenUrl();
    return true;
}

}  // namespace captive
