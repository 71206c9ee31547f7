// Touches: ids, positions and deltas from simulated fingers, SDL finger events and the emulated
// mouse; the cursor lock's pause and scene rules.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

using namespace engine;

namespace {

// Feeds simulated fingers, the emulated mouse and pushed SDL events into the static Input state
// and checks the touch list that a poll makes of them. The order is the same throughout: queue
// events, poll one frame, then read the list, so events queued between two polls show up together.
// Input outlives each test, which is why the fixture resets it before and after. The cursor lock
// test stands outside the fixture, runs a whole Engine and does its own resetting.
constexpr float kDt = 1.0f / 60;

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        // A failed ASSERT or a skip leaves the test body early, so emulation is turned off here
        // and not only at the end of a test.
        Input::SetMouseTouchEmulation(false);
        Input::Reset();
    }
    void Poll() { sys.Poll(kDt); }
    // The touch with that finger id this frame, or null.
    static const Touch* Finger(int id) {
        // The pointer aims into Input's own list, so callers fetch it again after each poll
        // instead of keeping it.
        for (const Touch& t : Input::touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
    InputSystem sys{false};
};

TEST_F(TouchTest, AFingerGoesThroughBeganMovedStationaryEndedWithDeltas) {
    Input::SimulateTouch(3, TouchPhase::Began, {100, 200});
    Poll();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{0, 0}));

    Input::SimulateTouch(3, TouchPhase::Moved, {110, 190});
    // The delta runs from the last polled position to the newest one: 130 - 100 = 30 and 195 - 200
    // = -5. The stop at (110, 190) leaves no trace.
    Input::SimulateTouch(3, TouchPhase::Moved, {130, 195});  // two moves in a frame add up
    Poll();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{130, 195}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{30, -5}));

    // No event was queued, yet a finger that is still down stays listed, with its delta back at
    // zero.
    Poll();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{0, 0}));

    Input::SimulateTouch(3, TouchPhase::Ended, {130, 195});
    Poll();
    ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is listed for one frame";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Poll();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, ATapWithinOneFrameShowsBeganThenEnded) {
    Input::SimulateTouch(0, TouchPhase::Began, {5, 5});
    // Both events wait for the same poll. The release is held over to the next frame, so code that
    // looks once a frame still sees the press.
    Input::SimulateTouch(0, TouchPhase::Ended, {5, 5});
    Poll();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Poll();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Poll();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, EmulatedMouseIsFingerZeroAndFollowsTheButton) {
    Input::SetMouseTouchEmulation(true);
    Input::SimulateMousePosition({40, 60});
    Poll();
    EXPECT_EQ(Input::touchCount(), 0) << "moving without a press is no touch";
    Input::SimulateMouseButton(0, true);
    Poll();
    ASSERT_NE(Finger(0), nullptr);
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Began);
    EXPECT_EQ(Finger(0)->position, (Vec2{40, 60}));
    // This move is relative: (40, 60) plus (15, -5) gives (55, 55).
    Input::SimulateMouseMove({15, -5});
    Poll();
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(Finger(0)->deltaPosition, (Vec2{15, -5}));
    EXPECT_EQ(Finger(0)->position, (Vec2{55, 55}));
    Input::SimulateMouseButton(1, true);  // other buttons are not fingers
    Input::SimulateMouseButton(0, false);
    Poll();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Ended);

    Input::SetMouseTouchEmulation(false);
    Input::SimulateMouseButton(0, true);
    Poll();
    Poll();
    EXPECT_EQ(Input::touchCount(), 0) << "without emulation the mouse makes no touches";
}

