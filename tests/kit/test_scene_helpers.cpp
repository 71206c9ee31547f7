// Scene helpers: depth sorting, 2D camera follow, the spinner, pan and pinch through real
// input, the touch-gesture maths, and the sound and animation-event components.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui/AnimationEvent.h"
#include "kit/ui/AudioClipPlayer.h"
#include "kit/ui/AudioSourceExtended.h"
#include "kit/ui/BasicAnimatorPlayer.h"
#include "kit/ui/CameraFollow2D.h"
#include "kit/ui/DetectTouchMovement.h"
#include "kit/ui/IgnoreUiRaycastWhenInactive.h"
#include "kit/ui/InfiniteRotation.h"
#include "kit/ui/PanZoomRotate.h"
#include "kit/ui/ZSortingController.h"
#include "kit/ui/ZSortingObjectDynamic.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIImage.h"
#include "tests/kit/KitScene.h"

using namespace captive;
using engine::CreateGameObject;
using engine::Input;
using engine::Vec2;
using engine::Vec3;
using BrennoUtils::MobileTouch::DetectTouchMovement;

// Input is simulated through static calls on Input, and the added InputSystem carries it into the
// engine, so tests drive components the way a real pointer or finger would. Components are made
// first, then input is set, then Frame() lets them react.
class SceneHelpers : public kittest::KitScene {
protected:
    void SetUp() override {
        kittest::KitScene::SetUp();
        engine_.AddSystem(std::make_unique<engine::InputSystem>(false));
        // The pan test's pixel arithmetic depends on this size: (640, 360) is the screen centre
        // and 720 px is the full view height.
        engine::App::SetScreenSize(1280, 720);
    }
    // Input is static and outlives the fixture, so a button or touch left down by one test would
    // still be down in the next without this reset.
    void TearDown() override { Input::Reset(); }
};

// The relative range -5..5 is the span of heights and AxisMin..AxisMax the span of depths.
// Positive maps y -5 to 0 and y 5 to 10, so y 0 gives 5. Negative, with the axis limits swapped,
// maps y 5 to 0 and y -5 to 10. Heights outside the span take the depth of the nearer end: y 20
// gives 10, as y 5 would.
TEST(ZSorting, DepthFollowsHeightWithinTheRangeInEitherDirection) {
    ZSortingController c;
    struct Case {
        float axisMin, axisMax;
        AxisNature nature;
        float y, z;
    } cases[] = {
        {0, 10, AxisNature::Positive, 0, 5},    {0, 10, AxisNature::Positive, 20, 10},
        {0, 10, AxisNature::Positive, -20, 0},  {0, 10, AxisNature::Positive, -5, 0},
        {10, 0, AxisNature::Negative, 0, 5},    {10, 0, AxisNature::Negative, 5, 0},
        {10, 0, AxisNature::Negative, -50, 10},
    };
    for (const Case& k : cases) {
        c.AxisMin = k.axisMin;
        c.AxisMax = k.axisMax;
        c.RelativeAxisMin = -5;
        c.RelativeAxisMax = 5;
        c.ZAboveIndicator = k.nature;
        // One controller serves all the cases, so the differences are worked out again after each
        // change of range and before GetZFromY uses them.
        c.ComputeDifferences();
        EXPECT_FLOAT_EQ(c.GetZFromY(k.y), k.z) << k.axisMin << ".." << k.axisMax << " y " << k.y;
    }
}

