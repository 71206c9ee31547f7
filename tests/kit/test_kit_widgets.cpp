// UI widgets: sliding panel, pager, option group, integer and text field rules, dragging,
// button switch and safe-area fitting, driven through the UI system's pointers and keys.
#include <gtest/gtest.h>

#include "kit/ui/ButtonUtils.h"
#include "kit/ui/DraggableUI.h"
#include "kit/ui/Field_IntegerExtender.h"
#include "kit/ui/Field_TextExtended.h"
#include "kit/ui/Option.h"
#include "kit/ui/PageScroller.h"
#include "kit/ui/Panel.h"
#include "kit/ui/SafeSpaceAdaption.h"
#include "platform/core/Log.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIText.h"
#include "tests/kit/KitScene.h"

using namespace captive;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using uitest::Center;
using engine::CreateGameObject;

// Drives the kit's widgets much as a player would, with taps, drags and typed keys, and reads back
// positions, active flags, colours and texts. Each test builds its widgets by hand, sets their
// public fields and then steps frames, because several of them do their start-up or continuing
// work there. Fields are therefore filled in before the first Frame() wherever start-up depends on
// them. For the input field tests the fixture can build a field with its text widget and can play
// a whole edit, from the tap that starts it to the Enter that ends it.
class KitWidgets : public kittest::KitScene {
protected:
    // An input field at `center` with its text widget; the extender is added by the caller.
    engine::UIInputField* MakeField(const std::string& name, Vec2 center) {
        engine::UIRect* r = MakeBox(name, center, {300, 60});
        r->gameObject().AddComponent<engine::UIImage>();
        auto* f = r->gameObject().AddComponent<engine::UIInputField>();
        // Anchors from (0, 0) to (1, 1) with no offset or extra size stretch the text over the
        // whole field.
        engine::UIRect* t = MakeRect(name + "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &r->gameObject());
        f->textComponent = Ref<engine::UIText>(t->gameObject().AddComponent<engine::UIText>());
        return f;
    }
    // Taps the field, types `text` and presses Enter: the way a player ends editing.
    void TypeInto(engine::UIInputField* f, const std::string& text) {
        Tap(0, Center(f->GetComponent<engine::UIRect>()->screenRect()));
        // Old text is removed one character a frame, with press and release queued together. The
        // loop ends only when the field is empty, so a rule that puts text back on deletion would
        // keep it running for ever.
        while (!f->text().empty()) {
            keys.push_back({engine::UIKey::Backspace, true});
            keys.push_back({engine::UIKey::Backspace, false});
            Frame();
        }
        // Characters go in one at a time, so a rule that acts on each change sees the intermediate
        // texts too.
        for (char c : text) Type(std::string(1, c));
        Key(engine::UIKey::Enter);
    }
};

TEST_F(KitWidgets, PanelSlidesOpenByAFractionAFrameAndHidesAfterClosing) {
    engine::UIRect* r = MakeBox("Panel", {0, 0}, {100, 100});
    auto* panel = r->gameObject().AddComponent<Panel>();
    panel->closePos = {0, -500};
    panel->openPos = {0, 0};
    // This is the share of the remaining way covered per frame, not a time in seconds: 0.5 halves
    // the distance, from -500 to -250 to -125.
    panel->transitionDuration = 0.5f;
    panel->ShowPanel();
    EXPECT_EQ(r->anchoredPosition(), (Vec2{0, -250}));  // the first step at once
    Frame();
    EXPECT_EQ(r->anchoredPosition(), (Vec2{0, -125}));
    Frames(20);
    // The distance is halved again and again, so the panel is checked for closeness, not equality.
    EXPECT_LE((r->anchoredPosition() - panel->openPos).SqrLength(), 0.001f);

    // Hiding waits for the slide: the object goes inactive after reaching closePos, which 30
    // halvings of 500 easily do.
    panel->hideOnComplete = true;
    panel->HidePanel();
    Frames(30);
    EXPECT_FALSE(r->gameObject().activeSelf());

    r->gameObject().SetActive(true);
    panel->noTransition = true;
    // A position that is neither openPos nor closePos shows that with noTransition the panel is
    // not moved at all, not even by a jump.
    r->SetAnchoredPosition({7, 7});
    panel->ShowPanel();
    EXPECT_EQ(r->anchoredPosition(), (Vec2{7, 7}));
}

TEST_F(KitWidgets, PagerShowsOnePageWithItsDotAndOnlyTheButtonsThatLeadSomewhere) {
    GameObject* pages = CreateGameObject("Pages", &canvasObject->transform());
    for (int i = 0; i < 3; ++i) CreateGameObject("Page" + std::to_string(i), &pages->transform());
    GameObject* dots = CreateGameObject("Dots", &canvasObject->transform());
    engine::UIRect* dotRect = MakeBox("DotTemplate", {0, 0}, {10, 10});
    dotRect->gameObject().AddComponent<engine::UIImage>();
    GameObject* dot = &dotRect->gameObject();
    // The template itself stays hidden; the copies have to be switched on by the pager.
    dot->SetActive(false);
    GameObject* next = CreateGameObject("Next");
    GameObject* prev = CreateGameObject("Prev");
    auto* pager = CreateGameObject("Pager")->AddComponent<PageScroller>();
    pager->pagesParent = &pages->transform();
    pager->dotsParent = &dots->transform();
    pager->dotObjectPrefab = dot;
    pager->nextPageBtn = next;
    pager->previousPageBtn = prev;
    pager->selectedDotSize = 1.5f;
    pager->dotSpacing = 30;
    // The dots are made during this frame, so the parents, the template, the size and the spacing
    // all have to be set by now.
    Frame();

    ASSERT_EQ(pager->numberOfPages(), 3);
    ASSERT_EQ(dots->transform().childCount(), 3);
    // Packs the state into one string: '#' for a visible page, 'o' for an enlarged dot, then the
    // buttons that are showing. "#..o-- next" is the first of three pages with only the way
    // forward offered.
    auto shown = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i) s += pages->transform().GetChild(i)->gameObject().activeSelf() ? '#' : '.';
        for (int i = 0; i < 3; ++i) s += dots->transform().GetChild(i)->localScale().x > 1 ? 'o' : '-';
        return s + (prev->activeSelf() ? " prev" : "") + (next->activeSelf() ? " next" : "");
    };
    EXPECT_EQ(shown(), "#..o-- next");
    pager->onClick_PreviousPage();  // nothing before the first
    EXPECT_EQ(shown(), "#..o-- next");
    pager->onClick_NextPage();
    EXPECT_EQ(shown(), ".#.-o- prev next");
    pager->onClick_NextPage();
    EXPECT_EQ(shown(), "..#--o prev");
    // A step past the last page is ignored; it does not wrap round to the first.
    pager->onClick_NextPage();
    EXPECT_EQ(shown(), "..#--o prev");
    // The size goes into x and y only, which leaves z at 0.
    EXPECT_EQ(dots->transform().GetChild(2)->localScale(), (engine::Vec3{1.5f, 1.5f, 0}));
    EXPECT_TRUE(dots->transform().GetChild(0)->gameObject().activeSelf());  // copies of an inactive template show
    // The row is centred on its parent: three dots 30 apart sit at -30, 0 and 30.
    EXPECT_EQ(dots->transform().GetChild(0)->gameObject().GetComponent<engine::UIRect>()->anchoredPosition().x, -30);
    EXPECT_EQ(dots->transform().GetChild(2)->gameObject().GetComponent<engine::UIRect>()->anchoredPosition().x, 30);
}