TEST_F(TouchTest, RealFingersGetSmallIdsThatSkipTheEmulatedMouseAndAreReused) {
    // With emulation on, id 0 belongs to the mouse, so real fingers start at 1.
    struct Case {
        bool emulation;
        int first, second;
    };
    for (const Case c : {Case{false, 0, 1}, Case{true, 1, 2}}) {
        Input::Reset();
        Input::SetMouseTouchEmulation(c.emulation);
        // The SDL queue is shared by the process, and leftover events would upset the counts
        // below.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        InputSystem real(true);
        if (!real.usingSdl()) GTEST_SKIP() << "SDL events unavailable";
        auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 7;
            e.tfinger.fingerId = id;
            // SDL gives finger coordinates as fractions of the window, from 0 to 1.
            e.tfinger.x = x;
            e.tfinger.y = y;
            SDL_PushEvent(&e);
        };
        // Ids are dealt in order of arrival, not by the SDL number: 9001 gets the first, 42 the
        // second.
        finger(SDL_FINGERDOWN, 9001, 0.1f, 0.1f);
        finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
        real.Poll(kDt);
        ASSERT_EQ(Input::touchCount(), 2) << "emulation " << c.emulation;
        EXPECT_EQ(Input::GetTouch(0).fingerId, c.first);
        EXPECT_EQ(Input::GetTouch(1).fingerId, c.second);

        finger(SDL_FINGERUP, 9001, 0.1f, 0.1f);
        real.Poll(kDt);
        // The first poll still lists the finger as ended; the second removes it.
        real.Poll(kDt);
        ASSERT_EQ(Input::touchCount(), 1);
        finger(SDL_FINGERDOWN, 555, 0.2f, 0.2f);  // a new finger takes the freed id
        real.Poll(kDt);
        ASSERT_EQ(Input::touchCount(), 2);
        // The list keeps arrival order, so the newcomer sits at index 1 although its id is the
        // smaller one.
        EXPECT_EQ(Input::GetTouch(1).fingerId, c.first);
        Input::SetMouseTouchEmulation(false);
    }
}

TEST_F(TouchTest, StrayFingerEventsAreIgnored) {
    Input::SimulateTouch(4, TouchPhase::Ended, {1, 1});     // never went down
    Input::SimulateTouch(-1, TouchPhase::Began, {1, 1});    // not a valid id
    Poll();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::SimulateTouch(2, TouchPhase::Moved, {8, 8});     // a move puts an unseen finger down
    Poll();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::SimulateTouch(2, TouchPhase::Began, {9, 9});     // already down: no second touch
    Poll();
    EXPECT_EQ(Input::touchCount(), 1);
}

// The window's relative mouse mode follows the request, held back while paused and dropped by
// a scene change.
TEST(CursorLock, PlayLocksPauseReleasesAndASceneChangeDrops) {
    Input::Reset();
    Engine engine(EngineConfig{.headless = true});
    engine.AddSystem(std::make_unique<InputSystem>(false));
    engine.scenes().NewScene("game");
    std::vector<bool> applied;
    Input::SetCursorLockHandler([&](bool on) { applied.push_back(on); });
    // Any call made while the handler was being installed is dropped, so the list holds only the
    // changes made below.
    applied.clear();

    Input::SetCursorLocked(true);
    EXPECT_TRUE(Input::cursorLockActive());
    Time::SetTimeScale(0);  // the pause menu
    engine.Step(kDt);
    // The request survives the pause; only its effect is suspended, which is why no new request is
    // needed on resuming.
    EXPECT_TRUE(Input::cursorLocked());
    EXPECT_FALSE(Input::cursorLockActive());
    Time::SetTimeScale(1);
    engine.Step(kDt);
    EXPECT_TRUE(Input::cursorLockActive());
    EXPECT_EQ(applied, (std::vector<bool>{true, false, true}));

    engine.scenes().NewScene("menu");
    EXPECT_FALSE(Input::cursorLocked());
    EXPECT_EQ(applied.back(), false);
    // The handler refers to the local vector, so it must be removed before that goes out of scope.
    Input::SetCursorLockHandler(nullptr);
    Input::Reset();
}

}  // namespace