// The controller's default ranges are used here, and they map y -5..5 to z 0..10. The starting z
// of 99 lies outside that range, so a sprite that was never sorted would show up at once.
TEST_F(SceneHelpers, SortingPlacesListedOrFoundSpritesOnceAndDynamicOnesEveryFrame) {
    auto* low = CreateGameObject("Low")->AddComponent<ZSortingObject>();
    auto* high = CreateGameObject("High")->AddComponent<ZSortingObject>();
    low->transform().SetPosition({3, -5, 99});
    high->transform().SetPosition({4, 5, 99});
    auto* c = CreateGameObject("Sorter")->AddComponent<ZSortingController>();
    c->AutoFindObjects = true;
    auto* mover = CreateGameObject("Mover")->AddComponent<ZSortingObjectDynamic>();
    Frame();
    EXPECT_EQ(low->transform().position(), (Vec3{3, -5, 0}));
    EXPECT_EQ(high->transform().position(), (Vec3{4, 5, 10}));
    // The mover exists before the first frame too, but it is not counted among the objects the
    // controller sorts; it looks after its own depth.
    EXPECT_EQ(c->ObjectsToSort.size(), 2u);
    mover->transform().SetPosition({0, 2.5f, 0});
    Frame();
    // Height 2.5 is three quarters of the way from -5 to 5, so the depth is three quarters of 10.
    EXPECT_FLOAT_EQ(mover->transform().position().z, 7.5f);
    // Height -5 would give z 0 if this sprite were sorted again, so a z that stays at 10 proves it
    // was not.
    high->transform().SetPosition({4, -5, 10});
    Frame();
    EXPECT_EQ(high->transform().position().z, 10);  // static sprites are sorted once
}

// Each frame covers smoothingModifier times the frame time of the remaining distance: 6 / 60 =
// 0.1, so x goes 0.1 * 6 = 0.6 and y 0.1 * 3 = 0.3. The target's z of 40 must not leak into the
// camera, which has to stay at -10 to keep the scene in front of it.
TEST_F(SceneHelpers, CameraFollowGlidesInXYKeepingItsDepth) {
    engine::GameObject* target = CreateGameObject("Target");
    target->transform().SetPosition({6, 3, 40});
    auto* follow = CreateGameObject("Cam")->AddComponent<CameraFollow2D>();
    follow->transform().SetPosition({0, 0, -10});
    follow->target = target;
    follow->smoothingModifier = 6;  // a tenth of the way a frame at 60 fps
    Frame();
    EXPECT_NEAR(follow->transform().position().x, 0.6f, 1e-4f);
    EXPECT_NEAR(follow->transform().position().y, 0.3f, 1e-4f);
    EXPECT_EQ(follow->transform().position().z, -10);
    // Another step would take x from 0.6 to 1.14, a tenth of the remaining 5.4, so an unchanged x
    // shows that the follow stopped.
    follow->allowFollow = false;
    Frame();
    EXPECT_NEAR(follow->transform().position().x, 0.6f, 1e-4f);
    follow->allowFollow = true;
    // With allowFollow back on, this flag alone must hold the camera still: both have to be true
    // for it to move.
    follow->followOnStart = false;
    Frame();
    EXPECT_NEAR(follow->transform().position().x, 0.6f, 1e-4f);
}

// The speed is in degrees per second, so 45 over 60 frames of 1/60 s ends at 45 degrees. The axis
// is set before the first frame because rotationVector is worked out from it in Start.
TEST_F(SceneHelpers, SpinnerTurnsAboutItsAxisAtItsSpeed) {
    auto* spin = CreateGameObject("Spin")->AddComponent<InfiniteRotation>();
    EXPECT_EQ(spin->rotationSpeed, 2);
    spin->rotationSpeed = 45;
    spin->axis = RotationAxis::Y_Axis;
    Frames(60);  // Start and the first turn share the first frame: 60 turns
    EXPECT_EQ(spin->rotationVector, (Vec3{0, 1, 0}));
    EXPECT_NEAR(spin->transform().eulerAngles().y, 45, 0.1f);
    auto* none = CreateGameObject("None")->AddComponent<InfiniteRotation>();
    // A value outside the enum matches no axis, so the vector stays zero and the object does not
    // turn.
    none->axis = static_cast<RotationAxis>(7);
    Frames(10);
    EXPECT_EQ(none->rotationVector, (Vec3{0, 0, 0}));
}