TEST_F(KitWidgets, OptionGroupKeepsExactlyOneOnAndPressRaisesOnSelect) {
    std::vector<Option*> opts;
    std::vector<engine::UIImage*> marks;
    for (int i = 0; i < 3; ++i) {
        engine::UIRect* r = MakeBox("Opt" + std::to_string(i), {200.0f + 300 * i, 500}, {100, 100});
        marks.push_back(r->gameObject().AddComponent<engine::UIImage>());
        opts.push_back(r->gameObject().AddComponent<Option>());
    }
    // A second loop is needed because each option's list holds the whole group, itself included,
    // so all three must exist first.
    for (size_t i = 0; i < opts.size(); ++i) {
        for (Option* m : opts) opts[i]->AllOptions.emplace_back(m);
        opts[i]->graphic = Ref<engine::UIGraphic>(marks[i]);
    }
    opts[1]->isOn = true;
    opts[2]->isOn = true;
    // Switching the object off and on runs the check that belongs to enabling, without waiting for
    // a frame. Index 0 ends up on although the lines above turn on only 1 and 2.
    opts[2]->gameObject().SetActive(false);
    opts[2]->gameObject().SetActive(true);  // enabled with two on: only the first stays on
    EXPECT_TRUE(opts[0]->isOn);
    EXPECT_FALSE(opts[1]->isOn);
    EXPECT_FALSE(opts[2]->isOn);
    EXPECT_EQ(opts[0]->selectedOptionIndex(), 0);
    Frame();
    // The mark shows the state through its alpha, 1 for on and 0 for off, and is read after a
    // frame has brought it up to date.
    EXPECT_EQ(marks[0]->color().a, 1);
    EXPECT_EQ(marks[1]->color().a, 0);

    int selected = 0;
    opts[2]->OnSelect.AddListener([&] { ++selected; });
    Tap(0, Center(opts[2]->GetComponent<engine::UIRect>()->screenRect()));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(opts[2]->selectedOptionIndex(), 2);
    EXPECT_FALSE(opts[0]->isOn);
    Frame();
    EXPECT_EQ(marks[2]->color().a, 1);
    EXPECT_EQ(marks[0]->color().a, 0);

    // Turned on from outside: the per-frame check turns the others off.
    opts[1]->isOn = true;
    Frame();
    EXPECT_FALSE(opts[2]->isOn);
    // The index describes the group, so any member can be asked: opts[0] answers 1 while it is off
    // itself.
    EXPECT_EQ(opts[0]->selectedOptionIndex(), 1);
    for (Option* o : opts) o->isOn = false;
    EXPECT_EQ(opts[0]->selectedOptionIndex(), 0);  // none on reads as the first
}

