// The main menu scene through the program's wiring: start sequence, pages, difficulty and coins,
// social rewards, the lobby button, the loading screen and the settings tabs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <functional>

#include "app/Wiring.h"
#include "platform/core/Json.h"
#include "frontend/AudioManager.h"
#include "frontend/FadeTransition.h"
#include "frontend/Localization.h"
#include "frontend/MenuManager.h"
#include "frontend/QualityProbe.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/anim/Animator.h"
#include "platform/core/App.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/net/RoomsClient.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDropdown.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "tests/WiredEngine.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

const std::string kData = CAPTIVE_SOURCE_DATA_DIR;
// Constants in one translation unit are initialized in the order they are defined, so kMenuScene
// and kSmallScene have to stay below kData, whose text they copy.
const std::string kMenuScene = kData + "/scenes/menu.json";
const std::string kSmallScene = kData + "/../tests/scenes/nav_doorway.json";

// A rooms client standing where a test puts it; counts the requests the menu makes.
class ScriptedRoomsClient final : public RoomsClient {
public:
    // The counter lives in the test and not in the client, because RoomsClient::Set takes
    // ownership of the client. The test's int must stay valid while frames are being stepped.
    explicit ScriptedRoomsClient(RoomsClientState s, int* reconnects) : state_(s), reconnects_(reconnects) {}
    // The state is fixed at construction. A wait for the lobby therefore either passes at once
    // (InLobby) or runs into its time-out (Disconnected).
    RoomsClientState state() const override { return state_; }
    bool Connect(std::string_view) override { return false; }
    // Counts the request and then refuses it, so asking for a reconnect does not change what the
    // menu sees next.
    bool Reconnect() override {
        ++*reconnects_;
        return false;
    }
    void Disconnect() override {}
    bool JoinLobby() override { return false; }

private:
    RoomsClientState state_;
    int* reconnects_;
};

// Fixture for the menu tests. Preferences, time scale, coin balance, locale, reachability and the
// rooms client are process-wide, so SetUp puts them in a known state before each test and TearDown
// releases them. The engine is not built in SetUp: a test first writes the preferences and
// overrides it needs, then calls StartMenu, which reads them.
class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Open(flowtest::PrefsFile());
        Prefs::DeleteAll();
        Time::SetTimeScale(1);
        MenuManager::CoinsCount = 0;
        Localization::jsonString.clear();
        App::SetDataPath(kData);
        // Pins the network state, so results do not depend on the machine the tests run on. Tests
        // about lost connections override it again after the start.
        App::SetInternetReachabilityOverride(NetworkReachability::ViaLocalAreaNetwork);
        // Records addresses in opened_ instead of launching a browser. The lambda holds a pointer
        // to this fixture, which is why TearDown must replace the opener before the fixture is
        // destroyed.
        App::SetUrlOpener([this](const std::string& url) { opened_.push_back(url); });
        // German is not among the offered languages, so a test that sets no locale of its own
        // starts in English (code EN, index 0).
        SetDeviceLocale("de_DE.UTF-8");
        RoomsClient::Set(nullptr);
    }
    void TearDown() override {
        Input::Reset();
        // Both are released here, in the reverse of the order StartMenu makes them. Left to the
        // fixture's destructor they would still exist while the client and the overrides below are
        // being removed.
        captured_.reset();
        engine_.reset();
        RoomsClient::Set(nullptr);
        Settings::ClearOverrides();
        App::SetUrlOpener({});
        App::SetInternetReachabilityOverride(std::nullopt);
        Localization::jsonString.clear();
        unsetenv("LC_ALL");
        Time::SetTimeScale(1);
        Prefs::Save();
    }
    // LC_ALL outranks the other locale variables, and the last argument makes setenv replace an
    // existing value. Call it before StartMenu, because the language is chosen during the start.
    static void SetDeviceLocale(const char* locale) { setenv("LC_ALL", locale, 1); }

    // The menu as the program starts it: build list, scene 0, its first frame run.
    void StartMenu() {
        // An ASSERT that fails in this helper returns from the helper and not from the calling
        // test, so the first failure reported is the one to read.
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        // The build list gives scene indices their meaning, so it has to be loaded before
        // LoadMenuAgain asks for scene 0.
        ASSERT_TRUE(engine_->scenes().LoadBuildList(kData + "/scenes/build.json", &error)) << error;
        // Capturing begins before the menu scene loads, so events sent during the start sequence
        // are recorded too. Tests that expect no analytics from a start depend on this order.
        captured_ = std::make_unique<flowtest::Captured>();
        LoadMenuAgain();
    }
    // Scene 0 once more, as a return from a game does.
    void LoadMenuAgain() {
        std::vector<SceneError> errors;
        bool ok = engine_->scenes().LoadSceneNow(0, &errors);
        // Scene errors are reported one by one before the result is asserted, so a failed load
        // shows its causes and not just a false value.
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        ASSERT_TRUE(ok);
        Frames(1);
        // The manager is looked up again after each load, because menu_ is a plain pointer to an
        // object the scene owns. Other pointers a test took from the previous scene need the same
        // renewal.
        menu_ = MenuManager::instance.get();
        ASSERT_NE(menu_, nullptr);
    }
    void Frames(int n) {
        // Time is simulated: 60 steps make one second however long they take to run. Timing checks
        // therefore count frames and do not depend on the machine's speed.
        for (int i = 0; i < n; ++i) engine_->Step(1.0f / 60);
    }
    // Adding one half before the cut rounds to the nearest frame. Seconds(1.9f) gives 114.5, cut
    // to 114 frames; without the half, a product just under a whole number would lose one frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    GameObject* Find(const std::string& path) {
        // The true argument makes the search include inactive objects, which is needed because
        // many tests look up panels that are switched off. An unknown path records a failure and
        // yields null; Shown copes with that, while Text, Press and Scale need the path to exist.
        GameObject* go = FindObject(path, true);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        // This is false when a parent is hidden, even if the object itself is switched on. Tests
        // that care about the object's own switch while its page is closed use activeSelf instead.
        return go && go->activeInHierarchy();
    }
    UIText* Text(const std::string& path) { return Find(path)->GetComponent<UIText>(); }
    void Press(const std::string& path) {
        auto* b = Find(path)->GetComponent<UIButton>();
        ASSERT_NE(b, nullptr) << path;
        // A press is accepted only on a button that can be used now, so tests must let a page
        // finish its fade or open the page by hand first.
        ASSERT_TRUE(b->IsInteractable()) << path;
        b->Press();
    }
    const std::string& MessageBoxLine() { return Text("Canvas/MessageBox/Line")->text(); }
    // Returns copies of the captured analytics events with the given name. An event without a name
    // reads as an empty string and is skipped.
    std::vector<Json> Analytics(const std::string& name) {
        std::vector<Json> out;
        for (auto& e : captured_->Events("analytics"))
            if (e.value("name", "") == name) out.push_back(e);
        return out;
    }
    Vec3 Scale(const std::string& path) { return Find(path)->transform().localScale(); }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<flowtest::Captured> captured_;
    // Not owned: the scene holds the manager. It is stale once the engine is reset or another
    // scene has replaced the menu.
    MenuManager* menu_ = nullptr;
    std::vector<std::string> opened_;
};