// An orthographic size of 5 is half the view height, so 10 units fill 720 px and one unit is 72
// px. The steps run in order on one camera: drag, release, pinch, then wheel, and each starts from
// the position and size the last one left.
TEST_F(SceneHelpers, PanKeepsTheGrabbedPointUnderThePointerAndPinchZooms) {
    auto* cam = CreateGameObject("Camera")->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->transform().SetPosition({0, 0, -10});
    auto* pan = CreateGameObject("Pan")->AddComponent<Hidden::PanZoomRotate>();
    Frame();

    Input::SimulateMousePosition({640, 360});
    Input::SimulateMouseButton(0, true);
    Frame();
    // The world point under the press is recorded in the frame that sees the button go down. The
    // pointer is at the screen centre and the camera at x 0, hence 0.
    const Vec3 grabbed = pan->touchStart;
    EXPECT_NEAR(grabbed.x, 0, 1e-4f);
    Input::SimulateMousePosition({640 + 144, 360 - 72});  // 144 px = 2 units at size 5 on 720 px
    Frame();
    // The camera moves against the drag: 144 px right is 2 units, so x goes to -2, and 72 px down
    // is 1 unit, so y goes up to 1.
    EXPECT_NEAR(cam->transform().position().x, -2, 1e-3f);
    EXPECT_NEAR(cam->transform().position().y, 1, 1e-3f);
    // Converted through the moved camera, the pointer gives -2 + 2 = 0 and 1 - 1 = 0, the grabbed
    // point again.
    const Vec3 under = cam->ScreenToWorldPoint({640 + 144, 360 - 72, 0});
    EXPECT_NEAR(under.x, grabbed.x, 1e-3f);
    EXPECT_NEAR(under.y, grabbed.y, 1e-3f);
    // The drag has to end, and a frame has to see it end, before the fingers come down, or the
    // pinch could be mixed up with a pan.
    Input::SimulateMouseButton(0, false);
    Frame();

    // Two fingers 100 px further apart than a step earlier: zoom in by 1.
    Input::SimulateTouch(0, engine::TouchPhase::Began, {500, 360});
    Input::SimulateTouch(1, engine::TouchPhase::Began, {700, 360});
    Frame();
    // Taken after the frame in which the touches began, so the comparison below covers the pinch
    // step alone.
    const Vec3 camBefore = cam->transform().position();
    Input::SimulateTouch(0, engine::TouchPhase::Moved, {450, 360});
    Input::SimulateTouch(1, engine::TouchPhase::Moved, {750, 360});
    Frame();
    // The gap grows from 200 to 300 px, and 100 px takes 1 off the size, from 5 to 4.
    EXPECT_NEAR(cam->orthographicSize, 4, 1e-4f);
    EXPECT_EQ(cam->transform().position(), camBefore);  // a pinch does not pan
    Input::SimulateTouch(0, engine::TouchPhase::Ended, {450, 360});
    Input::SimulateTouch(1, engine::TouchPhase::Ended, {750, 360});
    Frames(2);

    // The wheel zooms too, within the limits.
    Input::SimulateScroll({0, 50});
    Frame();
    // Scrolling up zooms in and scrolling down zooms out. Both amounts are far too large for the
    // range, so the size must stop exactly on the limit.
    EXPECT_EQ(cam->orthographicSize, pan->zoomOutMin);
    Input::SimulateScroll({0, -500});
    Frame();
    EXPECT_EQ(cam->orthographicSize, pan->zoomOutMax);
}