TEST_F(KitWidgets, IntegerFieldKeepsItsLimitsAndItsLinkedField) {
    auto* f = MakeField("Count", {400, 500})->gameObject().AddComponent<Field_IntegerExtender>();
    f->minLimit = 1;
    f->maxLimit = 10;
    // Text that is not a number, or is empty, falls back to the lower limit of 1. A number within
    // the limits keeps the text as typed, so " 8 " is read as 8 and its spaces stay.
    struct Case {
        const char* typed;
        const char* result;
    } cases[] = {{"25", "10"}, {"abc", "1"}, {"0", "1"}, {"7", "7"}, {" 8 ", " 8 "}, {"", "1"}, {"-3", "1"}};
    // The rules act at the end of an edit, which TypeInto brings about with Enter.
    for (const Case& c : cases) {
        TypeInto(f->field.get(), c.typed);
        EXPECT_EQ(f->field->text(), c.result) << "typed '" << c.typed << "'";
    }
    // The last case typed was "-3", which was raised to 1.
    EXPECT_EQ(f->value(), 1);

    // A field below its parent stays one under it; a parent pushes its child down.
    auto* high = MakeField("High", {400, 700})->gameObject().AddComponent<Field_IntegerExtender>();
    auto* low = MakeField("Low", {400, 300})->gameObject().AddComponent<Field_IntegerExtender>();
    // The limits are widened so that the corrections below come from the link between the fields
    // and not from maxLimit.
    for (auto* x : {high, low}) x->maxLimit = 100;
    low->parentField = high;
    TypeInto(high->field.get(), "50");
    // 60 is not below the parent's 50, so the child is set to 50 - 1 = 49.
    TypeInto(low->field.get(), "60");
    EXPECT_EQ(low->field->text(), "49");
    // The two links are separate and set by hand; this one is cleared so that the push from parent
    // to child is tested alone.
    low->parentField = nullptr;
    high->childField = low;
    // 20 is less than the child's 49, so the child, not the edited field, changes to 20 - 1 = 19.
    TypeInto(high->field.get(), "20");
    EXPECT_EQ(low->field->text(), "19");
    TypeInto(high->field.get(), "19");  // equal to the child: not corrected
    EXPECT_EQ(low->field->text(), "19");
    low->parentField = high;  // both of its links set: neither applies
    low->childField = MakeField("Lowest", {400, 100})->gameObject().AddComponent<Field_IntegerExtender>();
    // 90 is far above the parent's 19 and still stands, since it is within maxLimit.
    TypeInto(low->field.get(), "90");
    EXPECT_EQ(low->field->text(), "90");
}

