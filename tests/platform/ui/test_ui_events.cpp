// Pointer events: targets, ordering, drags in canvas units, several fingers and the joystick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/IPointerHandler.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIJoystick.h"
#include "platform/ui/UIScrollList.h"
#include "platform/ui/UIVerticalLayout.h"
#include "tests/platform/ui/UITestScene.h"

using namespace engine;
using uitest::Center;
using uitest::UIScene;

namespace {

// Logs every pointer event it takes as "event:pointer".
class EventLog : public UIElement, public IPointerHandler {
    ENGINE_COMPONENT(EventLog)
public:
    // The events this widget asks for, handed out by pointerEvents(). Tests narrow it before
    // sending input, so that unwanted events do not clutter the log or, with the drag bits left
    // out, a long move stays a press.
    uint32_t mask = kAllPointerEvents;
    std::vector<std::string> events;
    // One entry for each "drag" in events, in the same order, kept as the raw screen pixels of the
    // event before any canvas scaling.
    std::vector<Vec2> dragDeltas;

    uint32_t pointerEvents() const override { return mask; }
    void OnPointerEnter(const PointerEvent& e) override { Add("enter", e); }
    void OnPointerExit(const PointerEvent& e) override { Add("exit", e); }
    void OnPointerDown(const PointerEvent& e) override { Add("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Add("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Add("click", e); }
    void OnBeginDrag(const PointerEvent& e) override { Add("begindrag", e); }
    void OnDrag(const PointerEvent& e) override {
        Add("drag", e);
        dragDeltas.push_back(e.delta);
    }
    void OnEndDrag(const PointerEvent& e) override { Add("enddrag", e); }

private:
    // The pointer id goes into the text, so one comparison checks both the order and the finger:
    // "down:7" is finger 7, and the mouse shows up as -1.
    void Add(const char* what, const PointerEvent& e) { events.push_back(std::string(what) + ":" + std::to_string(e.pointerId)); }
};

// A widget the player drags across the screen: it moves by the finger's travel in canvas units.
class Draggable : public EventLog {
    ENGINE_COMPONENT(Draggable)
public:
    // Presses and clicks are left out, so the log holds drag events only and a button on the same
    // object keeps its own press.
    Draggable() { mask = kBeginDrag | kDrag | kEndDrag; }
    void OnDrag(const PointerEvent& e) override {
        EventLog::OnDrag(e);
        UIRect* r = GetComponent<UIRect>();
        // The delta is in pixels and the anchored position in canvas units, hence the division. At
        // a scale of 2/3, 30 px become 45 units; without it the widget would lag behind the
        // finger.
        r->SetAnchoredPosition(r->anchoredPosition() + e.delta / r->canvas()->scaleFactor());
    }
};

using Events = std::vector<std::string>;

}  // namespace

class UIEvents : public UIScene {
protected:
    // The image gives the box something for a raycast to hit, and the log on the same object then
    // receives the events. Boxes made later lie on top of earlier ones with the same parent.
    EventLog* MakeLogged(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
        UIRect* r = MakeBox(name, center, size, parent);
        r->gameObject().AddComponent<UIImage>();
        return r->gameObject().AddComponent<EventLog>();
    }
    static Vec2 CenterOf(Component* c) { return Center(c->GetComponent<UIRect>()->screenRect()); }
};

TEST_F(UIEvents, AClickGoesToTheTopmostWidgetInOrder) {
    EventLog* below = MakeLogged("Below", {500, 500}, {300, 300});
    EventLog* above = MakeLogged("Above", {500, 500}, {100, 100});
    Frame();
    Vec2 p = CenterOf(above);
    pointers.push_back({PointerEvent::kMouseId, {1500, 100}, false});  // hovering elsewhere
    Frame();
    Move(PointerEvent::kMouseId, p);
    Down(PointerEvent::kMouseId, p);
    Up(PointerEvent::kMouseId);
    Move(PointerEvent::kMouseId, {1500, 100});
    // The up comes before the click, and the exit only once the mouse has moved off.
    EXPECT_EQ(above->events, (Events{"enter:-1", "down:-1", "up:-1", "click:-1", "exit:-1"}));
    EXPECT_TRUE(below->events.empty());

    // Below's own area outside the top widget.
    Tap(PointerEvent::kMouseId, {380, 380});
    // No exit here: the mouse still hovers over the widget after the tap, whereas a lifted finger
    // also leaves it, as the "exit:0" of a finger tap shows.
    EXPECT_EQ(below->events, (Events{"enter:-1", "down:-1", "up:-1", "click:-1"}));
}

TEST_F(UIEvents, ReleasingAwayFromThePressedWidgetIsNoClick) {
    EventLog* w = MakeLogged("W", {500, 500}, {100, 100});
    w->mask = kPointerDown | kPointerUp | kPointerClick;  // no drag: a long move stays a press
    Frame();
    Down(0, CenterOf(w));
    Move(0, {900, 900});
    Up(0);
    // The up still goes to the widget that took the press, although the finger is at {900, 900} by
    // then; only the click needs the release to be over it.
    EXPECT_EQ(w->events, (Events{"down:0", "up:0"}));
}

TEST_F(UIEvents, EventsBubbleToTheFirstHandlerAbove) {
    EventLog* parent = MakeLogged("Parent", {500, 500}, {300, 300});
    parent->mask = kPointerClick;
    // The child has an image but no handler, so it is what the tap hits while the click has to
    // climb to the parent to be logged.
    UIRect* child = MakeBox("Child", {150, 150}, {50, 50}, &parent->gameObject());
    child->gameObject().AddComponent<UIImage>();
    Frame();
    Tap(3, Center(child->screenRect()));
    EXPECT_EQ(parent->events, (Events{"click:3"}));
}

TEST_F(UIEvents, GraphicsThatTakeNoTouchesOrRefuseThemLetThemThrough) {
    EventLog* back = MakeLogged("Back", {500, 500}, {400, 400});
    UIRect* glass = MakeBox("Glass", {500, 500}, {400, 400});
    auto* glassImage = glass->gameObject().AddComponent<UIImage>();
    glassImage->raycastTarget = false;
    Frame();
    Tap(0, {500, 500});
    EXPECT_EQ(back->events, (Events{"enter:0", "down:0", "up:0", "click:0", "exit:0"}));

    // No frame runs between this change and the raycast, so the flag has to count at once.
    glassImage->raycastTarget = true;
    EXPECT_EQ(ui->Raycast({500, 500}), &glass->gameObject());
    // The filter takes only the left half of the glass.
    glassImage->touchFilter = [](Vec2 px) { return px.x < 500; };
    // The glass spans x from 300 to 700. 450 passes the filter, while 550 is refused and falls
    // through to the widget behind.
    EXPECT_EQ(ui->Raycast({450, 500}), &glass->gameObject());
    EXPECT_EQ(ui->Raycast({550, 500}), &back->gameObject());
}

TEST_F(UIEvents, DragDeltasReachTheWidgetDividedByTheCanvasScale) {
    ui->SetScreenSize({1280, 720});  // 2/3 pixel per canvas unit
    UIRect* r = MakeBox("Knob", {400, 400}, {100, 100});
    r->gameObject().AddComponent<UIImage>();
    Draggable* log = r->gameObject().AddComponent<Draggable>();
    Frame();
    Vec2 start = Center(r->screenRect());
    Down(0, start);
    Move(0, start + Vec2{30, 0});   // past the drag threshold: begins and drags
    Move(0, start + Vec2{60, -20});
    Move(0, start + Vec2{60, -20});  // no movement, no drag event
    Up(0);
    EXPECT_EQ(log->events, (Events{"begindrag:0", "drag:0", "drag:0", "enddrag:0"}));
    ASSERT_EQ(log->dragDeltas.size(), 2u);
    EXPECT_EQ(log->dragDeltas[0], (Vec2{30, 0})) << "handlers get screen pixels";
    EXPECT_EQ(log->dragDeltas[1], (Vec2{30, -20}));
    // The two moves add up to 60 px right and 20 px down; one pixel is 1.5 units here, so x goes
    // from 400 to 490 and y from 400 to 370.
    EXPECT_NEAR(r->anchoredPosition().x, 400 + 60 * 1.5f, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition().y, 400 - 20 * 1.5f, 1e-3f);
    EXPECT_NEAR(Center(r->screenRect()).x, start.x + 60, 1e-3f) << "the widget stays under the finger";
}

TEST_F(UIEvents, ADragTakesThePressFromAButtonBeneath) {
    UIRect* viewport = MakeBox("View", {960, 540}, {600, 400});
    viewport->gameObject().AddComponent<UIImage>();
    auto* scroll = viewport->gameObject().AddComponent<UIScrollList>();
    // The content is anchored to the top edge and stretched to the width of the view; its height
    // starts at 0 and comes from the layout's fitHeight.
    UIRect* content = MakeRect("Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, &viewport->gameObject());
    content->gameObject().AddComponent<UIVerticalLayout>()->fitHeight = true;
    scroll->content = Ref<UIRect>(content);
    std::vector<UIButton*> buttons;
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        UIRect* b = MakeBox("Item" + std::to_string(i), {0, 0}, {100, 100}, &content->gameObject());
        b->gameObject().AddComponent<UIImage>();
        buttons.push_back(b->gameObject().AddComponent<UIButton>());
        buttons.back()->onClick.AddListener([&] { ++clicks; });
    }
    // The items are all made at {0, 0}, so the layout has to place them before their centres can
    // be used as touch points.
    Frame();
    Frame();
    Vec2 first = CenterOf(buttons[0]);
    Tap(0, first);
    EXPECT_EQ(clicks, 1);

    Down(0, first);
    Move(0, first + Vec2{0, 150});  // scrolls the list up by 150 units (canvas scale 1)
    Up(0);
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    EXPECT_NEAR(CenterOf(buttons[0]).y, first.y + 150, 1e-3f);
    // Ten items of 100 make 1000 units in a view of 400, which leaves 600 to scroll: 150 / 600 =
    // 0.25, counted from the top.
    EXPECT_NEAR(scroll->normalizedPosition().y, 150.0f / 600.0f, 1e-3f);  // 1000 of content in 400

    // The list has moved since the start, so the touch point is measured afresh. Only 450 units
    // are left to scroll, far less than the 5000 asked for.
    Down(0, CenterOf(buttons[5]));
    Move(0, CenterOf(buttons[5]) + Vec2{0, 5000});  // clamped at the bottom of the content
    Up(0);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-4f);
}