// Paths end in a slash so that a child's path can be appended. The same pages are reached by index
// through menu_->pages: 0 Home, 1 GameMode, 2 Difficulty, 3 Settings.
const std::string kPages = "Canvas/Pages/";
const std::string kLangs = "Canvas/Pages/Settings/Panels/LanguagePanel/Buttons/";

// ---------------------------------------------------------------------------------------------
// Start sequence

TEST_F(MenuScene, a_first_start_takes_the_language_from_the_device_unless_one_is_stored) {
    struct Case {
        const char* locale;
        const char* storedCode;  // null: nothing stored
        int storedIndex;
        const char* code;
        int index;
    };
    // Codes are the game's own, so Spanish is SP and not ES, and the index is the position in
    // languageBtns. German falls back to EN, and the last row has a stored TR winning over a
    // Spanish device.
    const Case cases[] = {
        {"es_ES.UTF-8", nullptr, 0, "SP", 4},
        {"de_DE.UTF-8", nullptr, 0, "EN", 0},
        {"ru_RU.UTF-8", nullptr, 0, "RU", 8},
        {"es_ES.UTF-8", "TR", 9, "TR", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Without this the language stored by one row would decide the next: the German row would
        // read SP from the Spanish row instead of falling back to EN.
        Prefs::DeleteAll();
        SetDeviceLocale(c.locale);
        if (c.storedCode) {
            Prefs::SetString("Language", c.storedCode);
            Prefs::SetInt("LanguageIndex", c.storedIndex);
        }
        StartMenu();
        EXPECT_EQ(Prefs::GetString("Language"), c.code);
        // The default of -1 tells a missing entry from a stored 0, which is the valid index of
        // English.
        EXPECT_EQ(Prefs::GetInt("LanguageIndex", -1), c.index);
        // The current language's button stands out; the start reports nothing to analytics.
        EXPECT_FLOAT_EQ(menu_->languageBtns[static_cast<size_t>(c.index)]->transform().localScale().x, 1.3f);
        EXPECT_TRUE(Analytics("GameLanguage").empty());
        // StartMenu builds the new engine before its assignment would drop the old one. Resetting
        // here makes each row start with no engine alive, as a fresh process does.
        engine_.reset();
    }
}

TEST_F(MenuScene, every_start_unlocks_the_nightmare_levels_and_applies_the_stored_options) {
    // One level is stored as locked and the other three have no entry. The start has to turn both
    // kinds into 1.
    Prefs::SetInt("N2", 0);
    Prefs::SetInt("Guides", 1);
    Prefs::SetInt("Coins", 450);
    Prefs::SetInt("Quality", 1);
    Prefs::SetInt("TextureIndex", 1);
    Prefs::SetFloat("AudioVolume", 0.25f);
    StartMenu();
    for (const char* key : {"N1", "N2", "N3", "N4"}) EXPECT_EQ(Prefs::GetInt(key), 1) << key;
    EXPECT_FALSE(Shown("Canvas/GuidePanel"));
    EXPECT_EQ(MenuManager::CoinsCount, 450);
    EXPECT_EQ(Text("Canvas/Coins/Value")->text(), "450");
    // Level 1 of the range 0 to 4 is named Low. It lies just below level 2, where the camera's
    // post processing comes on, so the camera check below expects it off.
    EXPECT_EQ(RenderSystem::Get()->qualityLevel(), 1);
    EXPECT_EQ(menu_->graphicText->text(), "Low");
    EXPECT_FALSE(Find("MenuRig/Camera")->GetComponent<Camera>()->postProcessing);
    // The label counts from one while the stored index counts from zero: index 1 reads as "2".
    EXPECT_EQ(menu_->textureText->text(), "2");
    EXPECT_EQ(RenderSystem::Get()->texturePack(), 1);
    EXPECT_FLOAT_EQ(menu_->AudioSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(Find("Music")->GetComponent<AudioSource>()->volume, 0.25f);
    // Nightmare with difficulty 2 goes straight to the start button.
    menu_->SetGameMode(1);
    // In game mode 1 the level's unlock key is "N" plus the difficulty, here N2. It was stored as
    // 0 above, so the dialog stays closed only because the start has set it to 1.
    menu_->SetDifficulty(2);
    EXPECT_FALSE(Shown("Canvas/BuyDifficultyDialog"));
    EXPECT_TRUE(menu_->startButton->activeSelf());
    EXPECT_EQ(Prefs::GetString("Difficulty"), "Normal");
}

TEST_F(MenuScene, the_first_run_guide_shows_until_it_is_dismissed) {
    StartMenu();
    EXPECT_TRUE(Shown("Canvas/GuidePanel"));
    Press("Canvas/GuidePanel/Card/OkButton");
    EXPECT_EQ(Prefs::GetInt("Guides"), 1);
    // The choice is stored at the press itself, while the panel is given a second to go, so the
    // test does not fix how it leaves.
    Seconds(1);
    EXPECT_FALSE(Shown("Canvas/GuidePanel"));
    LoadMenuAgain();
    EXPECT_FALSE(Shown("Canvas/GuidePanel"));
}

// ---------------------------------------------------------------------------------------------
// Pages

TEST_F(MenuScene, a_page_change_fades_out_animates_waits_and_fades_the_new_page_in) {
    StartMenu();
    auto* home = menu_->pages[0].get();
    auto* mode = menu_->pages[1].get();
    // The expected timeline is half a second of fade-out, the animation with a wait of two
    // seconds, then one second of fade-in. The page being left stops taking input at the press,
    // before it has begun to fade.
    Press(kPages + "Home/PlayButton");
    EXPECT_FALSE(home->interactable);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(home->alpha(), 0);
    // Two more frames let the step after the fade run and the animator enter its new state.
    Frames(2);
    EXPECT_EQ(menu_->animator->currentStateName(), "start");
    EXPECT_FALSE(mode->gameObject().activeSelf());
    // The wait has ended a frame or so ago by now, so the new page is active but still faint. At
    // one second per fade, an alpha of 0.2 stands for 12 frames of slack.
    Seconds(2);
    ASSERT_TRUE(mode->gameObject().activeSelf());
    EXPECT_LT(mode->alpha(), 0.2f);
    EXPECT_FALSE(mode->interactable);
    // The extra tenth of a second is six frames of slack over the one-second fade. Input comes
    // back with the finished fade, not with the page's first appearance.
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(mode->alpha(), 1);
    EXPECT_TRUE(mode->interactable);
    EXPECT_EQ(menu_->selectedPage.get(), mode);
    EXPECT_FALSE(home->gameObject().activeSelf());

    // From the game-mode page to the difficulty page there is no animation and no wait.
    Press(kPages + "GameMode/ClassicButton");
    EXPECT_EQ(Prefs::GetString("GameMode"), "Classic");
    // The two fades alone take 1.5 seconds. If the animation and its wait ran here too, the page
    // would need about 3.5 seconds and the check below would fail.
    Seconds(0.5f + 1.1f);
    EXPECT_TRUE(menu_->pages[2]->interactable);
    EXPECT_FALSE(mode->gameObject().activeSelf());

    Press(kPages + "Difficulty/BackButton");
    Seconds(0.5f + 0.05f);
    EXPECT_EQ(menu_->animator->currentStateName(), "back");
    Seconds(2 + 1.1f);
    EXPECT_TRUE(home->interactable);
    // Home does not count as a selected page: the pointer is empty while home is shown. The next
    // test starts from that state.
    EXPECT_FALSE(menu_->selectedPage);
    EXPECT_FALSE(menu_->pages[2]->gameObject().activeSelf());
}

TEST_F(MenuScene, back_with_no_page_selected_returns_home_without_fading_out_first) {
    StartMenu();
    auto* home = menu_->pages[0].get();
    menu_->Back(1);
    // With a half-second fade-out first, home would still be nearly opaque after a single frame. A
    // low alpha this early shows that the fade-out was skipped.
    Frames(1);
    // Straight to the fade-in from 0: home is re-shown over one second.
    EXPECT_LT(home->alpha(), 0.1f);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(home->alpha(), 1);
    EXPECT_TRUE(home->interactable);
}

// ---------------------------------------------------------------------------------------------
// Difficulty

TEST_F(MenuScene, the_three_difficulty_operations_use_their_own_tables) {
    StartMenu();
    // 100 is enough for TryDifficulty: with 99 it opens the shop and stores no difficulty.
    // SetDifficulty and Page03 do not need the balance here.
    MenuManager::CoinsCount = 100;
    // The tables differ on purpose. SetDifficulty and TryDifficulty part only at index 5 (Ghost
    // against Nightmare), while the drop-down lists its names from hardest to easiest, so index 1
    // is Easy for a button and Extreme for the list.
    const char* setNames[] = {"Practice", "Easy", "Normal", "Hard", "Extreme", "Ghost"};
    const char* tryNames[] = {"Practice", "Easy", "Normal", "Hard", "Extreme", "Nightmare"};
    const char* listNames[] = {"Nightmare", "Extreme", "Hard", "Normal", "Easy", "Practice"};
    // Index 6 is one past the last name. The level is still taken over, but no name is stored and
    // no button is enlarged.
    for (int i = 0; i <= 6; ++i) {
        SCOPED_TRACE(i);
        // The marker is written before each operation, so a name left by the previous one cannot
        // pass for a new result.
        Prefs::SetString("Difficulty", "unchanged");
        menu_->SetDifficulty(i);
        EXPECT_EQ(Prefs::GetString("Difficulty"), i < 6 ? setNames[i] : "unchanged");
        EXPECT_EQ(menu_->difficultyLevel, i);
        for (int b = 0; b < 6; ++b)
            EXPECT_FLOAT_EQ(menu_->difficultyBtns[static_cast<size_t>(b)]->transform().localScale().x, b == i ? 1.3f : 1);

        Prefs::SetString("Difficulty", "unchanged");
        menu_->buyDifficultyDialog->name = "BuyDifficultyDialog";  // no unlock key: the level stays
        // TryDifficulty takes no argument and works from difficultyLevel, so the level is set
        // directly here.
        menu_->difficultyLevel = i;
        menu_->TryDifficulty();
        EXPECT_EQ(Prefs::GetString("Difficulty"), i < 6 ? tryNames[i] : "unchanged");

        // The drop-down has six options, so the out-of-range index is left out.
        if (i < 6) {
            Prefs::SetString("Difficulty", "unchanged");
            menu_->difficultyDD->SetValue(i);
            menu_->Page03();
            EXPECT_EQ(Prefs::GetString("Difficulty"), listNames[i]);
            // The level keeps the list's index and is not translated to the button order: choosing
            // option 1 stores "Extreme" together with level 1.
            EXPECT_EQ(menu_->difficultyLevel, i);
        }
    }
    EXPECT_FALSE(menu_->page01->activeSelf());
    EXPECT_FALSE(menu_->page02->activeSelf());
    EXPECT_TRUE(menu_->page03->activeSelf());
}

TEST_F(MenuScene, the_lists_ready_panel_leads_back_to_the_choices) {
    StartMenu();
    UIGroup* page = menu_->pages[2].get();
    // The page is opened by hand to skip the fades. Active, opaque and interactable are set
    // together, the state a finished page change leaves; Press refuses a button that is not
    // interactable.
    page->gameObject().SetActive(true);
    page->SetAlpha(1);
    page->interactable = true;
    const std::string flow = kPages + "Difficulty/";
    // Option 1 of the reversed list is Extreme. Setting the value stores nothing by itself; the
    // choose button reads it and swaps the choices for the ready panel.
    menu_->difficultyDD->SetValue(1);
    Press(flow + "Page02/ChooseButton");
    EXPECT_EQ(Prefs::GetString("Difficulty"), "Extreme");
    ASSERT_TRUE(Shown(flow + "Page03"));
    EXPECT_EQ(Text(flow + "Page03/Heading")->text(), "Extreme chosen. Ready when you are.");
    ASSERT_FALSE(Shown(flow + "Page01"));

    Press(flow + "Page03/ChooseAgain");
    EXPECT_FALSE(Shown(flow + "Page03"));
    EXPECT_TRUE(Shown(flow + "Page02"));
    Press(flow + "Page01/Buttons/Difficulty2");
    EXPECT_EQ(Prefs::GetString("Difficulty"), "Normal");
    EXPECT_TRUE(Shown(flow + "StartButton"));
}

TEST_F(MenuScene, a_locked_nightmare_level_opens_the_dialog_and_trying_it_once_stores_no_unlock) {
    StartMenu();
    menu_->SetGameMode(1);
    // The lock has to be set after StartMenu, because a start writes 1 to all four unlock keys.
    Prefs::SetInt("N3", 0);
    Prefs::SetString("Difficulty", "before");
    menu_->SetDifficulty(3);
    GameObject* dialog = menu_->buyDifficultyDialog.get();
    EXPECT_TRUE(dialog->activeSelf());
    // The dialog object's name carries the unlock key of the level it was opened for.
    // TryDifficulty and BuyDifficulty work on that name, so renaming the object changes what gets
    // unlocked.
    EXPECT_EQ(dialog->name, "N3");
    // A locked level leaves the stored difficulty alone until the player tries it.
    EXPECT_EQ(Prefs::GetString("Difficulty"), "before");

    // Too few coins to try: the shop.
    MenuManager::CoinsCount = 99;
    menu_->TryDifficulty();
    // 99 is one short of the 100 coins a try asks for. The refusal is logged, the shop opens and
    // the dialog closes.
    EXPECT_EQ(captured_->CountLog(LogLevel::Info, "Not Enough Coins"), 1);
    EXPECT_TRUE(menu_->shopPanel->activeSelf());
    EXPECT_FALSE(dialog->activeSelf());

    // The shop is closed by hand and the level chosen again, which reopens the dialog with the
    // name N3 for the second attempt.
    menu_->shopPanel->SetActive(false);
    menu_->SetDifficulty(3);
    MenuManager::CoinsCount = 150;
    menu_->TryDifficulty();
    EXPECT_EQ(menu_->difficultyLevel, 3);
    EXPECT_EQ(Prefs::GetString("Difficulty"), "Hard");
    EXPECT_EQ(Prefs::GetInt("N3"), 0);
    EXPECT_EQ(MenuManager::CoinsCount, 150);  // a purchase never lowers the balance
    EXPECT_FALSE(menu_->shopPanel->activeSelf());
}

TEST_F(MenuScene, buying_compares_the_balance_with_each_price) {
    StartMenu();
    // One row is one purchase: the balance, whether all levels or the offered one are asked for,
    // and what must follow. The keys are compared after the call, so a row describes the result
    // and not the path to it.
    struct Case {
        int coins;
        bool all;
        bool shop;
        bool unlocksOffered;  // "N3", the dialog's key
        bool unlocksAll;
    };
    // The three balances lie on either side of the two prices: 500 buys nothing, 1200 buys one
    // level but not the set, and 3000 buys the set. A failed request for the set still unlocks the
    // offered level when that one is affordable, and opens the shop as well.
    const Case cases[] = {
        {1200, true, true, true, false},   // all asked, one affordable: shop, and the offered one unlocked
        {1200, false, false, true, false},
        {500, true, true, false, false},
        {500, false, true, false, false},
        {3000, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << (c.all ? " all" : " one"));
        // The start has set these keys to 1 and an earlier row may have done so too, so they are
        // locked again or the expected zeros could not hold.
        for (const char* key : {"N1", "N2", "N3", "N4"}) Prefs::SetInt(key, 0);
        menu_->shopPanel->SetActive(false);
        menu_->buyDifficultyDialog->SetActive(true);
        menu_->buyDifficultyDialog->name = "N3";
        MenuManager::CoinsCount = c.coins;
        menu_->BuyDifficulty(c.all);
        EXPECT_EQ(menu_->shopPanel->activeSelf(), c.shop);
        // The dialog closes on each outcome, whether or not the balance was enough.
        EXPECT_FALSE(menu_->buyDifficultyDialog->activeSelf());
        EXPECT_EQ(Prefs::GetInt("N3"), c.unlocksOffered ? 1 : 0);
        for (const char* key : {"N1", "N2", "N4"}) EXPECT_EQ(Prefs::GetInt(key), c.unlocksAll ? 1 : 0) << key;
        EXPECT_EQ(MenuManager::CoinsCount, c.coins);
    }
}

// ---------------------------------------------------------------------------------------------
// Hints, game start

TEST_F(MenuScene, two_hint_pages_show_one_button_each_and_stop_at_the_ends) {
    StartMenu();
    // The scene's list is cut to two pages. SetHintPages has to run after the change, because it
    // derives the visible page and the two arrows from the list's length and the index.
    menu_->hintPages.resize(2);
    menu_->hintPageIndex = 0;
    menu_->SetHintPages();
    auto shown = [&](size_t i) { return menu_->hintPages[i]->activeSelf(); };
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(menu_->hintBtnPrevious->activeSelf());
    EXPECT_TRUE(menu_->hintBtnNext->activeSelf());
    menu_->NextHintPage();
    EXPECT_EQ(menu_->hintPageIndex, 1);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(menu_->hintBtnPrevious->activeSelf());
    EXPECT_FALSE(menu_->hintBtnNext->activeSelf());
    // A further step at the last page is ignored: the index stays 1 and does not wrap round to 0.
    menu_->NextHintPage();
    EXPECT_EQ(menu_->hintPageIndex, 1);
    // The first call goes from 1 to 0 and the second must stop there instead of reaching -1.
    menu_->PreviousHintPage();
    menu_->PreviousHintPage();
    EXPECT_EQ(menu_->hintPageIndex, 0);
    EXPECT_TRUE(shown(0));
}

TEST_F(MenuScene, starting_a_game_shows_a_help_card_and_loads_the_modes_scene_in_the_background) {
    StartMenu();
    std::vector<std::string> list = engine_->scenes().buildList();
    // The list must hold the menu at 0 and the two game scenes at 1 and 2 before entries 1 and 2
    // are replaced below.
    ASSERT_GE(list.size(), 3u);
    list[1] = list[2] = kSmallScene;  // the game scenes' stand-in, quick to build
    engine_->scenes().SetBuildList(list);
    // Three cards: the last one is never drawn.
    menu_->loadingHelps.resize(3);
    // Counts, per card, in how many starts it was shown.
    int drawn[3] = {};
    Log::SetLevel(LogLevel::Error);  // each start replaces the previous start's load, with a warning
    // Fixed seeds give the same draws on each run. Forty of them are plenty for both drawable
    // cards to turn up, so a zero means a card cannot be drawn.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random::Seed(seed);
        // Cards are hidden before each start, so the count below sees just the card this start has
        // shown.
        for (auto& card : menu_->loadingHelps) card->SetActive(false);
        menu_->gameMode = 0;
        menu_->StartGame();
        for (int i = 0; i < 3; ++i) drawn[i] += menu_->loadingHelps[static_cast<size_t>(i)]->activeSelf();
    }
    // The level is process-wide, and other tests count lines logged at Info, so it is raised for
    // the loop and then put back.
    Log::SetLevel(LogLevel::Info);
    EXPECT_GT(drawn[0], 0);
    EXPECT_GT(drawn[1], 0);
    EXPECT_EQ(drawn[2], 0);
    EXPECT_TRUE(menu_->loadingScreen->activeSelf());

    menu_->SetGameMode(1);
    menu_->StartGame();
    // The load is fetched before any frame runs: when it finishes, the game's scene has taken the
    // menu's place and menu_ can no longer be asked.
    auto load = menu_->gameLoad();
    // The limit of 600 frames is ten simulated seconds. A load that does not finish ends in the
    // failed assertion below instead of an endless loop.
    for (int i = 0; i < 600 && !load->isDone(); ++i) Frames(1);
    ASSERT_TRUE(load->isDone());
    // Game mode 1 loads build index 2, so the scene index is one above the mode.
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 2);
}