TEST_F(KitWidgets, TextFieldAppliesCaseAndRemovesATypedDigit) {
    struct Case {
        TextType type;
        bool alphabetOnly;
        const char* in;
        const char* out;
    } cases[] = {
        {TextType::Normal, true, "ab1", "ab"},   {TextType::Normal, true, "a1b1", "ab"},
        {TextType::Normal, true, "a1b", "a1b"},  {TextType::UpperCase, false, "ab1", "AB1"},
        {TextType::LowerCase, true, "AbC2", "abc"}, {TextType::Normal, true, "", ""},
    };
    // Apply needs just the two settings, so this instance is used without a game object or an
    // input field.
    Field_TextExtended rules;
    for (const Case& c : cases) {
        rules.textType = c.type;
        rules.alphabetOnly = c.alphabetOnly;
        EXPECT_EQ(rules.Apply(c.in), c.out) << c.in;
    }

    // Through typing: each change is checked as it happens.
    engine::UIInputField* field = MakeField("Name", {400, 500});
    auto* ext = field->gameObject().AddComponent<Field_TextExtended>();
    ext->alphabetOnly = true;
    ext->textType = TextType::UpperCase;
    Frame();
    // At "jo3" the digit is last and is removed before "e" arrives. A single check of the finished
    // "jo3e" would have left the 3 in place.
    TypeInto(field, "jo3e");
    EXPECT_EQ(field->text(), "JOE");

    engine::UIInputField* later = MakeField("Later", {400, 200});
    auto* onEnd = later->gameObject().AddComponent<Field_TextExtended>();
    onEnd->updateOnType = false;
    onEnd->textType = TextType::LowerCase;
    Frame();
    // The edit is played by hand instead of through TypeInto, because the text has to be read
    // before Enter ends it.
    Tap(0, Center(later->GetComponent<engine::UIRect>()->screenRect()));
    Type("AB");
    EXPECT_EQ(later->text(), "AB");  // untouched while typing
    Key(engine::UIKey::Enter);
    EXPECT_EQ(later->text(), "ab");
}

