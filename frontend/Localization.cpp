// Localization.cpp -- loads MV_Language.json into the kept text and turns keys into texts.
#include "frontend/Localization.h"

#include <cerrno>
#include <set>
#include <sstream>

#include "frontend/MessageBoxController.h"
#include "frontend/TextLocalization.h"
#include "game/PrefKeys.h"
#include "platform/core/App.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/web/WebRequest.h"

namespace captive {

namespace {

constexpr const char* kLoadFailedMessage = "Failed to load languages!! Try restarting game";
constexpr const char* kDownloadFailedMessage =
    "Error retriving language data!! Please check you connection and restart the game.";

// The last parse and the exact text it came from: a lookup parses again only when the kept text
// changed, so it behaves as a fresh parse without paying for one on every key.
struct ParsedDocument {
    std::string text;
    std::shared_ptr<const engine::Json> root;
};

ParsedDocument& Parsed() {
    static ParsedDocument d;
    return d;
}

bool ShowInMessageBox(const std::string& message, float seconds) {
    MessageBoxController* box = MessageBoxController::instance.get();
    if (!box) return false;
    box->ShowMessage(message, seconds);
    return true;
}

std::string LanguageFilePath() {
    std::string path = engine::App::dataPath();
    if (!path.empty() && path.back() != '/') path += '/';
    return path + Localization::kFileName;
}

}  // namespace

std::shared_ptr<const engine::Json> Localization::LanguageJSON() {
    ParsedDocument& d = Parsed();
    if (!d.root || d.text != jsonString) {
        std::string error;
        std::optional<engine::Json> root = engine::ParseJson(jsonString, &error, engine::DataLimits::Current().json());
        if (!root && !jsonString.empty())
            engine::Log::Warning("Localization: the language file is not JSON (" + error + "); no texts from it");
        d.root = std::make_shared<const engine::Json>(root ? std::move(*root) : engine::Json());
        d.text = jsonString;
    }
    return d.root;
}

std::string LocalizedText(std::string_view key, std::string_view english) {
    std::string text = Localization::GetText(engine::Prefs::GetString(PrefKeys::Language, ""), key);
    return text.empty() ? std::string(english) : text;
}

std::string Localization::GetText(std::string_view languageCode, std::string_view key) {
    std::shared_ptr<const engine::Json> root = LanguageJSON();
    if (!root->is_object()) return {};
    // A gap in the file shows the English fallback; the author hears of it once per
    // language and key (the texts are looked up every refresh).
    auto missing = [&](const char* why) {
        if (languageCode.empty() || key.empty()) return std::string();
        static std::set<std::string, std::less<>> warned;
        std::string id = std::string(languageCode) + "/" + std::string(key);
        if (warned.insert(id).second)
            engine::Log::Warning("Localization: " + LanguageFilePath() + ": " + id + " " + why + "; showing the fallback");
        return std::string();
    };
    auto lang = root->find(languageCode);
    if (lang == root->end()) return missing("has no such language");
    if (!lang->is_object()) return missing("is not an object of texts");
    auto text = lang->find(key);
    if (text == lang->end()) return missing("is missing");
    if (!text->is_string()) return missing("is not text");
    if (text->get_ref<const std::string&>().empty()) return missing("is empty");
    return text->get<std::string>();
}

void Localization::reflect(engine::Reflector& r) {
    r.Field("langAsset", langAsset);
    r.Field("webURL", webURL);
}

void Localization::Awake() {
    instance = this;
    if (jsonString.empty()) StartCoroutine(LoadLocalizedText([this](bool ok) { OnStartupLoad(ok); }));
    localizedItems.clear();
    for (TextLocalization* t : engine::FindObjectsOfType<TextLocalization>(true)) localizedItems.emplace_back(t);
}

void Localization::Start() {
    if (!jsonString.empty()) UpdateLanguage();
}

void Localization::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

bool Localization::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "UpdateLanguage") {
        UpdateLanguage();
        return true;
    }
    if (method == "GetLanguageData") {
        StartCoroutine(GetLanguageData());
        return true;
    }
    return false;
}

void Localization::UpdateLanguage() {
    // An index past the authored list still refreshes the texts, in the widgets' own fonts.
    const LanguageInfo* info = langAsset.At(engine::Prefs::GetInt(PrefKeys::LanguageIndex, 0));
    const std::string font = info ? info->languageFont : std::string();
    for (auto& item : localizedItems)
        if (TextLocalization* t = item.get()) t->UpdateText(font);
}

void Localization::OnStartupLoad(bool success) {
    if (success) {
        // A web read can finish after the menu's first refresh; show its texts without waiting
        // for the next language change. (A folder read finishes before any widget is collected.)
        if (!localizedItems.empty()) UpdateLanguage();
        return;
    }
    engine::Log::Warning("Localization: no language texts from " + LanguageFilePath());
    // The box may sit on an object that comes to life after this one in the same scene.
    if (!ShowInMessageBox(kLoadFailedMessage, 3)) StartCoroutine(ShowFailureWhenBoxExists());
}

engine::Sequence Localization::ShowFailureWhenBoxExists() {
    co_await engine::NextFrame();
    if (!ShowInMessageBox(kLoadFailedMessage, 3))
        engine::Log::Warning(std::string("Localization: no message box to show \"") + kLoadFailedMessage + "\"");
}

engine::Sequence Localization::LoadLocalizedText(std::function<void(bool)> success) {
    const std::string path = LanguageFilePath();
    if (path.find("://") == std::string::npos) {
        // An ordinary folder: read at once, blocking this frame.
        std::string text, error;
        // A missing file is reported by the caller; only a refused one needs its own reason.
        if (!engine::ReadTextFile(path, engine::DataLimits::Current().maxFileBytes, text, error) && errno != ENOENT)
            engine::Log::Warning("Localization: cannot read " + path + ": " + error);
        jsonString = text;
        if (success) success(!text.empty());
        co_return;
    }
    // The engine's request time limit applies, so a read that never answers still ends as a failure.
    auto request = engine::WebRequest::Get(path);
    request->Send();
    while (!request->isDone()) co_await engine::NextFrame();
    // An error answer's body is not the language file.
    const bool ok = !request->networkError() && !request->httpError() && !request->text().empty();
    if (!ok) engine::Log::Warning("Localization: reading " + path + " failed: " + request->error());
    if (ok) jsonString = request->text();
    if (success) success(ok);
}

engine::Sequence Localization::GetLanguageData() {
    auto request = engine::WebRequest::Get(webURL);
    co_await request->Send();
    if (request->networkError() || request->httpError()) {
        engine::Log::Warning("Localization: downloading the language file from " + webURL +
                             " failed: " + request->error());
        if (!ShowInMessageBox(kDownloadFailedMessage, 3))
            engine::Log::Warning(std::string("Localization: no message box to show \"") + kDownloadFailedMessage + "\"");
        jsonString.clear();
        co_return;
    }
    jsonString = request->text();
    engine::Log::Info("Success");
    UpdateLanguage();
}

}  // namespace captive