// ---------------------------------------------------------------------------------------------
// Social rewards and coins

TEST_F(MenuScene, the_video_reward_pays_once_and_stays_hidden_at_later_starts) {
    // The override is written as a JSON string, hence the inner quotation marks.
    Settings::Override(MenuManager::kVideoChannelSetting, "\"https://video.example/channel\"");
    StartMenu();
    Press(kPages + "Home/ShopButton");
    // Half a second of fade-out, two of waiting and one of fade-in make 3.5 seconds; the tenth on
    // top is slack before the shop's button is pressed.
    Seconds(3.6f);
    Press(kPages + "Shop/YoutubeSubscribe");
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], "https://video.example/channel");
    // The reward falls due two seconds after the page was opened. The checks stand on both sides
    // of that: nothing after 1.9 seconds, 100 coins after 2.1.
    Seconds(1.9f);
    EXPECT_EQ(MenuManager::CoinsCount, 0);
    Seconds(0.2f);
    EXPECT_EQ(MenuManager::CoinsCount, 100);
    EXPECT_EQ(MessageBoxLine(), "Thank you! You got 100 coins");
    EXPECT_EQ(Prefs::GetInt("ytSubscribe"), 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    // The button's own switch is checked, not its visibility, because after the reload below the
    // shop page is closed and everything on it would count as hidden.
    EXPECT_FALSE(Find(kPages + "Shop/YoutubeSubscribe")->activeSelf());
    EXPECT_TRUE(Find(kPages + "Shop/FacebookLike")->activeSelf());

    // A later run: the process starts with no coins in memory.
    MenuManager::CoinsCount = 0;
    // CoinsCount is static and survives a scene load. With it at zero, the 100 seen below can only
    // come from the stored balance.
    LoadMenuAgain();
    EXPECT_FALSE(Find(kPages + "Shop/YoutubeSubscribe")->activeSelf());
    EXPECT_EQ(MenuManager::CoinsCount, 100);
    EXPECT_EQ(Text("Canvas/Coins/Value")->text(), "100");
}