// The direction from a to b is measured anticlockwise. (1, 1) to (2, 0) points down and right,
// which comes out as 315 rather than -45. Two equal points have no direction and give 0.
TEST(DetectTouchMovement, AngleIsMeasuredFromTheXAxisRoundTheFullCircle) {
    struct Case {
        Vec2 a, b;
        float deg;
    } cases[] = {{{0, 0}, {1, 0}, 0},  {{0, 0}, {0, 1}, 90},    {{0, 0}, {-1, 0}, 180},
                 {{0, 0}, {0, -1}, 270}, {{1, 1}, {2, 0}, 315}, {{0, 0}, {0, 0}, 0}};
    for (const Case& c : cases) EXPECT_NEAR(DetectTouchMovement::Angle(c.a, c.b), c.deg, 1e-3f) << c.deg;
    // The signed difference goes the short way across the 0/360 seam: 350 to 10 is 20 forward, not
    // 340 back.
    EXPECT_FLOAT_EQ(DetectTouchMovement::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DetectTouchMovement::DeltaAngle(10, 350), -20);
}

// Each touch holds an id, a position, the movement since the last step and a phase. The earlier
// position is position minus movement, (0, 150) - (-100, 150) = (100, 0), so the gap goes from 100
// to 150 and the angle from 0 to 90. The results are static members, which is why the later calls
// must also clear what this one left.
TEST(DetectTouchMovement, PinchAndTurnOfTwoMovingFingers) {
    using engine::Touch;
    using engine::TouchPhase;
    // Fingers from (0,0)-(100,0) to (0,0)-(0,150): 50 px further apart and turned 90 degrees.
    std::vector<Touch> t = {{0, {0, 0}, {0, 0}, TouchPhase::Stationary}, {1, {0, 150}, {-100, 150}, TouchPhase::Moved}};
    DetectTouchMovement::Calculate(t);
    EXPECT_FLOAT_EQ(DetectTouchMovement::pinchDistanceDelta, 50);
    EXPECT_FLOAT_EQ(DetectTouchMovement::zoomAmount, 0.25f);
    EXPECT_FLOAT_EQ(DetectTouchMovement::turnAngle, 90);
    EXPECT_NEAR(DetectTouchMovement::turnAngleDelta, 90 * DetectTouchMovement::pinchTurnRatio, 1e-3f);
    EXPECT_EQ(DetectTouchMovement::pinchDistance, 0);

    t[1] = {1, {100, 0}, {0, 0}, TouchPhase::Stationary};  // nobody moved: all zero
    DetectTouchMovement::Calculate(t);
    EXPECT_EQ(DetectTouchMovement::zoomAmount, 0);
    EXPECT_EQ(DetectTouchMovement::turnAngle, 0);
    t[1] = {1, {200, 0}, {100, 0}, TouchPhase::Moved};  // apart along the same line: no turn
    DetectTouchMovement::Calculate(t);
    EXPECT_FLOAT_EQ(DetectTouchMovement::pinchDistanceDelta, 100);
    EXPECT_EQ(DetectTouchMovement::turnAngle, 0);
    EXPECT_EQ(DetectTouchMovement::turnAngleDelta, 0);
    // The previous call left a pinch of 100, so 0 here shows that a call without a pair of fingers
    // still resets the results.
    DetectTouchMovement::Calculate({t[0]});  // one finger
    EXPECT_EQ(DetectTouchMovement::pinchDistanceDelta, 0);
}