TEST_F(UIEvents, ADraggableButtonStillClicksAfterAShortDrag) {
    UIRect* r = MakeBox("Handle", {500, 500}, {200, 100});
    r->gameObject().AddComponent<UIImage>();
    auto* button = r->gameObject().AddComponent<UIButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Draggable* drag = r->gameObject().AddComponent<Draggable>();
    Frame();
    Down(0, {500, 500});
    // 20 px is enough to begin a drag. The widget moves along with the finger, so the release is
    // still over it and the button can click; in the scroll list the same kind of move takes the
    // press away.
    Move(0, {520, 500});
    Up(0);
    EXPECT_EQ(drag->events, (Events{"begindrag:0", "drag:0", "enddrag:0"}));
    EXPECT_EQ(clicks, 1) << "whether a drag cancels the press is the draggable's own rule";
}

TEST_F(UIEvents, TwoFingersDriveTheJoystickAndTheLookFieldAtOnce) {
    UIRect* ring = MakeBox("Ring", {300, 300}, {200, 200});
    ring->gameObject().AddComponent<UIImage>();
    auto* stick = ring->gameObject().AddComponent<UIJoystick>();
    UIRect* knob = MakeRect("Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}, &ring->gameObject());
    // The knob lies over the middle of the ring; taking it out of raycasts lets the touch at {300,
    // 300} land on the ring itself.
    knob->gameObject().AddComponent<UIImage>()->raycastTarget = false;
    stick->handle = Ref<UIRect>(knob);
    EventLog* look = MakeLogged("Look", {1440, 540}, {960, 1080});
    look->mask = kPointerDown | kPointerUp;
    Frame();

    Down(4, {300, 300});
    Down(7, {1400, 500});
    // The canvas scale is 1 here and the ring's radius is 100, so 50 px give 0.5.
    Move(4, {350, 300});   // half the ring's radius to the right
    Move(7, {1300, 600});  // the look finger moves too, without disturbing the stick
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-4f);
    EXPECT_TRUE(stick->held());
    Up(7);
    EXPECT_EQ(look->events, (Events{"down:7", "up:7"}));
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f) << "lifting the other finger leaves the stick";
    // Finger 9 goes down before finger 4 lifts, which shows that a release is matched by pointer
    // id: the stick lets go while the look field gets no second up.
    Down(9, {1400, 500});
    Up(4);
    EXPECT_EQ(look->events, (Events{"down:7", "up:7", "down:9"}));
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->Direction(), (Vec2{0, 0}));
    EXPECT_EQ(ui->IsPointerOverUI(9), true);
    EXPECT_EQ(ui->IsPointerOverUI(4), false);
}

