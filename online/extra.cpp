// extra.cpp -- the alert request: the token and type as a form, the answer only logged.
#include "online/extra.h"

#include "online/OnlineSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/web/WebRequest.h"

namespace captive {

namespace {
// Enough of the answer to read in a log line; the game does nothing else with it.
constexpr size_t kLoggedAnswerChars = 400;
}  // namespace

void extra::Start() { StartCoroutine(Upload()); }

engine::Sequence extra::Upload() {
    std::string server = engine::Settings::GetString(OnlineSettings::AlertServer);
    while (!server.empty() && server.back() == '/') server.pop_back();
    auto request = engine::WebRequest::PostFormOrdered(
        server + kAlertPath, {{"a", engine::Settings::GetString(OnlineSettings::AlertToken)}, {"type", "-1"}});
    co_await request->Send();
    // A player without a network is normal here, and nothing depends on the answer: info lines.
    if (request->networkError() || request->httpError()) {
        engine::Log::Info("extra: alert request failed: " + request->error());
        co_return;
    }
    std::string answer = request->text();
    if (answer.size() > kLoggedAnswerChars) answer = answer.substr(0, kLoggedAnswerChars) + "...";
    engine::Log::Info("extra: " + answer);
}

}  // namespace captive