TEST_F(KitWidgets, DraggedButtonMovesWithThePointerAndIsNotPressedOnRelease) {
    engine::UIRect* r = MakeBox("Drag", {500, 500}, {100, 100});
    r->gameObject().AddComponent<engine::UIImage>();
    auto* button = r->gameObject().AddComponent<engine::UIButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* drag = r->gameObject().AddComponent<DraggableUI>();
    drag->uiType = UIType::Button;
    drag->dragThreshold = 30;
    Frame();
    Down(0, {500, 500});
    Move(0, {520, 500});
    EXPECT_TRUE(button->interactable());  // within the threshold
    // The pointer is now about 108 pixels from the press, past the threshold of 30. The button is
    // made non-interactable so that the release does not count as a click.
    Move(0, {600, 540});
    EXPECT_FALSE(button->interactable());
    // The start is the point of the press, not the point where the threshold was crossed.
    EXPECT_EQ(drag->beginDragPos, (Vec2{500, 500}));
    EXPECT_EQ(r->anchoredPosition(), (Vec2{600, 540}));  // scale factor 1: pixels are units
    Up(0);
    // Release has to give the button back, or it would stay dead after its first drag.
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(clicks, 0);
    // A tap at the new place proves both that the button moved and that it can still be clicked.
    Tap(0, {600, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(KitWidgets, DraggableButtonWithoutAButtonLogsItsError) {
    engine::UIRect* r = MakeBox("Drag", {500, 500}, {100, 100});
    r->gameObject().AddComponent<engine::UIImage>();
    r->gameObject().AddComponent<DraggableUI>()->uiType = UIType::Button;
    std::vector<std::string> errors;
    // The log is shared by the whole engine, so the listener keeps errors only and ignores other
    // levels.
    const int id = engine::Log::AddListener([&](engine::LogLevel l, const std::string& m) {
        if (l == engine::LogLevel::Error) errors.push_back(m);
    });
    Frame();
    Down(0, {500, 500});
    Move(0, {700, 500});
    Up(0);
    // The listener refers to the local `errors`, so it has to go before the test can return,
    // including through the ASSERT below.
    engine::Log::RemoveListener(id);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Draggable UI is of type Button with no Button Component Attached!");
    EXPECT_EQ(r->anchoredPosition(), (Vec2{700, 500}));  // an image still drags
}

TEST_F(KitWidgets, ButtonUtilsSwitchesPressabilityAndFill) {
    engine::UIRect* r = MakeBox("Btn", {500, 500}, {100, 100});
    auto* img = r->gameObject().AddComponent<engine::UIImage>();
    img->type = engine::UIImageType::Filled;
    auto* btn = r->gameObject().AddComponent<engine::UIButton>();
    auto* utils = CreateGameObject("Utils")->AddComponent<ButtonUtils>();
    // The helper sits on an object of its own, so its button and image have to be assigned by
    // hand.
    utils->btn = btn;
    utils->img = img;
    Frame();
    EXPECT_EQ(btn->onClick.listenerCount(), 1u);  // btnClick assigned at start
    utils->DisableBtn();
    EXPECT_FALSE(btn->interactable());
    EXPECT_EQ(img->fillAmount(), 0);
    // A second listener does the counting, since the first belongs to the helper.
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    Tap(0, {500, 500});
    EXPECT_EQ(clicks, 0);
    utils->EnableBtn();
    EXPECT_EQ(img->fillAmount(), 1);
    Tap(0, {500, 500});
    EXPECT_EQ(clicks, 1);
}

TEST_F(KitWidgets, SafeSpaceFitsTheAnchorsToTheNotchOnceAtWakeUp) {
    // Screen and safe area come before the component, which reads them as it is added; no frame is
    // stepped before the anchors are checked.
    ui->SetScreenSize({1080, 2400});
    ui->SetSafeArea({0, 0, 1080, 2320});  // an 80-pixel notch at the top
    engine::UIRect* r = MakeRect("Safe", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* safe = r->gameObject().AddComponent<SafeSpaceAdaption>();
    // The top anchor is the safe height over the screen height: 2320 / 2400 = 0.967.
    EXPECT_NEAR(r->anchorMax().y, 0.967f, 0.001f);
    EXPECT_EQ(r->anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(safe->safeArea, (engine::Rect{0, 0, 1080, 2320}));
    ui->SetSafeArea({100, 50, 980, 2350});  // turned: not followed
    Frame();
    EXPECT_NEAR(r->anchorMax().y, 0.967f, 0.001f);

    Vec2 mn, mx;
    // The rectangle is position and size, so the right edge is (100 + 980) / 1080 = 1, while the
    // lower corner is the position divided by the screen size.
    SafeSpaceAdaption::Anchors({100, 50, 980, 2350}, {1080, 2400}, mn, mx);
    EXPECT_NEAR(mn.x, 100.0f / 1080, 1e-6f);
    EXPECT_NEAR(mn.y, 50.0f / 2400, 1e-6f);
    EXPECT_NEAR(mx.x, 1, 1e-6f);
}