// The browser could not be started (here: an address it must not be handed): no reward.
TEST_F(MenuScene, a_page_that_cannot_be_opened_pays_no_reward) {
    Settings::Override(MenuManager::kSocialPageSetting, "\"file:///etc/hosts\"");
    StartMenu();
    menu_->TakeToFacebook();
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(MessageBoxLine(), "The page could not be opened");
    // Longer than the two seconds after which a reward would be paid, so a late payment would be
    // caught as well.
    Seconds(2.5f);
    EXPECT_EQ(MenuManager::CoinsCount, 0);
    EXPECT_EQ(Prefs::GetInt("fbLike"), 0);
    EXPECT_TRUE(menu_->facebookLike->activeSelf());
}

TEST_F(MenuScene, without_internet_no_page_opens_and_no_reward_is_paid) {
    StartMenu();
    // The connection is taken away after the start, so the menu itself comes up normally and only
    // the request meets the loss.
    App::SetInternetReachabilityOverride(NetworkReachability::NotReachable);
    menu_->TakeToFacebook();
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(MessageBoxLine(), "Please check your internet");
    // Lost between the link and the reward.
    App::SetInternetReachabilityOverride(NetworkReachability::ViaLocalAreaNetwork);
    // The refused attempt above does not block a new one. This one opens the page and starts the
    // two-second delay, and the connection is checked a second time when the reward falls due.
    menu_->TakeToFacebook();
    App::SetInternetReachabilityOverride(NetworkReachability::NotReachable);
    Seconds(2.1f);
    EXPECT_EQ(MessageBoxLine(), "Please check your internet and try again");
    EXPECT_EQ(MenuManager::CoinsCount, 0);
    EXPECT_EQ(Prefs::GetInt("fbLike"), 0);
    EXPECT_TRUE(menu_->facebookLike->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Rooms lobby

TEST(MenuBuildList, the_lobby_button_points_at_the_shipped_lobby_scene) {
    std::ifstream in(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/scenes/build.json");
    ASSERT_TRUE(in);
    const auto list = nlohmann::json::parse(in)["scenes"];
    // The size is asserted first, because indexing a constant JSON array beyond its end is
    // undefined and does not report an error.
    ASSERT_GT(list.size(), static_cast<size_t>(MenuManager::kLobbySceneIndex));
    EXPECT_EQ(list[MenuManager::kLobbySceneIndex], "lobby.json");
}

TEST_F(MenuScene, with_the_rooms_service_in_its_lobby_the_button_fades_and_loads_the_lobby_scene) {
    int reconnects = 0;
    StartMenu();
    std::vector<std::string> list = engine_->scenes().buildList();
    // The list is brought to a length at which the lobby's index is its last entry, and that entry
    // is replaced by a small scene that loads quickly.
    list.resize(MenuManager::kLobbySceneIndex + 1);
    list[MenuManager::kLobbySceneIndex] = kSmallScene;
    engine_->scenes().SetBuildList(list);
    RoomsClient::Set(std::make_unique<ScriptedRoomsClient>(RoomsClientState::InLobby, &reconnects));
    Seconds(1);  // the start's fade-out is over
    GameObject* indicator = Find(kPages + "Shop/LobbyButton/Indicator");
    menu_->onClick_LoadRoomsScene(indicator);
    // The service is already in its lobby, so there is nothing to wait for: neither the indicator
    // nor the input blocker may appear.
    EXPECT_FALSE(indicator->activeSelf());
    EXPECT_FALSE(menu_->noInteractionObj->activeSelf());
    auto* cover = Find("CoverCanvas/BlackTransition")->GetComponent<UIImage>();
    // While the screen fades to black the cover takes the clicks, so the menu below cannot be
    // used. The scene itself changes only after the fade, which is why index 0 is still expected
    // here.
    EXPECT_TRUE(cover->raycastTarget);
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 0);
    Seconds(1);
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), MenuManager::kLobbySceneIndex);
    EXPECT_EQ(reconnects, 0);
}