class JoystickTest : public UIScene {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the lines below use its ui and canvas.
        UIScene::SetUp();
        ui->SetScreenSize({1280, 720});  // the ring's 200 units are 133.3 px
        ring = MakeBox("Ring", {300, 300}, {200, 200});
        ring->gameObject().AddComponent<UIImage>();
        stick = ring->gameObject().AddComponent<UIJoystick>();
        // This knob is not taken out of raycasts, so a press at the centre may land on it and has
        // to reach the stick on the ring above.
        knob = MakeRect("Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}, &ring->gameObject());
        stick->handle = Ref<UIRect>(knob);
        Frame();
        center = Center(ring->screenRect());
        // Half of the ring's 200 units, in pixels: 100 * 2/3 is about 66.7. Tests multiply by it
        // to give finger travel in ring radii.
        radiusPx = 100 * canvas->scaleFactor();
    }
    UIRect* ring = nullptr;
    UIRect* knob = nullptr;
    UIJoystick* stick = nullptr;
    Vec2 center;
    float radiusPx = 0;
};

TEST_F(JoystickTest, ValuesFollowTheFingerInsideTheRing) {
    // Travel and expected value are both in ring radii. Beyond the rim the direction is kept and
    // the length cut to 1: {-2, 2} is 2.83 long, so each part becomes 2 / 2.83 = 0.707. The dead
    // zone only zeroes short travel and does not rescale the rest: with 0.2, a travel of 0.5 still
    // reads 0.5, not 0.375.
    struct { Vec2 travel; float deadZone; Vec2 expect; } cases[] = {
        {{0.5f, 0}, 0, {0.5f, 0}},
        {{0, -0.75f}, 0, {0, -0.75f}},
        {{0.3f, 0.4f}, 0, {0.3f, 0.4f}},
        {{3, 0}, 0, {1, 0}},              // beyond the ring: clamped to the rim
        {{-2, 2}, 0, {-0.70711f, 0.70711f}},
        {{0.15f, 0}, 0.2f, {0, 0}},       // inside the dead zone
        {{0.5f, 0}, 0.2f, {0.5f, 0}},
    };
    for (const auto& c : cases) {
        stick->deadZone = c.deadZone;
        Down(0, center);
        Move(0, center + c.travel * radiusPx);
        EXPECT_NEAR(stick->Horizontal(), c.expect.x, 1e-3f) << c.travel.x << "," << c.travel.y;
        EXPECT_NEAR(stick->Vertical(), c.expect.y, 1e-3f) << c.travel.x << "," << c.travel.y;
        // The knob sits at the value, in ring radii.
        EXPECT_NEAR(knob->anchoredPosition().x, c.expect.x * 100, 0.1f);
        EXPECT_NEAR(knob->anchoredPosition().y, c.expect.y * 100, 0.1f);
        // Lifting the finger ends the case: value and knob must return to exactly zero, and the
        // next case starts with a fresh press.
        Up(0);
        EXPECT_EQ(stick->Direction(), (Vec2{0, 0}));
        EXPECT_EQ(knob->anchoredPosition(), (Vec2{0, 0}));
    }
}