TEST_F(SceneHelpers, SoundHelpersPlayTheirClipsAndSayWhenThereIsNone) {
    auto clip = [](const char* name) {
        return std::make_shared<engine::AudioClip>(name, std::vector<float>(100, 0.1f), 22050);
    };
    engine::GameObject* go = CreateGameObject("Speaker");
    auto* source = go->AddComponent<engine::AudioSource>();
    // Playing on awake would add an entry to the audio log that none of the calls below made.
    source->playOnAwake = false;
    auto* ext = go->AddComponent<AudioSourceExtended>();
    std::vector<std::string> warnings;
    const int id = engine::Log::AddListener([&](engine::LogLevel l, const std::string& m) {
        if (l == engine::LogLevel::Warning) warnings.push_back(m);
    });
    ext->PlayRandomClip();
    // The listener captures the local warnings by reference, so it is removed as soon as the call
    // under test is done.
    engine::Log::RemoveListener(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "No Clip found. Please add atleast 1 sound clip");
    EXPECT_TRUE(audio->played().empty());

    ext->clips = {clip("a"), clip("b")};
    // The seed makes the draws repeatable. Forty draws between two clips average 20 each, so more
    // than 5 is a loose bound that only fails if the choice is badly one-sided.
    engine::Random::Seed(1);
    for (int i = 0; i < 40; ++i) ext->PlayRandomClip();
    EXPECT_GT(audio->PlayCount("a"), 5);
    EXPECT_GT(audio->PlayCount("b"), 5);
    ext->PlayClip(clip("c"));
    EXPECT_EQ(source->clip->name, "c");

    auto* player = CreateGameObject("Anim")->AddComponent<AudioClipPlayer>();
    // The player sits on another object and has no source of its own, so it plays through the one
    // it is given.
    player->audioPlayer = source;
    player->Anim_PlayClip(clip("d"));
    EXPECT_EQ(audio->PlayCount("d"), 1);
}

namespace {
class Counter : public engine::Component {
    ENGINE_COMPONENT(Counter)
public:
    int hits = 0;
    // The && stops at the name check, so other messages are neither counted nor reported as
    // handled. For "Hit" the count is raised first and is then non-zero, which makes the result
    // true.
    bool ReceiveMessage(std::string_view m, const engine::MessageArg&) override { return m == "Hit" && ++hits; }
};
}  // namespace

TEST_F(SceneHelpers, AnimationEventRaisesTheIndexedEventOnly) {
    auto* counter = CreateGameObject("Counter")->AddComponent<Counter>();
    auto* ev = CreateGameObject("Events")->AddComponent<AnimationEvent>();
    ev->customEvents.resize(2);
    int first = 0;
    ev->customEvents[0].AddListener([&] { ++first; });
    // A persistent call names a target object and a message, and raising the event sends that
    // message to the object. Event 0 uses a plain listener instead, so both kinds are covered.
    ev->customEvents[1].persistentCalls.push_back({&counter->gameObject(), "Hit", {}});
    // Sent by name with the index as its argument, this reaches the same method as the direct
    // calls below and raises event 1.
    ev->gameObject().SendMessage("anim_CustomEvent", 1);
    ev->anim_CustomEvent(0);
    // Only indexes 0 and 1 exist. One past the end and a negative index must raise nothing, so
    // both counters stay at 1.
    ev->anim_CustomEvent(2);
    ev->anim_CustomEvent(-1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(counter->hits, 1);

    auto* animated = CreateGameObject("Animated");
    auto* animator = animated->AddComponent<engine::Animator>();
    auto* basic = animated->AddComponent<BasicAnimatorPlayer>();
    Frame();
    EXPECT_EQ(basic->anim.get(), animator);
}

TEST_F(SceneHelpers, InactiveWidgetsTakeNoTouches) {
    engine::UIRect* r = MakeBox("W", {100, 100}, {50, 50});
    auto* img = r->gameObject().AddComponent<engine::UIImage>();
    auto* filter = r->gameObject().AddComponent<IgnoreUiRaycastWhenInactive>();
    // Adding the component is enough to install the filter on the image beside it; no frame has
    // run yet.
    ASSERT_TRUE(img->touchFilter);
    EXPECT_TRUE(img->touchFilter({0, 0}));
    EXPECT_EQ(ui->Raycast({100, 100}), &r->gameObject());
    r->gameObject().SetActive(false);
    EXPECT_FALSE(filter->IsRaycastLocationValid({100, 100}));
    // The answer turns on the object's active state: the point the raycast hit above is refused
    // once the object is inactive.
    EXPECT_FALSE(img->touchFilter({100, 100}));
}