TEST_F(MenuScene, the_lobby_wait_times_out_and_leaves_the_menu_usable) {
    int reconnects = 0;
    StartMenu();
    // Only the menu's own wait asks here: the controller's frame check would ask every frame.
    App::SetInternetReachabilityOverride(NetworkReachability::NotReachable);
    RoomsClient::Set(std::make_unique<ScriptedRoomsClient>(RoomsClientState::Disconnected, &reconnects));
    Seconds(1);
    GameObject* indicator = Find(kPages + "Shop/LobbyButton/Indicator");
    auto* lobby = Find(kPages + "Shop/LobbyButton")->GetComponent<UIButton>();
    menu_->onClick_LoadRoomsScene(indicator);
    EXPECT_TRUE(indicator->activeSelf());
    EXPECT_TRUE(menu_->noInteractionObj->activeSelf());
    EXPECT_FALSE(lobby->interactable()) << "switched off while it waits";
    // The wait lasts five seconds, checked from both sides: still waiting after 4.9, given up
    // after 5.1. The reconnect is asked for at the time-out and not while waiting, so the count
    // goes from 0 to 1 between the two checks.
    Seconds(4.9f);
    EXPECT_TRUE(indicator->activeSelf());
    EXPECT_EQ(reconnects, 0);
    Seconds(0.2f);
    EXPECT_FALSE(indicator->activeSelf());
    EXPECT_FALSE(menu_->noInteractionObj->activeSelf());
    EXPECT_EQ(MessageBoxLine(), "Connection Time Out. Please check your connection or try again in a few moments");
    EXPECT_TRUE(lobby->interactable());
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 0);
    // The cover was not left in place after the time-out: it must not catch clicks, or the menu
    // would stay unusable.
    EXPECT_FALSE(Find("CoverCanvas/BlackTransition")->GetComponent<UIImage>()->raycastTarget);
}