TEST_F(JoystickTest, ResetHoldsWhileTheFingerStaysDown) {
    Down(0, center);
    Move(0, center + Vec2{0.8f * radiusPx, 0});
    ASSERT_NEAR(stick->Horizontal(), 0.8f, 1e-3f);
    // Reset has to clear the value and the knob right away, with no further pointer event, and it
    // also drops the finger that is still down.
    stick->Reset();
    EXPECT_EQ(stick->Direction(), (Vec2{0, 0}));
    EXPECT_EQ(knob->anchoredPosition(), (Vec2{0, 0}));
    // Two moves in different directions, both well away from the centre, so a stick that still
    // followed the finger would show it.
    Move(0, center + Vec2{0.2f * radiusPx, 0.5f * radiusPx});
    Move(0, center + Vec2{-0.9f * radiusPx, 0});
    EXPECT_EQ(stick->Direction(), (Vec2{0, 0})) << "the held finger no longer steers";
    EXPECT_EQ(knob->anchoredPosition(), (Vec2{0, 0}));
    Up(0);
    Down(0, center);
    Move(0, center + Vec2{0, 0.6f * radiusPx});
    EXPECT_NEAR(stick->Vertical(), 0.6f, 1e-3f) << "a new press steers again";
}

TEST_F(JoystickTest, ASecondFingerOnTheRingIsIgnored) {
    Down(0, center);
    Move(0, center + Vec2{0.5f * radiusPx, 0});
    // The second finger also lands inside the ring, so only its id tells it apart. If it took
    // over, Vertical() would read -0.9 and Horizontal() 0.
    Down(1, center + Vec2{0, -0.5f * radiusPx});
    Move(1, center + Vec2{0, -0.9f * radiusPx});
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-3f);
    // Lifting the ignored finger must not end the hold, which still belongs to finger 0.
    Up(1);
    EXPECT_TRUE(stick->held());
}
