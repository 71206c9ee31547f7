// The touch controls: the look field with a finger and with the mouse, finding the finger again
// after the joystick finger presses anew, releasing stops the turn at once, and the joystick's
// run axis with the capture's reset.
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/UIJoystick.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "player/ControlSchemeSwitch.h"
#include "player/FirstPersonController01.h"
#include "player/FixedTouchField.h"
#include "player/MobileControl.h"
#include "tests/player/PlayerWorld.h"

using namespace playertest;

namespace {

Vec2 Center(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// Adds a canvas with a joystick and a look field to the world. Touches travel from Input through
// the UI system to those two widgets, and MobileControl carries their values into the controller's
// RunAxis and lookAxis. Each hop may cost a frame, so the tests step again after an event before
// they check the player.
class TouchControls : public PlayerWorld {
protected:
    void BuildWorld() override {
        // The base world comes first, because body and fpc are used further down.
        PlayerWorld::BuildWorld();
        UISystemConfig cfg;
        cfg.screenSize = {1280, 720};
        engine_->AddSystem(std::make_unique<UISystem>(cfg));  // reads engine::Input's pointers
        GameObject* canvasObject = CreateGameObject("Controls");
        canvasObject->AddComponent<Canvas>();
        controls = canvasObject;

        GameObject* ringObject = CreateGameObject("MoveJoystick", &canvasObject->transform());
        ring = Rect(ringObject, {0, 0}, {0, 0}, {300, 300}, {200, 200});
        ringObject->AddComponent<UIImage>();
        stick = ringObject->AddComponent<UIJoystick>();
        GameObject* knobObject = CreateGameObject("Knob", &ringObject->transform());
        stick->handle = Rect(knobObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
        // The knob covers the middle of the ring, where the tests press. Taking it out of raycasts
        // lets the press reach the joystick beneath it.
        knobObject->AddComponent<UIImage>()->raycastTarget = false;

        GameObject* lookObject = CreateGameObject("LookArea", &canvasObject->transform());
        // The anchors span the right half of the screen, x from 640 to 1280 at full height, so a
        // touch at (900, 360) lands on it.
        Rect(lookObject, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
        // Fully transparent: the image is there to be hit by touches, not to be seen.
        lookObject->AddComponent<UIImage>()->SetColor({0, 0, 0, 0});
        field = lookObject->AddComponent<FixedTouchField>();

        mobile = body->AddComponent<MobileControl>();
        mobile->MoveJoystick = stick;
        mobile->Touchfield = field;
        fpc->mouseLook.XSensitivity = 0.3f;
        fpc->mouseLook.YSensitivity = 0.3f;
    }
    // One frame has to run before the ring's screen rectangle is read, so that the layout is done.
    // Every test of this fixture therefore starts after its first frame.
    void SetUp() override {
        PlayerWorld::SetUp();
        Step();
        ringCenter = Center(ring->screenRect());
        ringRadiusPx = ring->screenRect().width * 0.5f;
    }
    // Inside this class the name Rect means this helper and hides the engine's rectangle type.
    static UIRect* Rect(GameObject* go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
        auto* r = go->AddComponent<UIRect>();
        r->SetAnchors(anchorMin, anchorMax);
        r->SetPivot({0.5f, 0.5f});
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return r;
    }
    // One event, one frame. Tests that need two events in the same frame call SimulateTouch
    // directly.
    void Touch(int finger, TouchPhase phase, Vec2 px) {
        Input::SimulateTouch(finger, phase, px);
        Step();
    }

    GameObject* controls = nullptr;
    UIRect* ring = nullptr;
    UIJoystick* stick = nullptr;
    FixedTouchField* field = nullptr;
    MobileControl* mobile = nullptr;
    Vec2 ringCenter;
    float ringRadiusPx = 0;
};

TEST_F(TouchControls, a_finger_on_the_look_field_turns_the_body_by_its_drag) {
    Touch(3, TouchPhase::Began, {900, 360});
    ASSERT_TRUE(field->Pressed);
    EXPECT_EQ(field->PointerId, 3);
    Step();
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0})) << "a finger held still does not turn";
    const float yaw0 = Yaw(body->transform());
    // From (900, 360) to (940, 350) is a drag of (40, -10), which must be reported for this frame
    // only.
    Touch(3, TouchPhase::Moved, {940, 350});
    EXPECT_EQ(field->TouchDist, (Vec2{40, -10}));
    Step();
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0}));
    // A further frame lets the drag reach the view, whichever component updates first. The turn is
    // 40 * 0.3 = 12 degrees.
    Step();
    EXPECT_NEAR(Yaw(body->transform()) - yaw0, 40 * 0.3f, 1e-3f) << "pixels times the sensitivity";

    Touch(3, TouchPhase::Moved, {1000, 350});
    // Lifts at the spot of the last move, so the release adds no distance of its own.
    Input::SimulateTouch(3, TouchPhase::Ended, {1000, 350});
    Step();
    EXPECT_FALSE(field->Pressed);
    Step();
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0})) << "released: no turn from the next frame on";
    const float yaw1 = Yaw(body->transform());
    Run(0.1f);
    EXPECT_NEAR(Yaw(body->transform()), yaw1, 1e-3f);
}