TEST_F(MenuScene, a_ready_service_without_a_lobby_scene_says_so_and_lifts_the_cover) {
    int reconnects = 0;
    StartMenu();
    // A build list that ends before the lobby.
    std::vector<std::string> list = engine_->scenes().buildList();
    // A list of this length ends one index before the lobby, so the load has no scene to find.
    list.resize(MenuManager::kLobbySceneIndex);
    engine_->scenes().SetBuildList(list);
    RoomsClient::Set(std::make_unique<ScriptedRoomsClient>(RoomsClientState::InLobby, &reconnects));
    Seconds(1);
    // The indicator is optional; a null one must be accepted.
    menu_->onClick_LoadRoomsScene(nullptr);
    Seconds(1);
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 0);
    EXPECT_EQ(MessageBoxLine(), "The online lobby is not available in this version");
    // The fade has already covered the screen when the load is refused, so the failure path has to
    // release the cover as well as show the message.
    EXPECT_FALSE(Find("CoverCanvas/BlackTransition")->GetComponent<UIImage>()->raycastTarget);
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(MenuScene, quality_wraps_round_both_ways_and_low_levels_hold_thirty_frames) {
    Prefs::SetInt("Quality", 4);
    StartMenu();
    RenderSystem* rs = RenderSystem::Get();
    Camera* cam = Find("MenuRig/Camera")->GetComponent<Camera>();
    // Clears any frame limit the start may have set, so the 30 seen below must come from the
    // change to a low level.
    rs->SetTargetFrameRate(-1);
    EXPECT_TRUE(cam->postProcessing);
    // Level 4 is the highest, so one step up wraps to 0.
    menu_->AdjustGraphic(1);
    EXPECT_EQ(rs->qualityLevel(), 0);
    EXPECT_EQ(Prefs::GetInt("Quality"), 0);
    EXPECT_EQ(menu_->graphicText->text(), "Very Low");
    EXPECT_EQ(rs->targetFrameRate(), 30);
    EXPECT_FALSE(cam->postProcessing);
    // There is one pipeline per quality level, at the same index.
    EXPECT_EQ(rs->pipeline(), menu_->pipelines[0]);
    menu_->AdjustGraphic(-1);
    EXPECT_EQ(rs->qualityLevel(), 4);
    EXPECT_EQ(Prefs::GetInt("Quality"), 4);
    EXPECT_EQ(menu_->graphicText->text(), "Ultra");
    EXPECT_EQ(rs->targetFrameRate(), 30);  // left as the low level set it
    EXPECT_TRUE(cam->postProcessing);
    EXPECT_EQ(rs->pipeline(), menu_->pipelines[4]);
    // Steps larger than one are allowed: 4 - 2 gives level 2, Medium.
    menu_->AdjustGraphic(-2);
    EXPECT_EQ(menu_->graphicText->text(), "Medium");
}

// A stored level out of range reads as the nearest one: the label and the arrows agree.
TEST_F(MenuScene, a_stored_quality_out_of_range_is_clamped_when_read) {
    bool started = false;
    // A stored 9 is read as 4, so one step down is 3, High. A stored -3 is read as 0, so one step
    // down wraps to 4, Ultra. Clamping the label alone would leave the step counting from 9 or -3.
    for (const auto& [stored, shown, down] : {std::tuple{9, "Ultra", "High"}, std::tuple{-3, "Very Low", "Ultra"}}) {
        SCOPED_TRACE(stored);
        Prefs::SetInt("Quality", stored);
        // The first row builds the engine; the second loads the scene again in the same engine,
        // which reads the preferences anew.
        started ? LoadMenuAgain() : StartMenu();
        started = true;
        EXPECT_EQ(menu_->graphicText->text(), shown);
        menu_->AdjustGraphic(-1);
        EXPECT_EQ(menu_->graphicText->text(), down);
    }
}

TEST_F(MenuScene, the_stored_quality_decides_the_cameras_post_processing_in_a_new_scene) {
    StartMenu();
    // 1 and 2 are the two sides of the limit: post processing is off up to Low and on from Medium.
    // A freshly loaded camera has to receive this from the stored level without any press of the
    // arrows.
    for (int quality : {1, 2}) {
        Prefs::SetInt("Quality", quality);
        LoadMenuAgain();
        EXPECT_EQ(Find("MenuRig/Camera")->GetComponent<Camera>()->postProcessing, quality == 2) << quality;
    }
}

// ---------------------------------------------------------------------------------------------
// Brightness and the first launch's quality

const std::string kCalibration = "Canvas/Brightness/Calibration";
const std::string kBrightnessSlider = "Canvas/Pages/Settings/Panels/GraphicsPanel/BrightnessSlider";
// The difficulty page's start button as its binding in the scene calls it (the page itself is not open).
void ClickStart() { FindObject(kPages + "Difficulty/StartButton", true)->GetComponent<UIButton>()->onClick.Invoke(); }

TEST_F(MenuScene, the_first_start_shows_the_calibration_once_and_then_the_game) {
    StartMenu();
    std::vector<std::string> list = engine_->scenes().buildList();
    // Both game scenes are replaced by a small one, because closing the calibration starts a real
    // load.
    list[1] = list[2] = kSmallScene;
    engine_->scenes().SetBuildList(list);
    // Starting the menu stores nothing: the calibration is still owed.
    EXPECT_FALSE(Prefs::HasKey("Brightness"));
    EXPECT_FALSE(Shown(kCalibration));
    ClickStart();
    EXPECT_TRUE(Shown(kCalibration));
    EXPECT_FALSE(menu_->loadingScreen->activeSelf());
    // The slider shows at once and the mark brightens with the picture's dark tones.
    auto* mark = Find(kCalibration + "/Mark")->GetComponent<UIImage>();
    // The tone is noted before the slider moves, so the later check compares the mark with itself
    // and needs no fixed colour.
    const float dark = mark->color().r;
    // Setting the value raises the slider's change event, which applies the brightness to the
    // picture. Storing it is left to the button.
    Find(kCalibration + "/Slider")->GetComponent<UISlider>()->SetValue(1.6f);
    EXPECT_FLOAT_EQ(RenderSystem::Get()->brightness(), 1.6f);
    EXPECT_GT(mark->color().r, dark);
    EXPECT_FALSE(Prefs::HasKey("Brightness"));  // not before Done
    Press(kCalibration + "/OkButton");
    EXPECT_FALSE(Shown(kCalibration));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Brightness"), 1.6f);
    EXPECT_TRUE(menu_->loadingScreen->activeSelf());  // the game it stood before is on its way
    // The settings page has a slider of its own for the same value, and it must follow what the
    // calibration stored.
    EXPECT_FLOAT_EQ(Find(kBrightnessSlider)->GetComponent<UISlider>()->value(), 1.6f);

    // Back at the menu: the start goes straight to the game.
    LoadMenuAgain();
    EXPECT_FLOAT_EQ(RenderSystem::Get()->brightness(), 1.6f);
    ClickStart();
    EXPECT_FALSE(Shown(kCalibration));
    EXPECT_TRUE(menu_->loadingScreen->activeSelf());
}

