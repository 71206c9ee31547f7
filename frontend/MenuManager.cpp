// MenuManager.cpp -- the menu's start sequence, page fades, difficulty tables, coins, links, lobby wait, settings.
#include "kit/ui/ButtonUtils.h"
#include "kit/ui/Option.h"
#include "kit/ui/Panel.h"
#include "kit/utils/UIUtils.h"
#include "frontend/MenuManager.h"

#include <algorithm>

#include "frontend/AudioManager.h"
#include "frontend/CameraPPController.h"
#include "frontend/FadeTransition.h"
#include "frontend/Localization.h"
#include "frontend/MessageBoxController.h"
#include "frontend/QualityProbe.h"
#include "game/PrefKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/App.h"
#include "platform/core/Charconv.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/net/RoomsClient.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIDropdown.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"

namespace engine {
// Runs the main menu: restores the stored choices at start, moves between pages, and hands over to
// a game or lobby scene. Button presses arrive by name in ReceiveMessage at the end, which calls
// the matching operation. Most choices are written to the preferences at once, and many are read
// back from there rather than from fields. Work lasting several frames runs as coroutines, which
// recheck their references after waiting because objects can vanish in between. A page change
// first takes input from all pages, then gives it to the one that arrives.
template <> struct EnumNames<captive::MenuType> { static constexpr const char* names[] = {"Main", "Lobby"}; };
}  // namespace engine

