// NewsPanel.cpp -- the setup sequence: request, error texts, entries, and marking them as seen.
#include "online/NewsPanel.h"

#include "frontend/Localization.h"
#include "online/NewsDocument.h"
#include "online/NewsManager.h"
#include "online/NewsUI.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIText.h"
#include "platform/web/WebRequest.h"

namespace captive {

namespace {

// Fills the news screen each time it is enabled: OnEnable clears the old entries, turns the
// loading indicator on and starts SetupSequence, which posts to the address NewsManager gives,
// waits for the answer and builds one copy of the entry template per item. A failed request or a
// maintenance notice ends in ShowError instead. newsBoxes holds the copies so that ClearNews can
// destroy them. New codes go into the seen-codes file, the same one NewsManager's check reads for
// its badge.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

}  // namespace

void NewsPanel::reflect(engine::Reflector& r) {
    r.Field("newsUI_Prefab", newsUI_Prefab);
    r.Field("newUI_Parent", newUI_Parent);
    r.Field("errorTxt", errorTxt);
    r.Field("loadingObj", loadingObj);
    r.Field("newsManager", newsManager);
}

void NewsPanel::Awake() { newsManager = engine::FindObjectOfType<NewsManager>(true); }

void NewsPanel::OnEnable() {
    ClearNews();
    SetShown(loadingObj, true);
    if (engine::UIText* t = errorTxt.get()) t->gameObject().SetActive(false);
    StartCoroutine(SetupSequence());
}

void NewsPanel::SetupNews() { StartCoroutine(SetupSequence()); }

// Destroys the object that carries each NewsUI, so the whole copy goes with its texts; a reference
// that yields null is skipped.
void NewsPanel::ClearNews() {
    for (const auto& box : newsBoxes)
        if (NewsUI* ui = box.get()) engine::Destroy(&ui->gameObject());
    newsBoxes.clear();
}

// Swaps the loading indicator for the message; the text object is switched on here because
// OnEnable switched it off.
void NewsPanel::ShowError(const std::string& text) {
    SetShown(loadingObj, false);
    if (engine::UIText* t = errorTxt.get()) {
        t->gameObject().SetActive(true);
        t->SetText(text);
    }
}

engine::Sequence NewsPanel::SetupSequence() {
    NewsManager* manager = newsManager.get();
    if (!manager) engine::Log::Warning("NewsPanel: no NewsManager in the scene; no news address");
    auto request = engine::WebRequest::PostForm(manager ? manager->NewsURL() : std::string(), {});
    co_await request->Send();
    if (request->networkError()) {
        ShowError(LocalizedText("NewsNetworkError", "Network Error. Please Check your Connection."));
        co_return;
    }
    if (request->httpError()) {
        ShowError(LocalizedText("NewsServerError", "Server Error. Please report the issue"));
        co_return;
    }
    const std::string& body = request->text();
    // Tested before parsing: a notice that is not JSON would make Parse return nullopt, and the
    // sequence would end below without any message.
    if (NewsDocument::IsMaintenance(body)) {
        ShowError(LocalizedText("NewsMaintenance", "Maintainence Break."));
        co_return;
    }
    const auto entries = NewsDocument::Parse(body);
    if (!entries) co_return;  // the loading indicator stays, as with a half-read answer
    std::string seen;
    NewsSeenFile::Read(seen);  // a missing file is an empty list of seen codes
    engine::GameObject* prefab = newsUI_Prefab.get();
    engine::GameObject* parent = newUI_Parent.get();
    for (const NewsEntry& e : *entries) {
        if (!prefab) {
            engine::Log::Warning("NewsPanel: no entry template (newsUI_Prefab)");
            co_return;
        }
        engine::GameObject* copy = engine::Instantiate(*prefab, parent ? &parent->transform() : nullptr);
        copy->SetActive(true);
        NewsUI* ui = copy->GetComponent<NewsUI>();
        if (!ui) {
            engine::Log::Warning("NewsPanel: the entry template carries no NewsUI");
            co_return;
        }
        // Kept before the code check: a copy left without texts must still go at the next clear,
        // or every reopening would add another.
        newsBoxes.emplace_back(ui);
        if (!e.code) co_return;  // this entry stays without texts; the ones before it stay
        if (!NewsDocument::IsSeen(seen, *e.code)) {
            // Write replaces the whole file, so the new code is added to the text already read: ",
            // A1" and the code "B2" give ", A1, B2". Updating `seen` also keeps a code that occurs
            // twice in one answer from being added twice.
            seen += ", " + *e.code;
            NewsSeenFile::Write(seen);
        }
        ui->SetNewsInfo(e.heading, e.description, e.date, e.url);
    }
    // An empty list gets here as well, so an answer without news still ends the loading state.
    SetShown(loadingObj, false);
    if (engine::UIText* t = errorTxt.get()) t->gameObject().SetActive(false);
}

bool NewsPanel::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "SetupNews") SetupNews();
    else if (method == "ClearNews") ClearNews();
    else return false;
    return true;
}

}  // namespace captive