TEST_F(MenuScene, the_brightness_slider_stores_and_shows_and_a_bad_stored_value_is_clamped) {
    Prefs::SetFloat("Brightness", 1.3f);
    StartMenu();
    auto* slider = Find(kBrightnessSlider)->GetComponent<UISlider>();
    EXPECT_FLOAT_EQ(slider->value(), 1.3f);
    EXPECT_FLOAT_EQ(RenderSystem::Get()->brightness(), 1.3f);
    // Unlike the calibration, this slider stores on each change without a confirming button.
    slider->SetValue(0.7f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Brightness"), 0.7f);
    EXPECT_FLOAT_EQ(RenderSystem::Get()->brightness(), 0.7f);
    // 9 lies above the permitted range and 0.1 below it, so they are read as the upper and the
    // lower limit.
    for (const auto& [stored, read] : {std::pair{9.0f, RenderSystem::kMaxBrightness}, std::pair{0.1f, RenderSystem::kMinBrightness}}) {
        Prefs::SetFloat("Brightness", stored);
        LoadMenuAgain();
        EXPECT_FLOAT_EQ(RenderSystem::Get()->brightness(), read) << stored;
    }
    // Stored, even as clamped: a changed setting means no calibration is owed.
    ClickStart();
    EXPECT_FALSE(Shown(kCalibration));
}

TEST(QualityProbePick, the_level_is_the_highest_whose_compound_frame_fits) {
    // Menu frames at Medium: a fast device, the two software cores, a slow phone, nothing measured.
    for (const auto& [ms, level] :
         {std::pair{1.0, 4}, std::pair{5.5, 3}, std::pair{12.0, 2}, std::pair{18.0, 1}, std::pair{30.0, 0}, std::pair{0.0, 2}}) {
        // A result of 0 milliseconds means that nothing was measured and gives the middle level 2,
        // not the highest.
        EXPECT_EQ(QualityProbe::PickLevel(ms), level) << ms;
    }
    // A slower frame must not earn a higher level. The walk starts at 0.5 because 0 stands for no
    // measurement and does not follow the order.
    for (double ms = 0.5; ms < 20; ms += 0.5) EXPECT_LE(QualityProbe::PickLevel(ms + 0.5), QualityProbe::PickLevel(ms)) << ms;
}

TEST_F(MenuScene, a_first_launch_times_the_menu_and_stores_a_quality_before_reading_it) {
    // This switch is static and so outlives the test. It is set before the start and turned off at
    // the end, as the headless test below relies on it being off.
    QualityProbe::timeHeadless = true;  // the headless frames take the time they are stepped by
    StartMenu();
    EXPECT_FALSE(Prefs::HasKey("Quality"));  // not before the frames are timed
    // The probe lets the settling frames pass before it times any; two more frames leave room for
    // the result to be stored and applied. Each step is 0.004 seconds, which is the 4.0
    // milliseconds given to PickLevel below.
    for (int i = 0; i < QualityProbe::kSettleFrames + QualityProbe::kTimedFrames + 2; ++i) engine_->Step(0.004f);
    ASSERT_TRUE(Prefs::HasKey("Quality"));
    const int picked = QualityProbe::PickLevel(4.0);
    ASSERT_NE(picked, 0);  // not the reader's default, so the store is what decided
    EXPECT_EQ(Prefs::GetInt("Quality"), picked);
    EXPECT_EQ(RenderSystem::Get()->qualityLevel(), picked);
    EXPECT_EQ(menu_->qualityIndex, picked);
    // A level the player chose is never measured over.
    menu_->AdjustGraphic(1);
    // 4 milliseconds picks level 3 or 4, so one step up makes this 4 or 0. The frames below last
    // about 16.7 milliseconds and would pick 1 or 2, so a second measurement would show.
    const int chosen = Prefs::GetInt("Quality");
    LoadMenuAgain();
    Frames(QualityProbe::kSettleFrames + QualityProbe::kTimedFrames + 2);
    EXPECT_EQ(Prefs::GetInt("Quality"), chosen);
    EXPECT_EQ(RenderSystem::Get()->qualityLevel(), chosen);
    QualityProbe::timeHeadless = false;
}

TEST_F(MenuScene, a_headless_start_measures_nothing_and_reads_the_default_quality) {
    StartMenu();
    // As many frames as the timed test above runs, so the missing entry is not just a matter of
    // stopping too early.
    Frames(QualityProbe::kSettleFrames + QualityProbe::kTimedFrames + 2);
    EXPECT_FALSE(Prefs::HasKey("Quality"));
    EXPECT_EQ(RenderSystem::Get()->qualityLevel(), 0);
}

TEST_F(MenuScene, the_texture_pack_wraps_and_shows_its_number_from_one) {
    StartMenu();
    // There are two packs, so a step up from index 1 wraps to 0.
    menu_->textureIndex = 1;
    menu_->AdjustTexture(1);
    EXPECT_EQ(menu_->textureIndex, 0);
    EXPECT_EQ(menu_->textureText->text(), "1");
    // The default of -1 shows that the 0 was really stored and is not just the answer for a
    // missing entry.
    EXPECT_EQ(Prefs::GetInt("TextureIndex", -1), 0);
    menu_->AdjustTexture(1);
    EXPECT_EQ(menu_->textureText->text(), "2");
    EXPECT_EQ(Prefs::GetInt("TextureIndex"), 1);
    EXPECT_EQ(RenderSystem::Get()->texturePack(), 1) << "the game scenes are drawn in the chosen pack";
    // Two steps down go from 1 to 0 and then wrap back to 1, so pack 1 is the stored choice when
    // the scene is loaded again.
    menu_->AdjustTexture(-1);
    menu_->AdjustTexture(-1);
    EXPECT_EQ(menu_->textureIndex, 1);
    // The next scene's gate wears the clean pack.
    LoadMenuAgain();
    Frames(1);
    Material* gate = Find("Backdrop/GateLeft")->GetComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(gate->name, "GateClean");
    EXPECT_EQ(gate->texturePack(), 1);
}

TEST_F(MenuScene, the_current_languages_button_does_nothing_and_another_changes_at_once) {
    // The texts are put in place before the start, since the menu reads them then. The English
    // part deliberately lacks most keys, and the Russian part lacks the one for Extreme.
    Localization::jsonString =
        R"({"EN": {"MenuPlay": "Play"},
            "RU": {"MenuPlay": "Играть", "MenuNightmare": "Кошмар", "MenuQualityVeryLow": "Очень низкое"}})";
    StartMenu();
    // The test rests on English being current at the start; otherwise the first press below would
    // be a real change.
    ASSERT_EQ(Prefs::GetInt("LanguageIndex"), 0);
    EXPECT_EQ(menu_->graphicText->text(), "Very Low");  // no English text in this file: the name itself
    UIText* play = Text(kPages + "Home/PlayButton/Label");
    EXPECT_EQ(play->text(), "Play");
    UIGroup* settings = menu_->pages[3].get();
    // The settings page is opened by hand, without its fades, and then turned to tab 4, where the
    // language buttons are.
    settings->gameObject().SetActive(true);
    settings->SetAlpha(1);
    settings->interactable = true;
    menu_->SetSettingsTab(4);
    Frames(1);
    // Pressing the current language must be without effect. The empty analytics list shows it, and
    // so does the single event counted after the Russian button.
    Press(kLangs + "LangEN");
    EXPECT_EQ(Prefs::GetString("Language"), "EN");
    EXPECT_TRUE(Analytics("GameLanguage").empty());

    Press(kLangs + "LangRU");
    EXPECT_EQ(Prefs::GetString("Language"), "RU");
    EXPECT_EQ(Prefs::GetInt("LanguageIndex"), 8);
    EXPECT_EQ(play->text(), "Играть");
    EXPECT_EQ(menu_->difficultyDD->options[0], "Кошмар");  // the drop-down follows too
    EXPECT_EQ(menu_->difficultyDD->options[1], "Extreme");  // no text in that language: kept
    EXPECT_EQ(menu_->graphicText->text(), "Очень низкое");
    EXPECT_FLOAT_EQ(Scale(kLangs + "LangRU").x, 1.3f);
    EXPECT_FLOAT_EQ(Scale(kLangs + "LangEN").x, 1);
    auto reported = Analytics("GameLanguage");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].value("value", ""), "Russian");
    // The change also writes one log line at Error level that contains the language's name.
    EXPECT_EQ(captured_->CountLog(LogLevel::Error, "Russian"), 1);
}

