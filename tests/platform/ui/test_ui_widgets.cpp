// Widgets' values and handlers: slider, input field, drop-down, toggle, button, image fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/ui/UIAutoHide.h"
#include "platform/ui/UIBuiltinSprites.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIComponents.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIDropdown.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"
#include "tests/platform/ui/UITestScene.h"

using namespace engine;
using uitest::Center;
using uitest::UIScene;

namespace {

// Receives the persistent calls scene files wire to widgets.
class MessageSink : public Component {
    ENGINE_COMPONENT(MessageSink)
public:
    // One "method(value)" entry per message in order of arrival, so a single comparison checks
    // names, arguments, count and order.
    std::vector<std::string> got;
    bool ReceiveMessage(std::string_view method, const MessageArg& arg) override {
        std::string v;
        // Floats are written as whole hundredths, cut off rather than rounded: 2.5 becomes "250".
        // An argument of none of the three types leaves the brackets empty.
        if (auto* f = std::get_if<float>(&arg)) v = std::to_string(static_cast<int>(*f * 100));
        else if (auto* i = std::get_if<int>(&arg)) v = std::to_string(*i);
        else if (auto* s = std::get_if<std::string>(&arg)) v = *s;
        got.push_back(std::string(method) + "(" + v + ")");
        return true;
    }
};

}  // namespace

// Adds nothing to the scene fixture; it gives the widget tests a suite name of their own.
class UIWidgets : public UIScene {};

TEST_F(UIWidgets, SliderRaisesItsHandlerOncePerChange) {
    UIRect* r = MakeBox("Slider", {960, 540}, {1000, 40});
    r->gameObject().AddComponent<UIImage>();
    auto* slider = r->gameObject().AddComponent<UISlider>();
    UIRect* fill = MakeRect("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &r->gameObject());
    slider->fillRect = Ref<UIRect>(fill);
    // The range is set before any listener is attached, so nothing it does to the value can show
    // up in seen.
    slider->SetRange(0, 10);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    MessageSink* sink = CreateGameObject("Sink")->AddComponent<MessageSink>();
    // The persistent call is stored with an empty argument, yet the sink is expected to get the
    // slider's current value, just as the listener does.
    slider->onValueChanged.persistentCalls.push_back({Ref<GameObject>(&sink->gameObject()), "OnSensitivity", {}});
    Frame();

    slider->SetValue(2.5f);
    slider->SetValue(2.5f);   // unchanged: no call
    slider->SetValue(42);     // clamped to 10
    slider->SetValue(12);     // still 10
    // Changes the value silently. The final value of 1 therefore proves two things: this call took
    // effect, and the NaN after it did not.
    slider->SetValueWithoutNotify(1);
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());  // ignored
    // Six calls leave two events: 2.5 and the clamped 10. Repeats are judged after clamping, so 12
    // counts as unchanged.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10}));
    EXPECT_EQ(sink->got, (std::vector<std::string>{"OnSensitivity(250)", "OnSensitivity(1000)"}));
    EXPECT_FLOAT_EQ(slider->value(), 1);

    // The pointer: press at a quarter, drag to three quarters, hold still, release.
    seen.clear();
    // The slider spans x 460..1460, so a press at 710 is a quarter of the way: 0.25 * 10 = 2.5.
    // The press alone already sets the value.
    Down(0, {460 + 250, 540});
    Move(0, {460 + 750, 545});
    // The pointer has not moved since the last event, so this must not report 7.5 a second time.
    Move(0, {460 + 750, 545});
    Up(0);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f}));
    // 7.5 of 10 is three quarters of the 1000 px track.
    EXPECT_NEAR(fill->screenRect().width, 750, 1e-3f) << "the fill reaches the value";

    // The value was 7.5, so switching the mode on changes it at once and raises the third event.
    slider->SetWholeNumbers(true);
    EXPECT_EQ(seen.back(), 8) << "whole numbers round the value (once)";
    EXPECT_EQ(seen.size(), 3u);
    slider->SetInteractable(false);
    // This press would mean 1 on an enabled slider, which differs from 8, so a missing event
    // really shows that the press was ignored.
    Down(0, {460 + 100, 540});
    Up(0);
    EXPECT_EQ(seen.size(), 3u) << "a disabled slider ignores the pointer";
}