TEST_F(TouchControls, hiding_the_controls_under_a_dragging_finger_releases_the_look_field) {
    Touch(3, TouchPhase::Began, {900, 360});
    Touch(3, TouchPhase::Moved, {940, 350});
    ASSERT_EQ(field->TouchDist, (Vec2{40, -10}));
    // Deactivating the canvas takes the field out from under the finger without a release event,
    // so the field has to drop the press by itself.
    controls->SetActive(false);  // the capture hides the controls; the finger stays down
    Step();
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(fpc->mouseLook.lookAxis, (Vec2{0, 0}));
    // The baseline is read one frame later, after a drag that was still on its way has been
    // applied.
    Step();
    const float yaw = Yaw(body->transform());
    Run(0.2f);
    EXPECT_NEAR(Yaw(body->transform()), yaw, 1e-3f) << "the last drag does not keep turning the view";

    Input::SimulateTouch(3, TouchPhase::Ended, {940, 350});  // lifted while hidden: no up arrives
    Step();
    controls->SetActive(true);
    // Far from the last drag point: a field that still thought it was pressed would report a jump
    // of (-840, -250).
    Input::SimulateMousePosition({100, 100});
    Run(0.1f);
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0})) << "no jump to wherever the pointer is now";
    EXPECT_NEAR(Yaw(body->transform()), yaw, 1e-3f);
}

TEST_F(TouchControls, the_controller_without_stamina_takes_the_joystick_and_the_look_field_too) {
    GameObject* twinBody = CreateGameObject("Twin");
    auto* twin = twinBody->AddComponent<FirstPersonController01>();
    twin->useKeyboard = false;
    auto* twinMobile = twinBody->AddComponent<MobileControl>();
    twinMobile->MoveJoystick = stick;
    twinMobile->Touchfield = field;
    Touch(0, TouchPhase::Began, ringCenter);
    Touch(0, TouchPhase::Moved, ringCenter + Vec2{-0.6f * ringRadiusPx, 0});
    Touch(1, TouchPhase::Began, {900, 360});
    Touch(1, TouchPhase::Moved, {910, 380});
    // Both moves are (10, 20), so the expected value is the same whether MobileControl reads the
    // field before or after its update.
    Touch(1, TouchPhase::Moved, {920, 400});  // a steady drag, whichever of the two updates first
    EXPECT_NEAR(twin->RunAxis.x, -0.6f, 1e-3f);
    EXPECT_NEAR(twin->RunAxis.y, 0, 1e-3f);
    EXPECT_EQ(twin->mouseLook.lookAxis, (Vec2{10, 20}));
}

TEST_F(TouchControls, the_mouse_drags_the_look_field_too) {
    // The mouse is moved into place before the button goes down, so the press itself carries no
    // drag.
    Input::SimulateMousePosition({900, 360});
    Step();
    Input::SimulateMouseButton(0, true);
    Step();
    ASSERT_TRUE(field->Pressed);
    // A negative id keeps the mouse apart from fingers, whose ids here start at 0.
    EXPECT_LT(field->PointerId, 0);
    Input::SimulateMousePosition({880, 400});
    Step();
    EXPECT_EQ(field->TouchDist, (Vec2{-20, 40}));
    Step();
    EXPECT_EQ(field->TouchDist, (Vec2{0, 0}));
    Input::SimulateMouseButton(0, false);
    Step();
    EXPECT_FALSE(field->Pressed);
}

