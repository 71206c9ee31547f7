// MenuManager.h -- the main menu: pages, game mode and difficulty, coins and unlocks, hints, social
// rewards, the loading screen, the rooms lobby button and the settings tabs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/QualityProbe.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/UIEvent.h"

namespace engine {
class Animator;
class AsyncLoad;
class UIDropdown;
class UIGroup;
class UIImage;
class UIInputField;
class UISlider;
class UIRect;
class UIText;
}  // namespace engine

namespace captive {

class AdsManager;
class AudioManager;
class CameraPPController;
class FadeTransition;
class Localization;

enum class MenuType { Main = 0, Lobby = 1 };

// Raised after every quality change: true for levels 2 to 4, false for 0 and 1.
class QualityChange : public engine::UIEvent<bool> {};

class MenuManager final : public engine::Component {
    ENGINE_COMPONENT(MenuManager)
public:
    static inline engine::Ref<MenuManager> instance;
    // The coin balance. Also kept in the preference store under "Coins" (read at the menu's
    // start, written on every change), so coins a player earned survive a restart.
    static inline int32_t CoinsCount = 0;

    std::vector<engine::Ref<engine::UIGroup>> pages;
    engine::Ref<engine::UIGroup> selectedPage;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> page01, page02, page03;
    engine::Ref<engine::UIDropdown> difficultyDD;
    int gameMode = 0;
    std::string gameModeName;
    int difficultyLevel = 0;
    std::string difficultyName;
    std::vector<engine::Ref<engine::GameObject>> difficultyBtns;
    engine::Ref<engine::GameObject> startButton;
    engine::Ref<engine::GameObject> loadingScreen;
    std::vector<engine::Ref<engine::GameObject>> loadingHelps;
    engine::Ref<engine::GameObject> guidePanel;
    std::vector<engine::Ref<engine::GameObject>> hintPages;
    engine::Ref<engine::GameObject> hintBtnPrevious, hintBtnNext;
    int hintPageIndex = 0;
    int OneLevelCost = 1000;
    int AllLevelCost = 3000;
    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<engine::GameObject> buyDifficultyDialog;
    engine::Ref<engine::GameObject> facebookLike, youtubeSubscribe;
    engine::Ref<FadeTransition> blackTransition;
    engine::Ref<engine::GameObject> activeLoadingIndicator;
    engine::Ref<engine::GameObject> noInteractionObj;
    float loadingTimeout = 5;
    engine::Ref<Localization> localizationController;

    // Settings.
    std::vector<engine::Ref<engine::GameObject>> settingTabs;
    std::vector<engine::Ref<engine::GameObject>> settingPanels;
    engine::Ref<engine::UIText> graphicText;
    engine::Ref<engine::UIText> textureText;
    // One per quality level; filled from the renderer's own five configurations at Awake.
    std::vector<engine::RenderPipeline> pipelines;
    int qualityIndex = 3;
    int textureIndex = 0;
    engine::Ref<engine::UISlider> AudioSlider;
    engine::Ref<engine::UISlider> SensitivitySlider;
    engine::Ref<AudioManager> soundManager;
    engine::Ref<CameraPPController> cameraObj;
    QualityChange OnQualityChange;
    std::vector<engine::Ref<engine::GameObject>> languageBtns;

    // Scene references no operation uses, except `coinText`, which shows the balance.
    MenuType menuType = MenuType::Main;
    engine::Ref<AdsManager> adManager;
    std::vector<engine::Ref<engine::GameObject>> gameModeBtns;
    engine::Ref<engine::UIInputField> nameField;
    engine::Ref<engine::UIText> coinText;

    // The loading screen's progress bar (a filled image), moved while the game scene loads.
    engine::Ref<engine::UIImage> loadingProgress;
    // Text keys of the difficulty drop-down's options, in its order: a drop-down has no text
    // widget per option, so the menu puts the current language's texts in on a language change.
    std::vector<std::string> difficultyOptionKeys;

    static constexpr const char* kCoinsKey = "Coins";
    // Build index of the rooms lobby scene (data/scenes/build.json).
    static constexpr int kLobbySceneIndex = 4;
    // How far below its place a page starts as it fades in (canvas units).
    static constexpr float kPageSlide = 30;
    // Settings keys of the two social pages.
    static constexpr const char* kVideoChannelSetting = "links.videoChannel";
    static constexpr const char* kSocialPageSetting = "links.socialPage";

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Page changes.
    void SelectPageWithTransition(int index);
    void SelectPageWithoutTransition(int index);
    engine::Sequence MenuSelect(int pageIndex, float hideSpeed, int transitionType, int currentPage);
    void Back(int transition);
    engine::Sequence BacktoHome(float hideSpeed, int transitionType);
    void Page03();
    // The ready panel's way back to the buttons and the drop-down: nothing else shows them
    // again, so a choice made in the list would otherwise stand until the menu reloads.
    void ShowDifficultyChoices();

    // Game setup.
    void SetGameMode(int gameModeSelected);
    void SetDifficulty(int difficultySelected);
    void TryDifficulty();
    void BuyDifficulty(bool all);
    void StartGame();

    // Guide and hints.
    void GuideShowed();
    void SetHintPages();
    void NextHintPage();
    void PreviousHintPage();

    // Social links and coins.
    void TakeToYoutube();
    void TakeToFacebook();
    engine::Sequence checkCompletion(std::string platform);
    void UpdateCoins(int amount);

    // Rooms lobby.
    void onClick_LoadRoomsScene(engine::GameObject* indicator);
    void WaitForConnection(std::function<void()> function);
    engine::Sequence coroutine_Loading(std::function<void()> function);

    // Settings.
    void SetSettingsTab(int tabSelected);
    void AdjustGraphic(int changeValue);
    void SetQuality();
    // Start step 4's quality half: "Quality" (default 0) read, put on the engine, SetQuality().
    void ApplyStoredQuality();
    void AdjustTexture(int changeValue);
    void AdjustVolume();
    void AdjustSensitivity();
    void onClick_ChangeLanguage(const std::string& langData);
    void ChangeGameLanguage(const std::string& language);
    void SetLanguage(int languageSelected, bool isChange);

    // The background load StartGame began, or null.
    const std::shared_ptr<engine::AsyncLoad>& gameLoad() const { return gameLoad_; }

private:
    QualityProbe qualityProbe;  // holds the first launch's timing coroutine

    void ShowMessage(const std::string& message);
    void SlideIn(engine::UIRect* page);
    void SetAllPagesInteractable(bool on);
    void ScaleSelected(const std::vector<engine::Ref<engine::GameObject>>& objects, int selected);
    void ShowCoins();
    // Texts the code sets (the quality name, the drop-down's options) in the current language.
    void LocalizeCodeTexts(const std::string& language);
    void LoadLobbyScene();
    void FadeAndLoadLobby();
    engine::Sequence ShowLoadProgress();
    engine::UIGroup* Page(int index, const char* op) const;
    // Developer views (screenshots): settings "debug.menuPage" opens a page at once,
    // "debug.settingsTab" picks a settings tab, "debug.menuCall" runs one operation,
    // "debug.show" shows objects by path ("a,b").
    void ApplyDebugView();

    std::shared_ptr<engine::AsyncLoad> gameLoad_;
};

}  // namespace captive