// Builds an input field with a separate child text that displays it, and records both of its
// events, so tests can compare the exact sequence of strings.
class InputFieldTest : public UIScene {
protected:
    void SetUp() override {
        // The base set-up comes first because MakeBox below needs the scene it prepares.
        UIScene::SetUp();
        UIRect* r = MakeBox("Field", {960, 540}, {600, 80});
        r->gameObject().AddComponent<UIImage>();
        field = r->gameObject().AddComponent<UIInputField>();
        UIRect* tr = MakeRect("Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &r->gameObject());
        shown = tr->gameObject().AddComponent<UIText>();
        // The text spans the whole field on top of its image. Leaving it out of hit testing lets
        // presses land on the field's own object.
        shown->raycastTarget = false;
        field->textComponent = Ref<UIText>(shown);
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        // A frame runs before the screen rect is read, so the tap point comes from a finished
        // layout.
        Frame();
        at = Center(r->screenRect());
    }
    // The engine outlives this fixture's vectors and ends the edit as it tears the scene down.
    void TearDown() override {
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }
    UIInputField* field = nullptr;
    UIText* shown = nullptr;
    Vec2 at;
    // What the two events passed, in order: the text after each change, and the text at each end
    // of editing.
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingRaisesOneChangePerEditAndOneEndEdit) {
    Type("ignored");  // not focused yet
    EXPECT_TRUE(changes.empty());
    Tap(PointerEvent::kMouseId, at);
    ASSERT_TRUE(field->isFocused());
    // One Type call is one edit however many characters it brings, so these two letters make a
    // single change.
    Type("Ив");
    Type("an");
    // Removes the whole last character, the n, and counts as a change of its own.
    Key(UIKey::Backspace);
    // Enter ends the edit and drops the focus without altering the text: one end event and no
    // fourth change.
    Key(UIKey::Enter);
    EXPECT_EQ(changes, (std::vector<std::string>{"Ив", "Ивan", "Ивa"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Ивa"}));
    EXPECT_FALSE(field->isFocused());
    Type("x");
    EXPECT_EQ(changes.size(), 3u) << "no typing once editing ended";
    EXPECT_EQ(shown->text(), "Ивa\u200B") << "the displayed text follows the field, with its invisible end mark";
    field->SetText("");
    Frame();
    // The end mark, a zero-width space, stays even when the field is empty, so the displayed text
    // is not an empty string.
    EXPECT_EQ(shown->text(), "\u200B");
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 4;
    // Focuses the field from code, so typing works here without a tap.
    field->ActivateInputField();
    // Four letters but eight bytes in UTF-8: a limit counted in bytes would stop after two.
    Type("Жёлт");
    Type("ый");  // over the limit: no change at all
    EXPECT_EQ(field->text(), "Жёлт");
    EXPECT_EQ(changes, (std::vector<std::string>{"Жёлт"}));
    // Unlike typing over the limit, which is dropped, a text set from code is cut to its first
    // four characters. That differs from the old text, so it raises one change.
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcd");
    EXPECT_EQ(changes.size(), 2u);
    field->SetText("abcdXYZ");  // the same after the limit: no call
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditOnce) {
    Tap(PointerEvent::kMouseId, at);
    Type("ok");
    Tap(PointerEvent::kMouseId, {100, 100});
    // With the edit already over, a second press outside must not raise another end event.
    Tap(PointerEvent::kMouseId, {100, 100});
    EXPECT_EQ(ends, (std::vector<std::string>{"ok"}));
    field->SetInteractable(false);
    // A disabled field refuses the focus even on a direct tap.
    Tap(PointerEvent::kMouseId, at);
    EXPECT_FALSE(field->isFocused());
}

TEST_F(UIWidgets, DropdownOpensSelectsAndReportsOnce) {
    UIRect* r = MakeBox("Drop", {960, 800}, {400, 60});
    r->gameObject().AddComponent<UIImage>();
    auto* drop = r->gameObject().AddComponent<UIDropdown>();
    UIRect* cap = MakeRect("Caption", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &r->gameObject());
    auto* caption = cap->gameObject().AddComponent<UIText>();
    drop->captionText = Ref<UIText>(caption);
    drop->options = {"Easy", "Normal", "Hard"};
    drop->itemHeight = 50;
    std::vector<int> seen;
    drop->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    // Covers y 600..700, so it overlaps the places of both Normal and Hard once the list is open.
    UIRect* under = MakeBox("Under", {960, 650}, {400, 100});  // where the list opens
    under->gameObject().AddComponent<UIImage>();
    auto* underButton = under->gameObject().AddComponent<UIButton>();
    int underClicks = 0;
    underButton->onClick.AddListener([&] { ++underClicks; });
    Frame();
    // Nothing has been chosen yet: the caption takes the text of option 0 by itself.
    EXPECT_EQ(caption->text(), "Easy");

    Tap(PointerEvent::kMouseId, {960, 800});
    ASSERT_TRUE(drop->expanded());
    // Items below the widget's bottom edge (770): Easy 720..770, Normal 670..720, Hard 620..670.
    Tap(PointerEvent::kMouseId, {960, 645});
    EXPECT_FALSE(drop->expanded());
    EXPECT_EQ(drop->value(), 2);
    // Opening and closing the list raise nothing; the one event is the choice, reported as an
    // index counted from 0.
    EXPECT_EQ(seen, (std::vector<int>{2}));
    EXPECT_EQ(underClicks, 0) << "the open list takes the press";
    EXPECT_EQ(caption->text(), "Hard");

    Tap(PointerEvent::kMouseId, {960, 800});
    // Needs the tap before it, since the list closed after the first choice. Choosing the current
    // item closes it again without an event.
    Tap(PointerEvent::kMouseId, {960, 645});  // the same item again: no change
    EXPECT_EQ(seen.size(), 1u);
    Tap(PointerEvent::kMouseId, {960, 800});
    Tap(PointerEvent::kMouseId, {100, 100});  // outside: closes without a change
    EXPECT_FALSE(drop->expanded());
    EXPECT_EQ(seen.size(), 1u);
    // There are three options, so an index this far past the end must leave the value at 2, the
    // last valid one.
    drop->SetValue(99);
    EXPECT_EQ(drop->value(), 2);
}

TEST_F(UIWidgets, ToggleFlipsAndShowsItsMark) {
    UIRect* r = MakeBox("Toggle", {200, 200}, {60, 60});
    r->gameObject().AddComponent<UIImage>();
    auto* toggle = r->gameObject().AddComponent<UIToggle>();
    // Stretched over the toggle with 20 taken off each dimension: a mark of 40 by 40 with a margin
    // of 10 all round.
    UIRect* mark = MakeRect("Mark", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, &r->gameObject());
    auto* markImage = mark->gameObject().AddComponent<UIImage>();
    toggle->graphic = Ref<UIGraphic>(static_cast<UIGraphic*>(markImage));
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Frame();
    // A new toggle is on, so its mark shows before any tap, and the first tap below turns it off.
    EXPECT_GT(markImage->drawColor().a, 0);
    Tap(0, {200, 200});
    EXPECT_FALSE(toggle->isOn());
    // Off is shown through the mark's draw colour, whose alpha drops to 0; the test leaves the
    // mark object itself alone.
    EXPECT_EQ(markImage->drawColor().a, 0);
    Tap(0, {200, 200});
    toggle->SetIsOn(true);  // already on
    // Two taps give two events. Setting the state it already has gives none.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UIWidgets, ButtonShowsPressedAndDisabledLooks) {
    UIRect* r = MakeBox("Button", {500, 500}, {200, 80});
    auto* image = r->gameObject().AddComponent<UIImage>();
    auto* button = r->gameObject().AddComponent<UIButton>();
    // The image is white, so the tint a state applies can be read directly from its draw colour.
    button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->disabledColor = {1, 1, 1, 0.25f};
    Frame();
    EXPECT_EQ(image->drawColor(), Color::White());
    Down(0, {500, 500});
    EXPECT_EQ(button->state(), UISelectionState::Pressed);
    EXPECT_FLOAT_EQ(image->drawColor().r, 0.5f);
    Up(0);
    // Releasing has to bring back the normal look, not leave the pressed tint behind.
    EXPECT_EQ(image->drawColor(), Color::White());
    button->SetInteractable(false);
    Frame();
    EXPECT_FLOAT_EQ(image->drawColor().a, 0.25f);
}

TEST_F(UIWidgets, ImageFillAmountIsClamped) {
    auto* image = MakeBox("Bar", {0, 0}, {1, 1})->gameObject().AddComponent<UIImage>();
    // The rows run in order on one image. The NaN row follows one that left 0 and must still read
    // 0, so NaN never ends up stored as the amount.
    struct { float set, reads; } cases[] = {{0.4f, 0.4f}, {2, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto c : cases) {
        image->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.reads) << c.set;
    }
}

TEST_F(UIWidgets, TextBackingHugsTheLinesWhereTheAlignmentPutsThem) {
    UIRect* rect = MakeBox("Hint", {400, 300}, {600, 100});
    auto* text = rect->gameObject().AddComponent<UIText>();
    text->SetText("Hello there");
    text->fontSize = 30;
    const Rect local = rect->rect();
    // Measured after the text and font size are set, since both decide the width.
    const float w = text->preferredSize().x;
    // Guards the figures below: the line must be wide enough to be real text and narrower than the
    // 600 box, so it need not wrap and there is room to see the alignment move it.
    ASSERT_GT(w, 50);
    ASSERT_LT(w, 600);
    // y points up, so text at the top has its bottom edge one text height below the box's top.
    // Centred text splits the spare room: a width of 200 in 600 would leave 200 on either side.
    struct { TextAnchor align; float left, bottom; } cases[] = {
        {TextAnchor::UpperLeft, local.x, local.y + local.height - text->preferredSize().y},
        {TextAnchor::MiddleCenter, local.x + (local.width - w) * 0.5f, local.y + (local.height - text->preferredSize().y) * 0.5f},
        {TextAnchor::LowerRight, local.x + local.width - w, local.y},
    };
    for (auto c : cases) {
        text->alignment = c.align;
        Rect b = text->TextBounds(local);
        EXPECT_NEAR(b.x, c.left, 0.01f) << static_cast<int>(c.align);
        EXPECT_NEAR(b.y, c.bottom, 0.01f) << static_cast<int>(c.align);
        EXPECT_NEAR(b.width, w, 0.01f);
    }
    text->SetText("");
    // With no text there is no width to put a backing behind.
    EXPECT_EQ(text->TextBounds(local).width, 0);
}

TEST_F(UIWidgets, TextShadowAndBackingAddTheirOwnGeometry) {
    auto* text = MakeBox("Title", {400, 300}, {600, 100})->gameObject().AddComponent<UIText>();
    text->SetText("Day 2");
    Frame();
    // The title is the only thing drawn in this scene, so the system's total count can stand for
    // this one text.
    const size_t plain = ui->vertexCount();
    ASSERT_GT(plain, 0u);
    text->shadowColor = {0, 0, 0, 0.8f};
    Frame();
    EXPECT_EQ(ui->vertexCount(), plain * 2) << "the shadow is one more copy of the glyphs";
    text->backgroundColor = {0, 0, 0, 0.5f};
    Frame();
    EXPECT_GT(ui->vertexCount(), plain * 2) << "the backing is one filled rect";
    // Eight extra vertices at most: enough for a single rect, but not for a backing built per
    // glyph.
    EXPECT_LE(ui->vertexCount(), plain * 2 + 8);
    // The shadow and backing keep their visible colours, so a count of 0 means that the text's own
    // alpha switches off both.
    text->SetColor({1, 1, 1, 0});
    Frame();
    EXPECT_EQ(ui->vertexCount(), 0u) << "an invisible text draws neither";
}

TEST_F(UIWidgets, AutoHideFadesInHoldsFadesOutAndStartsOverWhenShownAgain) {
    GameObject& panel = MakeBox("Caught", {400, 300}, {600, 100})->gameObject();
    auto* group = panel.AddComponent<UIGroup>();
    auto* hide = panel.AddComponent<UIAutoHide>();
    // The second shown starts with the fade in, not after it: up to 0.5 s in, held until 1 s, then
    // 0.5 s out, so the panel is gone at 1.5 s.
    hide->showSeconds = 1;
    hide->fadeInSeconds = 0.5f;
    hide->fadeOutSeconds = 0.5f;
    // The second round repeats the same checks, which fails if any time or opacity is carried over
    // from the first showing.
    for (int round = 0; round < 2; ++round) {
        // Going off and on again is what restarts the timing; the panel is already active in the
        // first round.
        panel.SetActive(false);
        panel.SetActive(true);
        Frames(15);  // 0.25 s
        EXPECT_NEAR(group->alpha(), 0.5f, 0.05f) << round;
        Frames(30);  // 0.75 s
        EXPECT_FLOAT_EQ(group->alpha(), 1) << round;
        Frames(30);  // 1.25 s: a quarter second into the fade out
        EXPECT_NEAR(group->alpha(), 0.5f, 0.05f) << round;
        EXPECT_TRUE(panel.activeSelf());
        // 95 frames since showing, about 1.58 s, just past the end of the fade out.
        Frames(20);
        EXPECT_FALSE(panel.activeSelf()) << round;
        EXPECT_FLOAT_EQ(group->alpha(), 1) << "left with its own look for the next showing";
    }
}

TEST_F(UIWidgets, AutoHideObeysAHideButtonWhileTheGameIsPaused) {
    GameObject& notice = MakeBox("Notice", {400, 300}, {600, 100})->gameObject();
    notice.AddComponent<UIAutoHide>();  // no timer: stays until told
    // Game time stands still while frames go on, so the message below has to work without any time
    // passing.
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_TRUE(notice.activeSelf());
    notice.SendMessage("Hide", {}, true);
    // No frame runs between the message and this check: hiding takes effect within the call.
    EXPECT_FALSE(notice.activeSelf());
    // The time scale is global and would stay at 0 for later tests in the same process.
    Time::SetTimeScale(1);
}

TEST(UIBuiltinSprites, DiscAndRingsAreRegisteredWithTheirCoverage) {
    // No scene or canvas is made: adding the UI system is enough for the built-in sprites to be
    // found by name.
    Engine engine;
    UISystem* ui = engine.AddSystem(std::make_unique<UISystem>());
    for (const char* name : {uisprites::kDisc, uisprites::kRing, uisprites::kRingThin})
        EXPECT_NE(ui->FindSprite(name), nullptr) << name;
    const int n = uisprites::kSize;
    // Reads the alpha byte at a point given as fractions of the image side. Pixels are four bytes,
    // row by row: in a 10 px image the middle is pixel (5, 5), byte (5 * 10 + 5) * 4 + 3 = 223.
    // The min keeps a fraction of 1 inside the last row or column.
    auto alpha = [n](const std::vector<unsigned char>& img, float fx, float fy) {
        int x = std::min(n - 1, static_cast<int>(fx * n)), y = std::min(n - 1, static_cast<int>(fy * n));
        return static_cast<int>(img[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4 + 3]);
    };
    // The second argument is the hole's radius as a share of the outer one. At 0.84 the band takes
    // 0.16 of the radius, or 0.08 of the image side, so the sample at 0.04 falls in the middle of
    // it.
    const auto disc = uisprites::Annulus(n, 0), ring = uisprites::Annulus(n, 0.84f);
    EXPECT_EQ(alpha(disc, 0.5f, 0.5f), 255);
    EXPECT_EQ(alpha(ring, 0.5f, 0.5f), 0) << "a ring is open in the middle";
    EXPECT_EQ(alpha(ring, 0.5f, 0.04f), 255) << "and solid across its band";
    for (const auto* img : {&disc, &ring}) {
        // A corner is about 1.41 radii from the centre, well outside the rim of both shapes.
        EXPECT_EQ(alpha(*img, 0, 0), 0) << "corners stay clear";
        // The first byte belongs to the corner pixel, which is fully transparent, so the colour
        // has to be white even where nothing shows.
        EXPECT_EQ((*img)[0], 255) << "white, so the image colour tints it";
    }
}

namespace {

// Records messages for the scene file test. It is registered as a component type there, so that
// the file can name it.
class MenuReceiver : public Component {
    ENGINE_COMPONENT(MenuReceiver)
public:
    std::vector<std::string> got;
    bool ReceiveMessage(std::string_view method, const MessageArg& arg) override {
        std::string v;
        // Rounded, not cut: a slider value that comes from a pointer position may be 0.7999999,
        // which would otherwise read 79 instead of 80.
        if (auto* f = std::get_if<float>(&arg)) v = std::to_string(static_cast<int>(std::lround(*f * 100)));
        else if (auto* i = std::get_if<int>(&arg)) v = std::to_string(*i);
        got.push_back(std::string(method) + "(" + v + ")");
        return true;
    }
};

}  // namespace

TEST_F(UIWidgets, ASceneFileWiresWidgetsToMessages) {
    // Both registrations have to come before the load, because the loader needs to know the
    // component types the file names.
    registerUIComponents(ComponentRegistry::Get());
    ComponentRegistry::Get().Add<MenuReceiver>();
    std::vector<SceneError> errors;
    ASSERT_TRUE(engine_.scenes().LoadSceneFile(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/platform/ui/ui_menu.json",
                                               -1, &errors))
        << (errors.empty() ? std::string() : errors[0].message);
    Frame();
    GameObject* play = FindObject("Canvas/Page/Play");
    GameObject* volume = FindObject("Canvas/Page/Volume");
    ASSERT_TRUE(play && volume);
    auto* manager = FindObject("Manager")->GetComponent<MenuReceiver>();
    EXPECT_FLOAT_EQ(FindObject("Canvas/Page")->GetComponent<UIGroup>()->alpha(), 1) << "clamped on load";
    // 1920x1080 against a 1280x720 reference matched on height: 1.5 px per unit.
    Rect pr = play->GetComponent<UIRect>()->screenRect();
    // The button is 300 units wide, 300 * 1.5 = 450 px, and its centre sits 100 units above the
    // middle of the screen.
    EXPECT_NEAR(pr.width, 450, 1e-3f);
    EXPECT_NEAR(Center(pr).y, 540 + 150, 1e-3f);

    Tap(0, Center(pr));
    Rect vr = volume->GetComponent<UIRect>()->screenRect();
    // Pressing 80% along the track sets the slider to 0.8, which the receiver writes as 80.
    Tap(0, {vr.x + vr.width * 0.8f, Center(vr).y});
    // The two widgets differ in what they send: the button passes the fixed whole number stored
    // with its call, the slider its current value.
    EXPECT_EQ(manager->got, (std::vector<std::string>{"MenuSelect(2)", "AdjustVolume(80)"}));
    EXPECT_NEAR(FindObject("Canvas/Page/Volume/Fill")->GetComponent<UIRect>()->screenRect().width, vr.width * 0.8f, 0.01f);
}