namespace captive {

namespace {

constexpr float kMessageSeconds = 3;
// The entry at i belongs to difficulty i + 1, so the order matters to SetDifficulty and
// UnlockIndex. Difficulties 0 and 5 have no key and are never locked. The same strings serve as
// preference keys and as the name given to the purchase dialog.
constexpr const char* kUnlockKeys[] = {PrefKeys::N1, PrefKeys::N2, PrefKeys::N3, PrefKeys::N4};

// The three difficulty tables, by index 0..5.
constexpr const char* kSetDifficultyNames[] = {"Practice", "Easy", "Normal", "Hard", "Extreme", "Ghost"};
// Differs from the table above only in its last entry: index 5 is "Nightmare" here and "Ghost"
// there.
constexpr const char* kTryDifficultyNames[] = {"Practice", "Easy", "Normal", "Hard", "Extreme", "Nightmare"};
// Runs in the opposite direction to the two tables above, following the drop-down's order. Value 0
// stores "Nightmare" and value 5 stores "Practice", so a bare difficulty index means something
// only together with the control that set it.
constexpr const char* kDropDownDifficultyNames[] = {"Nightmare", "Extreme", "Hard", "Normal", "Easy", "Practice"};

constexpr const char* kQualityNames[] = {"Very Low", "Low", "Medium", "High", "Ultra"};
// Parallel to kQualityNames: the same level picks the language-file key here and the English
// fallback there, so both lists must keep the same order and length.
constexpr const char* kQualityKeys[] = {"MenuQualityVeryLow", "MenuQualityLow", "MenuQualityMedium", "MenuQualityHigh",
                                        "MenuQualityUltra"};
// Frames per second, applied by SetQuality at levels 0 and 1.
constexpr int kLowQualityFrameRate = 30;

// Ties a device language to the two values the preferences keep for it: the code that selects
// texts and the index that selects the entry in the authored language list.
struct DeviceLanguage {
    engine::SystemLanguage language;
    const char* code;
    int index;
};
// Used by Start when no language is stored yet. Each index must match that language's position in
// langAsset.Languages, since the same number picks the font and the highlighted button. A device
// language absent from this table gets "EN" and index 0.
constexpr DeviceLanguage kDeviceLanguages[] = {
    {engine::SystemLanguage::French, "FR", 1},  {engine::SystemLanguage::Italian, "IT", 5},
    {engine::SystemLanguage::Portuguese, "PT", 7}, {engine::SystemLanguage::Russian, "RU", 8},
    {engine::SystemLanguage::Spanish, "SP", 4}, {engine::SystemLanguage::Turkish, "TR", 9},
};

// The engine's quality level lives in the renderer; a run without one (a tool) keeps it here.
int gFallbackQuality = 2;

int EngineQualityLevel() {
    if (auto* rs = engine::RenderSystem::Get()) return rs->qualityLevel();
    return gFallbackQuality;
}

// Callers read the level back through EngineQualityLevel instead of trusting the number they
// passed, so the stored value and the label follow what the renderer reports.
void SetEngineQualityLevel(int level) {
    if (auto* rs = engine::RenderSystem::Get()) rs->SetQualityLevel(level);
    else gFallbackQuality = level;
}

// The renderer draws every scene in one pack; the game scenes carry no selector of their own.
void ApplyTexturePack(int index) {
    if (auto* rs = engine::RenderSystem::Get()) rs->SetTexturePack(index);
}

// An unset or destroyed reference is skipped silently, so a scene may leave out optional objects
// without each caller having to check for them.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

// The inverse of the kUnlockKeys order: the third key gives 3. Any other text gives -1, which
// callers rely on to tell a key from the dialog's ordinary object name.
int UnlockIndex(const std::string& key) {
    for (int i = 0; i < 4; ++i)
        if (key == kUnlockKeys[i]) return i + 1;
    return -1;
}

// An index outside 0..5 changes neither the name nor the preference, so the last valid choice
// stands. The parameter is a reference to an array of exactly six, so a table of another length
// does not compile.
void StoreDifficulty(std::string& difficultyName, const char* const (&table)[6], int index) {
    if (index < 0 || index > 5) return;
    difficultyName = table[index];
    engine::Prefs::SetString(PrefKeys::Difficulty, difficultyName);
}

bool InternetReachable() {
    return engine::App::internetReachability() != engine::NetworkReachability::NotReachable;
}

// The stored language's text for `key`; the English text itself where the language file has none.
std::string MenuText(const char* key, const char* english) {
    std::string text = Localization::GetText(engine::Prefs::GetString(PrefKeys::Language), key);
    return text.empty() ? std::string(english) : text;
}

// Null when no engine is running; both scene-loading operations test for it before use.
engine::SceneManager* Scenes() {
    engine::Engine* e = engine::Engine::TryGet();
    return e ? &e->scenes() : nullptr;
}

}  // namespace

void MenuManager::reflect(engine::Reflector& r) {
    r.Field("pages", pages);
    r.Field("animator", animator);
    r.Field("page01", page01);
    r.Field("page02", page02);
    r.Field("page03", page03);
    r.Field("difficultyDD", difficultyDD);
    r.Field("gameMode", gameMode);
    r.Field("gameModeName", gameModeName);
    r.Field("difficultyLevel", difficultyLevel);
    r.Field("difficultyName", difficultyName);
    r.Field("difficultyBtns", difficultyBtns);
    r.Field("startButton", startButton);
    r.Field("loadingScreen", loadingScreen);
    r.Field("loadingHelps", loadingHelps);
    r.Field("guidePanel", guidePanel);
    r.Field("hintPages", hintPages);
    r.Field("hintBtnPrevious", hintBtnPrevious);
    r.Field("hintBtnNext", hintBtnNext);
    r.Field("hintPageIndex", hintPageIndex);
    r.Field("OneLevelCost", OneLevelCost);
    r.Field("AllLevelCost", AllLevelCost);
    r.Field("shopPanel", shopPanel);
    r.Field("buyDifficultyDialog", buyDifficultyDialog);
    r.Field("facebookLike", facebookLike);
    r.Field("youtubeSubscribe", youtubeSubscribe);
    r.Field("blackTransition", blackTransition);
    r.Field("activeLoadingIndicator", activeLoadingIndicator);
    r.Field("noInteractionObj", noInteractionObj);
    r.Field("loadingTimeout", loadingTimeout);
    r.Field("settingTabs", settingTabs);
    r.Field("settingPanels", settingPanels);
    r.Field("graphicText", graphicText);
    r.Field("textureText", textureText);
    r.Field("qualityIndex", qualityIndex);
    r.Field("textureIndex", textureIndex);
    r.Field("AudioSlider", AudioSlider);
    r.Field("SensitivitySlider", SensitivitySlider);
    r.Field("soundManager", soundManager);
    r.Field("cameraObj", cameraObj);
    // Only the calls kept in the event itself are listed. The camera listener is added in code by
    // Start and is not part of this data.
    r.Field("OnQualityChange", OnQualityChange.persistentCalls);
    r.Field("languageBtns", languageBtns);
    r.Field("menuType", menuType);
    r.Field("adManager", adManager);
    r.Field("gameModeBtns", gameModeBtns);
    r.Field("nameField", nameField);
    r.Field("coinText", coinText);
    r.Field("loadingProgress", loadingProgress);
    r.Field("difficultyOptionKeys", difficultyOptionKeys);
}

void MenuManager::Awake() {
    // The first manager keeps the place and a later one removes itself. The return is needed
    // because Destroy does not end this method, and going on would replace the surviving instance.
    if (instance && instance.get() != this) {
        engine::Destroy(this);
        return;
    }
    instance = this;
    // One pipeline per quality level, in level order, because SetQuality uses the level as the
    // index. A list that already has entries is kept. Without a renderer the entries come from
    // RenderPipeline directly, so the list is filled either way.
    if (pipelines.empty()) {
        auto* rs = engine::RenderSystem::Get();
        for (int i = 0; i < engine::RenderPipeline::kLevelCount; ++i)
            pipelines.push_back(rs ? rs->pipelineForLevel(i) : engine::RenderPipeline::ForLevel(i));
    }
}

void MenuManager::OnDestroy() {
    // The comparison matters for a duplicate that Awake has rejected: its destruction must not
    // clear the reference to the manager that stays.
    if (instance.get() == this) instance.reset();
}

void MenuManager::Start() {
    // 1. The cover lifts.
    if (FadeTransition* cover = blackTransition.get()) cover->FadeOut();
    // 2. Every menu start unlocks the four locked difficulties.
    for (const char* key : kUnlockKeys) engine::Prefs::SetInt(key, 1);
    // 3. Rewards already taken.
    if (engine::Prefs::GetInt(PrefKeys::ytSubscribe, 0) == 1) SetShown(youtubeSubscribe, false);
    if (engine::Prefs::GetInt(PrefKeys::fbLike, 0) == 1) SetShown(facebookLike, false);
    // 4. Quality and texture pack. On a first launch the menu's first frames are timed and the
    // level they allow is stored before it is read (QualityProbe); the rest of the start goes on.
    textureIndex = engine::Prefs::GetInt(PrefKeys::TextureIndex, 0);
    if (engine::UIText* t = textureText.get()) t->SetText(std::to_string(textureIndex + 1));
    ApplyTexturePack(textureIndex);
    // Added before any quality is applied, because SetQuality reports through this event and a
    // listener added later would miss the first report. It captures the camera reference by value
    // and checks it on each call, as the camera may be gone by then.
    OnQualityChange.AddListener([cam = cameraObj](bool state) {
        if (CameraPPController* c = cam.get()) c->SetCameraPP(state);
    });
    if (QualityProbe::Wanted()) {
        // The probe reports after some frames, so the callback holds a checked reference instead
        // of `this`. The measured level passed to it is ignored: ApplyStoredQuality reads the
        // preference, as the other branch does.
        engine::Ref<MenuManager> self = this;
        StartCoroutine(qualityProbe.Run([self](int) {
            if (MenuManager* m = self.get()) m->ApplyStoredQuality();
        }));
    } else {
        ApplyStoredQuality();
    }
    // 5. The first-run guide.
    if (engine::Prefs::GetInt(PrefKeys::Guides, 0) == 1) SetShown(guidePanel, false);
    // 6, 7.
    localizationController = Localization::instance;
    // Replaces whatever the scene put in this field with the animator on this object. The result
    // may be null, so both page sequences test it before playing.
    animator = GetComponent<engine::Animator>();
    // 8.
    SetHintPages();
    // 9, 10. A first language from the device, unless one is stored.
    std::string code = "EN";
    int index = 0;
    // The whole table is walked, and with no match the defaults "EN" and 0 remain. On a French
    // device the result is "FR" and 1.
    const engine::SystemLanguage device = engine::App::systemLanguage();
    for (const DeviceLanguage& d : kDeviceLanguages)
        if (d.language == device) {
            code = d.code;
            index = d.index;
        }
    // The code found above is only the default: a stored language wins. Both calls write their
    // value back, so after the first start the preferences decide and the device's language no
    // longer counts.
    ChangeGameLanguage(engine::Prefs::GetString(PrefKeys::Language, code));
    SetLanguage(engine::Prefs::GetInt(PrefKeys::LanguageIndex, index), false);
    // 11.
    if (engine::UISlider* s = AudioSlider.get()) s->SetValue(engine::Prefs::GetFloat(PrefKeys::AudioVolume, 0.5f));
    // The balance earned in earlier runs.
    CoinsCount = engine::Prefs::GetInt(kCoinsKey, CoinsCount);
    ShowCoins();
    // The settings page opens on its first tab, highlighted, rather than on no tab at all.
    SetSettingsTab(0);
    // Why the rooms connection brought the player back here, once.
    if (const std::string home = engine::Prefs::GetString(PrefKeys::HomeMessage, ""); !home.empty()) {
        engine::Prefs::SetString(PrefKeys::HomeMessage, "");
        ShowMessage(home);
    }
    // Comes last so that the debug settings override what the start sequence has just set up.
    ApplyDebugView();
}

void MenuManager::ApplyDebugView() {
    // Shows a page at once, without fade or slide. Page checks the index first, so a bad number
    // leaves the pages as they were.
    if (engine::Settings::Has("debug.menuPage")) {
        const int index = engine::Settings::GetInt("debug.menuPage");
        if (engine::UIGroup* target = Page(index, "debug.menuPage")) {
            for (auto& p : pages)
                if (engine::UIGroup* g = p.get()) g->gameObject().SetActive(g == target);
            target->SetAlpha(1);
            target->interactable = true;
            // Page 0 is home, and an unset selectedPage is how the menu records being there. Any
            // other page must be recorded, or Back would have nothing to fade out.
            if (index != 0) selectedPage = target;
        }
    }
    if (engine::Settings::Has("debug.settingsTab")) SetSettingsTab(engine::Settings::GetInt("debug.settingsTab"));
    // "Method" or "Method:arg", as a button would send it ("StartGame", "SetDifficulty:3").
    if (const std::string call = engine::Settings::GetString("debug.menuCall"); !call.empty()) {
        // For "SetDifficulty:3" the colon is at position 13, leaving the method "SetDifficulty"
        // and the argument text "3". With no colon, substr takes the whole text as the method and
        // the argument stays empty.
        const size_t colon = call.find(':');
        const std::string method = call.substr(0, colon);
        const engine::MessageArg arg =
            colon == std::string::npos ? engine::MessageArg{} : engine::MessageArgFromText(call.substr(colon + 1));
        if (!ReceiveMessage(method, arg)) engine::Log::Warning("MenuManager: debug.menuCall: no operation '" + method + "'");
    }
    const std::string show = engine::Settings::GetString("debug.show");
    // Walks a comma-separated list of object paths. For "A,B" the first pass takes "A" and moves
    // to 2; the second finds no comma, uses the length 3 as the end, takes "B", and moves to 4,
    // which ends the loop.
    for (size_t from = 0; from < show.size();) {
        size_t comma = show.find(',', from);
        if (comma == std::string::npos) comma = show.size();
        const std::string path = show.substr(from, comma - from);
        if (engine::GameObject* g = engine::FindObject(path, true)) g->SetActive(true);
        else engine::Log::Warning("MenuManager: debug.show: no object '" + path + "'");
        from = comma + 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Pages

engine::UIGroup* MenuManager::Page(int index, const char* op) const {
    // Covers a negative index, one past the list and an empty slot alike. The caller gets null and
    // must test it; `op` only tells the log which operation asked.
    if (index < 0 || static_cast<size_t>(index) >= pages.size() || !pages[static_cast<size_t>(index)]) {
        engine::Log::Warning(std::string("MenuManager: ") + op + ": no page " + std::to_string(index));
        return nullptr;
    }
    return pages[static_cast<size_t>(index)].get();
}

// Called with false before each page sequence so that a second press on a page cannot start
// another one during the fade. The sequences then restore input to the arriving page alone.
void MenuManager::SetAllPagesInteractable(bool on) {
    for (auto& p : pages)
        if (engine::UIGroup* g = p.get()) g->interactable = on;
}

void MenuManager::SelectPageWithTransition(int index) {
    // Always leaves from page 0, with transition type 0: home fades, the "start" animation plays,
    // and the new page follows.
    SetAllPagesInteractable(false);
    StartCoroutine(MenuSelect(index, 2, 0, 0));
}

void MenuManager::SelectPageWithoutTransition(int index) {
    SetAllPagesInteractable(false);
    auto activePage = [this](size_t i) {
        return i < pages.size() && pages[i] && pages[i]->gameObject().activeSelf();
    };
    // The page to leave is found by its active flag: page 1 first, then 5, otherwise home. This
    // works because a finished page sequence leaves just one page active. Transition type 1 skips
    // the animation and its wait.
    const int current = activePage(1) ? 1 : activePage(5) ? 5 : 0;
    StartCoroutine(MenuSelect(index, 2, 1, current));
}

// Fades one page out, optionally waits for the animation, then fades the target in. With a hide
// speed of 2 an opaque page clears in half a second; type 0 adds two seconds, and the fade-in
// takes one more. The order keeps the two pages from overlapping visibly.
engine::Sequence MenuManager::MenuSelect(int pageIndex, float hideSpeed, int transitionType, int currentPage) {
    engine::Ref<engine::UIGroup> current = Page(currentPage, "MenuSelect");
    while (current && current->alpha() > 0) {
        current->SetAlpha(current->alpha() - engine::Time::deltaTime() * hideSpeed);
        co_await engine::NextFrame();
    }
    if (transitionType == 0) {
        engine::UIGroup* home = Page(0, "MenuSelect");
        // The animation belongs to leaving home, so it plays only when page 0 has faded out
        // completely. The two-second wait that follows applies to type 0 whether or not anything
        // was played.
        if (home && home->alpha() <= 0)
            if (engine::Animator* a = animator.get()) a->Play("start");
        co_await engine::WaitSeconds(2);
    }
    engine::Ref<engine::UIGroup> target = Page(pageIndex, "MenuSelect");
    if (!target) {
        // A button naming a page the scene lacks: give the page it came from back to the player.
        if (current) {
            current->SetAlpha(1);
            current->interactable = true;
        }
        co_return;
    }
    // Made clear before it is activated, so the page does not show at its old opacity for a frame.
    target->SetAlpha(0);
    target->gameObject().SetActive(true);
    SlideIn(target->GetComponent<engine::UIRect>());
    while (target && target->alpha() < 1) {
        target->SetAlpha(target->alpha() + engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
    if (!target) co_return;
    selectedPage = target;
    // Input returns only at an alpha of exactly 1. The loop adds frame-sized steps, so this
    // depends on SetAlpha holding the value at that limit.
    if (target->alpha() == 1) target->interactable = true;
    // The page left behind has only been transparent until now. Deactivating all but the target
    // also keeps the active flags correct for SelectPageWithoutTransition.
    for (auto& p : pages)
        if (engine::UIGroup* g = p.get()) g->gameObject().SetActive(g == target.get());
}

void MenuManager::SlideIn(engine::UIRect* page) {
    if (!page) return;
    // A page rises into place while it fades in: from kPageSlide below, in a sixth of a second.
    const engine::Vec2 home{0, 0};
    // The resting place is fixed at (0, 0) whatever position the scene gave the page, so a page
    // laid out elsewhere also ends up there.
    page->SetAnchoredPosition({home.x, home.y - kPageSlide});
    BrennoUtils::UIUtils::MoveTowardsUI(*this, page, home, kPageSlide / 10);
}

void MenuManager::Back(int transition) {
    SetAllPagesInteractable(false);
    StartCoroutine(BacktoHome(2, transition));
}

// The way back from selectedPage to page 0, in the same stages as MenuSelect. The reference is
// copied first, so the sequence keeps fading the page it began with even if the member changes.
engine::Sequence MenuManager::BacktoHome(float hideSpeed, int transitionType) {
    engine::Ref<engine::UIGroup> selected = selectedPage;
    while (selected && selected->alpha() > 0) {
        selected->SetAlpha(selected->alpha() - engine::Time::deltaTime() * hideSpeed);
        co_await engine::NextFrame();
    }
    if (transitionType == 0) {
        // Without a selected page the menu already stands at home: nothing to animate back from.
        if (selected && selected->alpha() <= 0)
            if (engine::Animator* a = animator.get()) a->Play("back");
        co_await engine::WaitSeconds(2);
    }
    engine::Ref<engine::UIGroup> home = Page(0, "BacktoHome");
    if (!home) co_return;
    home->SetAlpha(0);
    home->gameObject().SetActive(true);
    SlideIn(home->GetComponent<engine::UIRect>());
    while (home && home->alpha() < 1) {
        home->SetAlpha(home->alpha() + engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
    if (!home) co_return;
    if (home->alpha() == 1) home->interactable = true;
    // Cleared only once home is fully shown; from here on an empty selectedPage means the menu is
    // at home.
    selectedPage.reset();
    for (auto& p : pages)
        if (engine::UIGroup* g = p.get()) g->gameObject().SetActive(g == home.get());
}

void MenuManager::Page03() {
    SetShown(page01, false);
    SetShown(page02, false);
    SetShown(page03, true);
    if (!difficultyDD) {
        engine::Log::Warning("MenuManager: Page03: no difficulty drop-down");
        return;
    }
    // Takes the position in the list, which runs from hardest to easiest: position 2 stores "Hard"
    // through the drop-down table, whereas the difficulty buttons use 2 for "Normal".
    difficultyLevel = difficultyDD->value();
    StoreDifficulty(difficultyName, kDropDownDifficultyNames, difficultyLevel);
    // The panel names the difficulty it confirms, as the list showed it.
    engine::UIText* heading = nullptr;
    // Only direct children of the panel are searched, by the exact name "Heading". A panel without
    // one still stores the difficulty and just shows no confirmation line.
    if (engine::GameObject* page = page03.get())
        for (engine::Transform* c : page->transform().children())
            if (c->gameObject().name == "Heading") heading = c->gameObject().GetComponent<engine::UIText>();
    const int value = difficultyDD->value();
    // The value is checked against the options actually present, because the scene may list fewer
    // than the table has. With the option "Hard" the English line becomes "Hard chosen. Ready when
    // you are."; a translation without "{0}" is shown unchanged.
    if (heading && value >= 0 && static_cast<size_t>(value) < difficultyDD->options.size()) {
        std::string line = MenuText("MenuDifficultyChosen", "{0} chosen. Ready when you are.");
        if (const size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, difficultyDD->options[static_cast<size_t>(value)]);
        heading->SetText(line);
    }
}

void MenuManager::ShowDifficultyChoices() {
    SetShown(page03, false);
    SetShown(page01, true);
    SetShown(page02, true);
}

// ---------------------------------------------------------------------------------------------
// Game setup

void MenuManager::SetGameMode(int gameModeSelected) {
    // The number is kept for StartGame, which derives the scene from it. Only 0 and 1 have a name
    // in GameModes, so the test also keeps the array access in range.
    gameMode = gameModeSelected;
    if (gameModeSelected == 0 || gameModeSelected == 1) {
        gameModeName = GameModes::ByIndex[gameModeSelected];
        engine::Prefs::SetString(PrefKeys::GameMode, gameModeName);
    }
}

// Marks a choice by enlarging the object at its position and returning the others to normal size.
// Difficulty buttons, settings tabs and language buttons all use it, so their list order must
// follow the value they stand for. A position not in the list leaves nothing enlarged.
void MenuManager::ScaleSelected(const std::vector<engine::Ref<engine::GameObject>>& objects, int selected) {
    for (size_t i = 0; i < objects.size(); ++i)
        if (engine::GameObject* g = objects[i].get())
            g->transform().SetLocalScale(static_cast<int>(i) == selected ? engine::Vec3{1.3f, 1.3f, 1}
                                                                          : engine::Vec3{1, 1, 1});
}

void MenuManager::SetDifficulty(int difficultySelected) {
    // Locks count only in the Nightmare mode, read from the stored preference, so SetGameMode has
    // to come before this. Difficulties 0 and 5 pass straight through.
    if (engine::Prefs::GetString(PrefKeys::GameMode) == GameModes::Nightmare && difficultySelected >= 1 &&
        difficultySelected <= 4) {
        const char* key = kUnlockKeys[difficultySelected - 1];
        if (engine::Prefs::GetInt(key, 0) != 1) {
            SetShown(buyDifficultyDialog, true);
            // The dialog's object name carries the pending key to TryDifficulty and BuyDifficulty;
            // no field remembers it. For difficulty 3 the name becomes the third key. The return
            // leaves the earlier choice and its highlight untouched.
            if (engine::GameObject* d = buyDifficultyDialog.get()) d->name = key;
            return;
        }
    }
    difficultyLevel = difficultySelected;
    SetShown(startButton, true);
    ScaleSelected(difficultyBtns, difficultySelected);
    StoreDifficulty(difficultyName, kSetDifficultyNames, difficultySelected);
}

void MenuManager::TryDifficulty() {
    if (CoinsCount < 100) {
        engine::Log::Info("Not Enough Coins");
        SetShown(shopPanel, true);
        SetShown(buyDifficultyDialog, false);
        return;
    }
    SetShown(buyDifficultyDialog, false);
    // Recovers the difficulty from the name SetDifficulty gave the dialog: the third key gives
    // level 3, stored as "Hard". A dialog with any other name leaves the current level in place.
    if (engine::GameObject* d = buyDifficultyDialog.get())
        if (int i = UnlockIndex(d->name); i > 0) difficultyLevel = i;
    SetShown(startButton, true);
    ScaleSelected(difficultyBtns, difficultyLevel);
    StoreDifficulty(difficultyName, kTryDifficultyNames, difficultyLevel);
}

void MenuManager::BuyDifficulty(bool all) {
    bool buyOne = true;
    if (CoinsCount < AllLevelCost) {
        if (all) {
            engine::Log::Info("Not Enough Coins");
            SetShown(shopPanel, true);
            SetShown(buyDifficultyDialog, false);
        }
    } else if (all) {
        for (const char* key : kUnlockKeys) engine::Prefs::SetInt(key, 1);
        SetShown(buyDifficultyDialog, false);
        // Buying all four is complete at this point, so the single-difficulty branch below must
        // not run as well.
        buyOne = false;
    }
    if (buyOne) {
        if (CoinsCount < OneLevelCost) {
            engine::Log::Info("Not Enough Coins");
            SetShown(shopPanel, true);
        } else if (engine::GameObject* d = buyDifficultyDialog.get(); d && UnlockIndex(d->name) > 0) {
            // Reached only when the dialog's name is one of the four keys, so an ordinary object
            // name never becomes a preference.
            engine::Prefs::SetInt(d->name, 1);
        }
        SetShown(buyDifficultyDialog, false);
    }
}

void MenuManager::StartGame() {
    SetShown(loadingScreen, true);
    if (!loadingHelps.empty()) {
        // The last card is never drawn.
        const int count = static_cast<int>(loadingHelps.size());
        // The upper bound is exclusive: with five cards the draw gives 0 to 3. A single card would
        // make the range empty, so it is taken directly as index 0.
        const int r = count > 1 ? engine::Random::Range(0, count - 1) : 0;
        SetShown(loadingHelps[static_cast<size_t>(r)], true);
    }
    engine::SceneManager* scenes = Scenes();
    if (!scenes) return;
    // Game scenes follow the menu in the build order, so mode 0 loads index 1 and mode 1 loads
    // index 2. The handle is kept in a member for the progress sequence to pick up.
    gameLoad_ = scenes->LoadSceneAsync(gameMode + 1);
    if (gameLoad_->failed()) {
        // Nothing will replace the menu: take the loading screen down so it stays usable.
        SetShown(loadingScreen, false);
        return;
    }
    StartCoroutine(ShowLoadProgress());
}

engine::Sequence MenuManager::ShowLoadProgress() {
    // A shared copy keeps this load alive for as long as the sequence watches it, even if the
    // member is given another one.
    std::shared_ptr<engine::AsyncLoad> load = gameLoad_;
    while (load && !load->isDone()) {
        // The bar counts a progress of 0.9 as full, so 0.45 fills half of it.
        if (engine::UIImage* bar = loadingProgress.get()) bar->SetFillAmount(load->progress() / 0.9f);
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------------------------------------
// Guide and hints

void MenuManager::GuideShowed() { engine::Prefs::SetInt(PrefKeys::Guides, 1); }

void MenuManager::SetHintPages() {
    // Redraws everything from hintPageIndex, so callers only change the index and call this. With
    // three pages, index 0 hides the previous button and index 2 hides the next one, since 2 + 1
    // equals the count.
    for (size_t i = 0; i < hintPages.size(); ++i) SetShown(hintPages[i], static_cast<int>(i) == hintPageIndex);
    SetShown(hintBtnPrevious, hintPageIndex != 0);
    SetShown(hintBtnNext, hintPageIndex + 1 != static_cast<int>(hintPages.size()));
}

void MenuManager::NextHintPage() {
    // The size is converted to int before the subtraction: an empty list then gives -1 and the
    // test fails, where an unsigned size would wrap to a huge number.
    if (hintPageIndex < static_cast<int>(hintPages.size()) - 1) {
        ++hintPageIndex;
        SetHintPages();
    }
}

void MenuManager::PreviousHintPage() {
    if (hintPageIndex > 0) {
        --hintPageIndex;
        SetHintPages();
    }
}

// ---------------------------------------------------------------------------------------------
// Social links and coins

void MenuManager::ShowMessage(const std::string& message) {
    if (MessageBoxController* box = MessageBoxController::instance.get()) box->ShowMessage(message, kMessageSeconds);
    else engine::Log::Warning("MenuManager: no message box to show \"" + message + "\"");
}

void MenuManager::TakeToYoutube() {
    if (!InternetReachable()) {
        ShowMessage(MenuText("MenuMsgNoInternet", "Please check your internet"));
        return;
    }
    // The reward is for a page the player saw: none when it could not be opened.
    if (!engine::App::OpenURL(engine::Settings::GetString(kVideoChannelSetting))) {
        ShowMessage(MenuText("MenuMsgNoPage", "The page could not be opened"));
        return;
    }
    StartCoroutine(checkCompletion("yt"));
}

void MenuManager::TakeToFacebook() {
    if (!InternetReachable()) {
        ShowMessage(MenuText("MenuMsgNoInternet", "Please check your internet"));
        return;
    }
    if (!engine::App::OpenURL(engine::Settings::GetString(kSocialPageSetting))) {
        ShowMessage(MenuText("MenuMsgNoPage", "The page could not be opened"));
        return;
    }
    StartCoroutine(checkCompletion("fb"));
}

// The text is taken by value because the sequence outlives the call that started it; a reference
// to the caller's temporary would dangle after the first wait.
engine::Sequence MenuManager::checkCompletion(std::string platform) {
    co_await engine::WaitSeconds(2);
    // The connection is tested again after the wait. Losing it ends the sequence before any coins
    // or preference change, so the button stays available for another try.
    if (!InternetReachable()) {
        ShowMessage(MenuText("MenuMsgTryAgain", "Please check your internet and try again"));
        co_return;
    }
    ShowMessage(MenuText("MenuMsgReward", "Thank you! You got 100 coins"));
    UpdateCoins(100);
    if (platform == "yt") {
        // Start reads this value to hide the button on later runs; the next line hides it for the
        // current one.
        engine::Prefs::SetInt(PrefKeys::ytSubscribe, 1);
        SetShown(youtubeSubscribe, false);
    } else if (platform == "fb") {
        engine::Prefs::SetInt(PrefKeys::fbLike, 1);
        SetShown(facebookLike, false);
    }
}

void MenuManager::UpdateCoins(int amount) {
    // Count, stored balance and label change together here, so the balance is already saved if the
    // menu is left right afterwards.
    CoinsCount += amount;
    engine::Prefs::SetInt(kCoinsKey, CoinsCount);
    ShowCoins();
}

void MenuManager::ShowCoins() {
    if (engine::UIText* t = coinText.get()) t->SetText(std::to_string(CoinsCount));
}

// ---------------------------------------------------------------------------------------------
// Rooms lobby

// The lobby button is switched off while the menu waits for the rooms service (when the scene
// gives it a ButtonUtils), so a second press cannot start a second wait.
static void SetLobbyButtonBusy(const engine::Ref<engine::GameObject>& indicator, bool busy) {
    // Searches upward from the indicator, so the indicator is expected to sit inside the lobby
    // button. Without an indicator, or without a ButtonUtils above it, nothing is switched.
    if (!indicator) return;
    if (ButtonUtils* b = indicator->GetComponentInParent<ButtonUtils>(true)) b->SetBusy(busy);
}

void MenuManager::onClick_LoadRoomsScene(engine::GameObject* indicator) {
    engine::RoomsClient& client = engine::RoomsClient::Get();
    // A client already in the lobby needs no waiting, so the indicator and the input blocker are
    // never shown on this path.
    if (client.IsConnectedAndReady() && client.InLobby()) {
        FadeAndLoadLobby();
        return;
    }
    // Set before WaitForConnection, which reads the member to show the indicator and mark its
    // button busy. Null is accepted and simply shows nothing.
    activeLoadingIndicator = indicator;
    engine::Ref<MenuManager> self = this;
    WaitForConnection([self] {
        if (MenuManager* m = self.get()) m->FadeAndLoadLobby();
    });
}

void MenuManager::FadeAndLoadLobby() {
    engine::Ref<MenuManager> self = this;
    auto load = [self] {
        if (MenuManager* m = self.get()) m->LoadLobbyScene();
    };
    // The scene change is the fade's completion, so it happens behind an opaque cover. A scene
    // without a cover changes at once.
    if (FadeTransition* cover = blackTransition.get()) cover->FadeIn(load);
    else load();
}

void MenuManager::LoadLobbyScene() {
    engine::SceneManager* scenes = Scenes();
    // The index is compared with the build list before loading, so a build without the lobby
    // reaches the recovery below. A missing scene manager takes the same way.
    if (scenes && kLobbySceneIndex < scenes->sceneCountInBuildSettings()) {
        scenes->LoadScene(kLobbySceneIndex);
        return;
    }
    engine::Log::Error("MenuManager: the rooms lobby scene (build index " + std::to_string(kLobbySceneIndex) +
                       ") is not in the build list");
    ShowMessage(MenuText("MenuMsgNoLobby", "The online lobby is not available in this version"));
    // The cover went opaque for a scene change that will not come: lift it and free the menu.
    SetLobbyButtonBusy(activeLoadingIndicator, false);
    SetShown(activeLoadingIndicator, false);
    SetShown(noInteractionObj, false);
    if (FadeTransition* cover = blackTransition.get()) cover->FadeOut();
}

void MenuManager::WaitForConnection(std::function<void()> function) {
    SetLobbyButtonBusy(activeLoadingIndicator, true);
    SetShown(activeLoadingIndicator, true);
    SetShown(noInteractionObj, true);
    StartCoroutine(coroutine_Loading(std::move(function)));
}

engine::Sequence MenuManager::coroutine_Loading(std::function<void()> function) {
    float waited = 0;
    // The join is requested once; the loop below only watches for its result, frame by frame.
    if (!engine::RoomsClient::Get().InLobby()) engine::RoomsClient::Get().JoinLobby();
    while (true) {
        engine::RoomsClient& client = engine::RoomsClient::Get();
        if (client.IsConnectedAndReady() && client.InLobby()) break;
        // Tested after the success check, so a connection that arrives in the last frame still
        // counts. With a timeout of 0 the wait fails on its first pass unless the client is
        // already in the lobby.
        if (waited >= loadingTimeout) {
            SetLobbyButtonBusy(activeLoadingIndicator, false);
            SetShown(activeLoadingIndicator, false);
            ShowMessage(MenuText("MenuMsgTimeOut",
                                 "Connection Time Out. Please check your connection or try again in a few moments"));
            SetShown(noInteractionObj, false);
            // Starts a fresh connection attempt after the menu has been freed, so that a later
            // press need not wait on the stalled one.
            client.Reconnect();
            co_return;
        }
        waited += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // On success the indicator, the busy button and the blocker stay as they are, since a scene
    // change should follow. LoadLobbyScene clears them if that change cannot happen.
    if (function) function();
}

// ---------------------------------------------------------------------------------------------
// Settings

void MenuManager::SetSettingsTab(int tabSelected) {
    // Tabs and panels are paired by position. An index with no panel hides them all, which is also
    // the effect of a negative one before the return below.
    ScaleSelected(settingTabs, tabSelected);
    for (size_t i = 0; i < settingPanels.size(); ++i)
        SetShown(settingPanels[i], static_cast<int>(i) == tabSelected);
    // Where the scene makes the tabs a radio group and the panels slide, a tab chosen from code
    // lights its own mark and its panel slides in as a pressed one does.
    if (tabSelected < 0) return;
    const size_t t = static_cast<size_t>(tabSelected);
    if (t < settingTabs.size() && settingTabs[t])
        if (Option* o = settingTabs[t]->GetComponent<Option>()) o->Select();
    if (t < settingPanels.size() && settingPanels[t])
        if (Panel* p = settingPanels[t]->GetComponent<Panel>()) p->ShowPanel();
}

void MenuManager::AdjustGraphic(int changeValue) {
    engine::Log::Info("Graphic Changed");
    int q = qualityIndex + changeValue;
    // Wraps around the five levels: 4 + 1 gives 0, and 0 - 1 gives 4. A larger overshoot also
    // lands on the end value, so 3 + 4 gives 0 and not 2.
    if (q < 0) q = 4;
    if (q > 4) q = 0;
    qualityIndex = q;
    SetEngineQualityLevel(q);
    // Stores the level the engine reports after the change, so the preference agrees with what
    // SetQuality reads next.
    engine::Prefs::SetInt(PrefKeys::Quality, EngineQualityLevel());
    SetQuality();
}

void MenuManager::ApplyStoredQuality() {
    // A stored level outside the five (an edited or older store) is read as the nearest one, so
    // the arrows step from what the label shows.
    qualityIndex = std::clamp(engine::Prefs::GetInt(PrefKeys::Quality, 0), 0, 4);
    SetEngineQualityLevel(qualityIndex);
    SetQuality();
}

void MenuManager::SetQuality() {
    // Does not choose a level: it spreads the engine's current one to the label, pipeline and
    // listeners. A caller that wants a new level must set it in the engine first.
    const int level = EngineQualityLevel();
    if (level < 0 || level > 4) return;
    if (engine::UIText* t = graphicText.get()) t->SetText(MenuText(kQualityKeys[level], kQualityNames[level]));
    if (auto* rs = engine::RenderSystem::Get()) {
        if (static_cast<size_t>(level) < pipelines.size()) rs->SetActivePipeline(pipelines[static_cast<size_t>(level)]);
        else engine::Log::Warning("MenuManager: no render pipeline for quality level " + std::to_string(level));
        if (level <= 1) rs->SetTargetFrameRate(kLowQualityFrameRate);
    }
    // Levels 2 to 4 switch post-processing on. CameraPPController::Start applies the same limit to
    // the stored quality, so the two must change together for other cameras to agree with this
    // one.
    OnQualityChange.Invoke(level >= 2);
}

void MenuManager::AdjustTexture(int changeValue) {
    int t = textureIndex + changeValue;
    // Two packs exist, 0 and 1, and stepping past either end wraps to the other. From 1, a step of
    // +1 gives 0, and the label, which counts from one, shows "1".
    if (t < 0) t = 1;
    if (t > 1) t = 0;
    textureIndex = t;
    engine::Prefs::SetInt(PrefKeys::TextureIndex, textureIndex);
    if (engine::UIText* text = textureText.get()) text->SetText(std::to_string(textureIndex + 1));
    ApplyTexturePack(textureIndex);
}

void MenuManager::AdjustVolume() {
    if (!soundManager || !AudioSlider) {
        engine::Log::Warning("MenuManager: AdjustVolume needs the music player and the volume slider");
        return;
    }
    // The level is assigned first because ChangeVolume takes no argument and has to find it in the
    // player.
    soundManager->AudioVolume = AudioSlider->value();
    soundManager->ChangeVolume();
}

void MenuManager::AdjustSensitivity() {
    if (!SensitivitySlider) {
        engine::Log::Warning("MenuManager: AdjustSensitivity needs the sensitivity slider");
        return;
    }
    engine::Prefs::SetFloat(PrefKeys::Sensitivity, SensitivitySlider->value());
}

void MenuManager::onClick_ChangeLanguage(const std::string& langData) {
    const size_t comma = langData.find(',');
    int index = 0;
    const char* end = langData.data() + (comma == std::string::npos ? langData.size() : comma);
    auto parsed = std::from_chars(langData.data(), end, index);
    // For "1,FR" the number must end exactly at the comma, giving index 1 and code "FR". "1x,FR"
    // stops early and is refused, as is text without a comma. Nothing has been stored at that
    // point, so bad button data leaves the language alone.
    if (comma == std::string::npos || parsed.ec != std::errc() || parsed.ptr != end) {
        engine::Log::Warning("MenuManager: language button data '" + langData + "' is not \"index,CODE\"");
        return;
    }
    const std::string code = langData.substr(comma + 1);
    // Choosing the current language again ends here, before any advertisement is requested.
    if (engine::Prefs::GetInt(PrefKeys::LanguageIndex, 0) == index) return;
    engine::Ref<MenuManager> self = this;
    // May run long after this method has returned, so the code and index are copied and the menu
    // is held by a checked reference.
    auto reward = [self, code, index] {
        if (MenuManager* m = self.get()) {
            m->ChangeGameLanguage(code);
            m->SetLanguage(index, true);
        }
    };
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedAd(reward, false);
    else reward();  // no advertising in this scene: the change is free, as with advertising off
}

void MenuManager::ChangeGameLanguage(const std::string& language) {
    // Stored before the refreshes, because MenuText reads the language from this preference and
    // would otherwise return texts in the previous one.
    engine::Prefs::SetString(PrefKeys::Language, language);
    if (Localization* l = Localization::instance.get()) l->UpdateLanguage();
    else engine::Log::Warning("MenuManager: no Localization in the scene to refresh the texts");
    LocalizeCodeTexts(language);
}

void MenuManager::LocalizeCodeTexts(const std::string& language) {
    // The quality name is code text as well.
    const int level = EngineQualityLevel();
    if (engine::UIText* t = graphicText.get(); t && level >= 0 && level <= 4)
        t->SetText(MenuText(kQualityKeys[level], kQualityNames[level]));
    engine::UIDropdown* dd = difficultyDD.get();
    if (!dd) return;
    // Keys and options are paired by position and the shorter list sets the limit, so options
    // without a key keep their text.
    for (size_t i = 0; i < difficultyOptionKeys.size() && i < dd->options.size(); ++i) {
        // A language without the text keeps the option as it stands.
        std::string text = Localization::GetText(language, difficultyOptionKeys[i]);
        if (!text.empty()) dd->options[i] = std::move(text);
    }
}

void MenuManager::SetLanguage(int languageSelected, bool isChange) {
    engine::Prefs::SetInt(PrefKeys::LanguageIndex, languageSelected);
    // Start passes false when it restores the language, so analytics hears only of changes the
    // player made.
    if (isChange) {
        const Localization* l = Localization::instance.get();
        // Null without a Localization or when the index is not in the authored list; the choice is
        // still stored and highlighted then, just not reported.
        const LanguageInfo* info = l ? l->langAsset.At(languageSelected) : nullptr;
        if (info) {
            engine::Log::Error(info->LanguageName);
            if (AnalyticsController* a = AnalyticsController::instance.get()) a->LogGameLanguage(info->LanguageName);
        }
    }
    ScaleSelected(languageBtns, languageSelected);
}

// ---------------------------------------------------------------------------------------------

bool MenuManager::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    // Converts what a button may send into a whole number: 2.9 becomes 2 and true becomes 1. Text
    // or an absent argument yields the default, so "SetDifficulty" without an argument selects 0.
    auto intArg = [&](int def = 0) {
        if (auto* i = std::get_if<int>(&arg)) return *i;
        if (auto* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return *b ? 1 : 0;
        return def;
    };
    // Accepts numbers as well, with anything other than 0 counting as true; 0.5 is cut to 0 first
    // and so counts as false.
    auto boolArg = [&] {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        return intArg() != 0;
    };
    auto textArg = [&]() -> std::string {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return engine::MessageArgToText(arg);
    };
    // Names are matched exactly, including case, and an operation missing from this chain cannot
    // be reached by message. An unknown name returns false, which ApplyDebugView turns into its
    // warning.
    if (method == "SelectPageWithTransition") SelectPageWithTransition(intArg());
    else if (method == "SelectPageWithoutTransition") SelectPageWithoutTransition(intArg());
    else if (method == "Back") Back(intArg());
    else if (method == "Page03") Page03();
    else if (method == "ShowDifficultyChoices") ShowDifficultyChoices();
    else if (method == "SetGameMode") SetGameMode(intArg());
    else if (method == "SetDifficulty") SetDifficulty(intArg());
    else if (method == "TryDifficulty") TryDifficulty();
    else if (method == "BuyDifficulty") BuyDifficulty(boolArg());
    else if (method == "StartGame") StartGame();
    else if (method == "GuideShowed") GuideShowed();
    else if (method == "SetHintPages") SetHintPages();
    else if (method == "NextHintPage") NextHintPage();
    else if (method == "PreviousHintPage") PreviousHintPage();
    else if (method == "TakeToYoutube") TakeToYoutube();
    else if (method == "TakeToFacebook") TakeToFacebook();
    else if (method == "UpdateCoins") UpdateCoins(intArg());
    else if (method == "onClick_LoadRoomsScene") {
        // The indicator is named by its path in the scene.
        const std::string path = textArg();
        // An empty path is a valid request without an indicator. A path that finds nothing is
        // logged, yet the lobby is still opened with a null indicator.
        engine::GameObject* indicator = path.empty() ? nullptr : engine::FindObject(path, true);
        if (!path.empty() && !indicator) engine::Log::Warning("MenuManager: no indicator '" + path + "'");
        onClick_LoadRoomsScene(indicator);
    } else if (method == "SetSettingsTab") SetSettingsTab(intArg());
    else if (method == "AdjustGraphic") AdjustGraphic(intArg());
    else if (method == "SetQuality") SetQuality();
    else if (method == "AdjustTexture") AdjustTexture(intArg());
    else if (method == "AdjustVolume") AdjustVolume();
    else if (method == "AdjustSensitivity") AdjustSensitivity();
    else if (method == "onClick_ChangeLanguage") onClick_ChangeLanguage(textArg());
    else if (method == "ChangeGameLanguage") ChangeGameLanguage(textArg());
    else return false;
    return true;
}

}  // namespace captive