TEST_F(MenuScene, settings_tabs_show_one_panel_and_bad_language_data_is_refused) {
    StartMenu();
    // It opens on the first tab, highlighted.
    for (size_t i = 0; i < menu_->settingPanels.size(); ++i) {
        // Panels and tabs are matched by index, so the two lists must be in the same order and the
        // tab list at least as long.
        EXPECT_EQ(menu_->settingPanels[i]->activeSelf(), i == 0) << i;
        EXPECT_FLOAT_EQ(menu_->settingTabs[i]->transform().localScale().x, i == 0 ? 1.3f : 1) << i;
    }
    menu_->SetSettingsTab(2);
    for (size_t i = 0; i < menu_->settingPanels.size(); ++i) {
        EXPECT_EQ(menu_->settingPanels[i]->activeSelf(), i == 2) << i;
        EXPECT_FLOAT_EQ(menu_->settingTabs[i]->transform().localScale().x, i == 2 ? 1.3f : 1) << i;
    }
    // A valid argument is an index, a comma and a code, such as "8,RU". These lack the index, have
    // a word in its place, are empty, or lack the code; each must leave the current language as it
    // was.
    for (const char* bad : {"FR", "x,FR", "", "3"}) menu_->onClick_ChangeLanguage(bad);
    EXPECT_EQ(Prefs::GetInt("LanguageIndex"), 0);
    EXPECT_EQ(Prefs::GetString("Language"), "EN");
}

TEST_F(MenuScene, a_volume_of_point_eight_plays_the_menu_music_and_the_next_scenes) {
    StartMenu();
    menu_->AudioSlider->SetValue(0.8f);  // as a drag would: the slider's event adjusts the volume
    EXPECT_FLOAT_EQ(Find("Music")->GetComponent<AudioSource>()->volume, 0.8f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("AudioVolume"), 0.8f);
    menu_->SensitivitySlider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sensitivity"), 0.6f);

    Scene& next = engine_->scenes().NewScene("game", 1);
    (void)next;
    GameObject* music = CreateGameObject("GameMusic");
    // The player is built by hand, so the source is kept from starting by itself and the volume is
    // set by the AudioManager.
    music->AddComponent<AudioSource>()->playOnAwake = false;
    auto* player = music->AddComponent<AudioManager>();
    player->clips = {AudioClips::Find("MusicCalm")};
    // One frame lets the new component start. The volume it then shows comes from the stored
    // AudioVolume, since nothing here hands it over.
    Frames(1);
    EXPECT_FLOAT_EQ(player->AudioVolume, 0.8f);
    EXPECT_FLOAT_EQ(music->GetComponent<AudioSource>()->volume, 0.8f);
}

// ---------------------------------------------------------------------------------------------
// The scene's texts

Json ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string error;
    std::optional<Json> j = ParseJson(all.str(), &error);
    // A file that does not parse is reported with its path, and an empty value is returned so that
    // the caller can go on. The count of keys in the test below then fails as well, instead of
    // passing over nothing.
    EXPECT_TRUE(j) << path << ": " << error;
    return j ? *j : Json();
}

// Every text key the menu scene names, and every language code its buttons offer.
void CollectKeys(const Json& node, std::set<std::string>& keys, std::set<std::string>& codes) {
    // Walks the whole scene tree recursively. Objects are searched by what they contain and not by
    // where they stand, so keys are found at any depth; the sets drop repeats, and plain values
    // end the recursion.
    if (node.is_object()) {
        auto type = node.find("type");
        // A text component without a TextKey makes at() throw, which ends the test with an error
        // instead of passing over the component.
        if (type != node.end() && *type == "TextLocalization") keys.insert(node.at("TextKey").get<std::string>());
        if (type != node.end() && *type == "MenuManager")
            for (auto& k : node.at("difficultyOptionKeys")) keys.insert(k.get<std::string>());
        auto method = node.find("method");
        if (method != node.end() && *method == "onClick_ChangeLanguage") {
            std::string arg = node.at("arg").get<std::string>();
            // Takes what follows the comma: in "8,RU" the comma is at 1, so the code starts at 2.
            // Without a comma, npos + 1 wraps to 0 and the whole argument is kept, which the
            // comparison of codes below would reveal.
            codes.insert(arg.substr(arg.find(',') + 1));
        }
        // The children are visited even when the node itself matched, because components and
        // button bindings are nested inside other objects.
        for (auto& [name, value] : node.items()) CollectKeys(value, keys, codes);
    } else if (node.is_array()) {
        for (auto& value : node) CollectKeys(value, keys, codes);
    }
}

TEST(MenuTexts, every_key_of_the_menu_scene_has_a_text_in_every_offered_language) {
    std::set<std::string> keys, codes;
    CollectKeys(ReadJson(kMenuScene), keys, codes);
    const Json languages = ReadJson(kData + "/MV_Language.json");
    // Guards against an empty result: if the walk found no keys, the loops below would check
    // nothing and pass.
    ASSERT_GT(keys.size(), 50u);
    EXPECT_EQ(codes, (std::set<std::string>{"EN", "FR", "IT", "PT", "RU", "SP", "TR"}));
    for (const std::string& code : codes) {
        // The language must exist before it is indexed, because operator[] on a constant JSON
        // object requires the key to be present.
        ASSERT_TRUE(languages.contains(code)) << code;
        for (const std::string& key : keys) {
            auto text = languages[code].find(key);
            // The conditions stand in this order because the iterator may be read only when the
            // key was found, and get needs a string. EXPECT lets the loop go on, so one run lists
            // all missing texts.
            EXPECT_TRUE(text != languages[code].end() && text->is_string() && !text->get<std::string>().empty())
                << code << " has no text for " << key;
        }
    }
}

}  // namespace
