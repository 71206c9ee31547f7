// FeedbackManager.cpp -- the three ways a player's feedback leaves the game, and the result box.
#include "online/FeedbackManager.h"

#include <ctime>

#include "frontend/Localization.h"
#include "online/OnlineSettings.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Settings.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIText.h"
#include "platform/web/WebRequest.h"

namespace captive {

namespace {

// A click on the submit button leads to Submit, which picks a route by the option field: a mail
// link, a form link or a form post. Both links go through OpenLink to the platform. The post runs
// as a coroutine that waits for its request and reports the outcome through ShowFeedBackMessage,
// which shows the result box for a fixed time in a sequence of its own. ReceiveMessage reaches
// Submit and the box by name, without the button.
constexpr float kMessageSeconds = 2;
// What an empty input field shows: only its end character, U+200B.
constexpr std::string_view kEndCharacter = "\xE2\x80\x8B";

// Counts the bytes that are not continuation bytes. The end character alone is three bytes but one
// code point, so a byte count could not tell an empty field from a short text.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}


}  // namespace

void FeedbackManager::reflect(engine::Reflector& r) {
    r.Field("txtData", txtData);
    r.Field("inputField", inputField);
    r.Field("btnSubmit", btnSubmit);
    r.Field("option", option);
    r.Field("feedBackResultBox", feedBackResultBox);
    r.Field("feedBackResultText", feedBackResultText);
}

void FeedbackManager::Start() {
    engine::UIButton* button = btnSubmit.get();
    if (!button) {
        engine::Log::Warning("FeedbackManager: no submit button (btnSubmit)");
        return;
    }
    // The listener holds a Ref instead of a bare this, so a click after the manager is destroyed
    // does nothing.
    button->onClick.AddListener([self = engine::Ref<FeedbackManager>(this)] {
        if (FeedbackManager* m = self.get()) m->Submit();
    });
}

std::string FeedbackManager::TypedText() const {
    std::string text = txtData ? txtData->text() : std::string();
    // The size test comes first because the subtraction would wrap around for a text under three
    // bytes. "Hi" plus the mark is 5 bytes and is cut to 2.
    if (text.size() >= kEndCharacter.size() && text.compare(text.size() - kEndCharacter.size(), kEndCharacter.size(), kEndCharacter) == 0)
        text.resize(text.size() - kEndCharacter.size());
    return text;
}

void FeedbackManager::Submit() {
    // A value that matches no route falls to default and does nothing.
    switch (static_cast<CollectionOption>(option)) {
        case CollectionOption::openEmailClient: OpenEmailClient(TypedText()); break;
        case CollectionOption::openGFormLink: OpenGFormLink(); break;
        // The record is built before the coroutine starts, so it carries the text and time of the
        // submit.
        case CollectionOption::sendGFormData: StartCoroutine(SendGFormData(FormRecord(TypedText()))); break;
        default: break;
    }
}

std::string FeedbackManager::EmailLink(const std::string& feedback) {
    // Only the feedback is encoded: an & or # typed by the player would otherwise end the body
    // early.
    return "mailto:" + engine::Settings::GetString(OnlineSettings::FeedbackEmail) + "?subject=" + "Feedback" + "&body=" + "<" +
           engine::WebRequest::PercentEncode(feedback) + ">";
}

void FeedbackManager::OpenEmailClient(const std::string& feedback) {
    engine::Log::Info("Opening EmailClient...");
    OpenLink(EmailLink(feedback));
}

void FeedbackManager::OpenGFormLink() {
    engine::Log::Info("Opening GFormLink...");
    OpenLink(engine::Settings::GetString(OnlineSettings::FeedbackViewUrl));
}

void FeedbackManager::OpenLink(std::string link) {
    engine::Log::Info("Opening Link...");
    // Only spaces are replaced, so escapes already made by EmailLink are not encoded twice. The
    // search resumes 3 further on, just after the inserted "%20".
    for (size_t at = link.find(' '); at != std::string::npos; at = link.find(' ', at + 3)) link.replace(at, 1, "%20");
    engine::App::OpenURL(link);
}

std::string FeedbackManager::FormRecord(const std::string& feedback) {
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, the buffer keeps its empty start value and the record simply ends
    // without a time.
    if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%m/%d/%Y %H:%M:%S", &local);
    return feedback + " | Device :" + engine::App::deviceModel() + " | Sent on : " + when;
}

engine::Sequence FeedbackManager::SendGFormData(std::string dataContainer) {
    engine::Log::Info("Sending GFormData...");
    // An empty field shows one character, its end mark: two is the first typed one.
    if (CodePoints(txtData ? txtData->text() : std::string()) < 2) {
        // This path sends no request; the hint appears one frame later.
        co_await engine::NextFrame{};
        ShowFeedBackMessage(LocalizedText("FeedbackEmpty", "Empty Field! Please type something!"));
        co_return;
    }
    auto request = engine::WebRequest::PostForm(engine::Settings::GetString(OnlineSettings::FeedbackFormUrl),
                                                {{kGFormEntryID, dataContainer}});
    co_await request->Send();
    // Connection trouble is told apart from an error answer by the server, so the player knows
    // whether checking the network can help.
    if (request->networkError()) {
        ShowFeedBackMessage(LocalizedText("FeedbackNoNetwork", "Message not Sent! Please check your network"));
    } else if (request->httpError()) {
        ShowFeedBackMessage(LocalizedText("FeedbackServerError", "Internal Problem. Message Not Sent"));
    } else {
        ShowFeedBackMessage(LocalizedText("FeedbackSent", "Message Sent! Thanks for your feedback"));
        // Cleared only on success; after a failure the typed text stays for another try.
        if (engine::UIInputField* field = inputField.get()) field->SetText("");
    }
}

void FeedbackManager::ShowFeedBackMessage(const std::string& message) { StartCoroutine(MessageSequence(message)); }

// The message is a copy, as the caller's string may be gone once the sequence waits.
engine::Sequence FeedbackManager::MessageSequence(std::string message) {
    if (engine::GameObject* box = feedBackResultBox.get()) box->SetActive(true);
    if (engine::UIText* t = feedBackResultText.get()) t->SetText(message);
    co_await engine::WaitSeconds(kMessageSeconds);
    // The box is looked up afresh, since it may have been destroyed during the wait.
    if (engine::GameObject* box = feedBackResultBox.get()) box->SetActive(false);
}

bool FeedbackManager::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "Submit") Submit();
    else if (method == "ShowFeedBackMessage") {
        // The name alone decides the result: with an argument that is not a string nothing is
        // shown, yet the call still returns true.
        if (auto* s = std::get_if<std::string>(&arg)) ShowFeedBackMessage(*s);
    } else return false;
    return true;
}

}  // namespace captive
