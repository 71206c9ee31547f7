// NewsManager.cpp -- the check schedule, the request and the seen-codes test behind the badge.
#include "online/NewsManager.h"

#include "game/PrefKeys.h"
#include "online/NewsDocument.h"
#include "online/OnlineSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/core/Settings.h"
#include "platform/web/WebRequest.h"

namespace captive {

namespace {

// Clears the in-flight flag on every way out of the check, a stopped sequence included.
struct InFlight {
    std::shared_ptr<bool> flag;
    explicit InFlight(std::shared_ptr<bool> f) : flag(std::move(f)) { *flag = true; }
    ~InFlight() { *flag = false; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

}  // namespace

void NewsManager::reflect(engine::Reflector& r) {
    r.Field("_newsUrl", _newsUrl);
    r.Field("newNewsIcon", newNewsIcon);
}

std::string NewsManager::NewsURL() const {
    std::string url = _newsUrl.empty() ? engine::Settings::GetString(OnlineSettings::NewsUrl) : _newsUrl;
    // The service answers in the player's language; the body stays the empty form.
    const std::string lang = engine::Prefs::GetString(PrefKeys::Language);
    if (!url.empty() && !lang.empty() && lang.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos)
        url += (url.find('?') == std::string::npos ? "?lang=" : "&lang=") + lang;
    return url;
}

std::string NewsManager::newsFilePath() { return NewsSeenFile::Path(); }

void NewsManager::Start() {
    if (!NewsSeenFile::Exists()) NewsSeenFile::Write("");
    StartCoroutine(Schedule());
}

engine::Sequence NewsManager::Schedule() {
    co_await engine::WaitSeconds(kFirstCheckSeconds);
    for (;;) {
        CheckNews();
        co_await engine::WaitSeconds(kCheckIntervalSeconds);
    }
}

void NewsManager::CheckNews() {
    if (*inFlight_) return;
    StartCoroutine(CheckSequence());
}

engine::Sequence NewsManager::CheckSequence() {
    InFlight guard(inFlight_);
    auto request = engine::WebRequest::PostForm(NewsURL(), {});
    co_await request->Send();
    if (request->networkError() || request->httpError()) co_return;
    const auto entries = NewsDocument::Parse(request->text());
    if (!entries) co_return;
    std::string seen;
    if (!NewsSeenFile::Read(seen)) co_return;
    for (const NewsEntry& e : *entries) {
        if (!e.code) co_return;  // the badge keeps what the loop last set
        if (!NewsDocument::IsSeen(seen, *e.code)) {
            SetBadge(true);
            break;
        }
        SetBadge(false);
    }
}

void NewsManager::SetBadge(bool shown) {
    if (engine::GameObject* icon = newNewsIcon.get()) icon->SetActive(shown);
}

bool NewsManager::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "CheckNews") return false;
    CheckNews();
    return true;
}

}  // namespace captive