TEST_F(TouchControls, the_look_finger_is_found_by_its_id_when_the_list_order_changes) {
    Touch(0, TouchPhase::Began, ringCenter);  // joystick first: finger 0
    Touch(1, TouchPhase::Began, {900, 360});  // then the look finger
    ASSERT_EQ(field->PointerId, 1);
    // Lifting finger 0 and pressing it again puts it behind finger 1 in the list. From then on the
    // look finger has id 1 but index 0, so using the id as an index would pick the joystick's
    // finger.
    Touch(0, TouchPhase::Ended, ringCenter);
    Step();
    Touch(0, TouchPhase::Began, ringCenter);  // finger 0 again, now listed after finger 1
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_EQ(Input::GetTouch(0).fingerId, 1);
    // Both fingers move within one frame, so reading the wrong one would give a different distance
    // and not zero.
    Input::SimulateTouch(0, TouchPhase::Moved, ringCenter + Vec2{0.5f * ringRadiusPx, 0});
    Input::SimulateTouch(1, TouchPhase::Moved, {925, 360});
    Step();
    EXPECT_EQ(field->TouchDist, (Vec2{25, 0})) << "the look follows its own finger, not the joystick's";
    Step();
    EXPECT_NEAR(fpc->RunAxis.x, 0.5f, 1e-3f);
}

TEST_F(TouchControls, the_joystick_runs_the_player_and_reads_zero_after_the_capture_reset) {
    Touch(0, TouchPhase::Began, ringCenter);
    // 0.9 lies above the running threshold of 0.85.
    Touch(0, TouchPhase::Moved, ringCenter + Vec2{0, 0.9f * ringRadiusPx});
    Step();
    EXPECT_NEAR(fpc->RunAxis.y, 0.9f, 1e-3f);
    EXPECT_NEAR(fpc->RunAxis.x, 0, 1e-3f);
    Run(0.2f);
    EXPECT_TRUE(fpc->m_IsRunning);
    EXPECT_TRUE(animator->GetBool("Running"));

    stick->Reset();  // what the capture scene does, finger still down
    // The finger is still down and moves on, but after the reset its moves must not bring the axis
    // back; 0.7 would otherwise be a walk.
    Touch(0, TouchPhase::Moved, ringCenter + Vec2{0, 0.7f * ringRadiusPx});
    Step();
    EXPECT_EQ(fpc->RunAxis, (Vec2{0, 0}));
    Run(0.1f);
    EXPECT_FALSE(fpc->m_IsRunning);
    EXPECT_FALSE(animator->GetBool("Walking"));
}

}  // namespace

TEST_F(TouchControls, a_finger_hands_the_controls_to_the_touch_scheme_and_a_key_or_the_mouse_hands_them_back) {
    auto* scheme = body->AddComponent<ControlSchemeSwitch>();
    GameObject* keyLetter = CreateGameObject("Key");
    scheme->keyHints = {keyLetter};
    // The fixture turns the keyboard off, so it is switched on here to have a scheme to hand over.
    fpc->useKeyboard = true;
    Step();
    EXPECT_TRUE(fpc->useKeyboard) << "nothing used yet";
    EXPECT_TRUE(keyLetter->activeSelf()) << "the key letters show for the keyboard scheme";
    Touch(0, TouchPhase::Began, ringCenter);
    Touch(0, TouchPhase::Moved, ringCenter + Vec2{0, 0.8f * ringRadiusPx});
    Step();
    EXPECT_FALSE(fpc->useKeyboard);
    EXPECT_FALSE(keyLetter->activeSelf()) << "a finger on the screen hides the key letters";
    const float z0 = body->transform().position().z;
    // An axis of 0.8 is a walk at 4 * 0.7 * 0.8 = 2.24 units per second, about 0.67 in this time,
    // so the bound of 0.3 is met with room to spare.
    Run(0.3f);
    EXPECT_GT(body->transform().position().z, z0 + 0.3f) << "the joystick walks the player";
    Input::SimulateMouseMove({12, 0});  // what the system makes up from the finger
    Step();
    EXPECT_FALSE(fpc->useKeyboard) << "mouse motion while a finger is down";
    Input::SimulateTouch(0, TouchPhase::Ended, ringCenter);
    Step();
    // Two frames without any input show that the scheme waits for a new device to be used.
    Step();
    EXPECT_FALSE(fpc->useKeyboard) << "lifting the finger changes nothing by itself";
    Input::SimulateKey(Key::W, true);
    Step();
    EXPECT_TRUE(fpc->useKeyboard);
    EXPECT_TRUE(keyLetter->activeSelf()) << "a key brings them back";
    Input::SimulateKey(Key::W, false);
    // A complete tap: it selects the touch scheme and leaves no finger down, so the mouse move
    // that follows counts as a real one.
    Touch(2, TouchPhase::Began, {900, 360});
    Input::SimulateTouch(2, TouchPhase::Ended, {900, 360});
    Step();
    ASSERT_FALSE(fpc->useKeyboard);
    Input::SimulateMouseMove({5, 3});
    Step();
    EXPECT_TRUE(fpc->useKeyboard) << "a mouse move with no finger down";
}
