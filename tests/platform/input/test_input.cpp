// Keys, buttons and axes: edges from real SDL events and from simulation, ramps, the walk cap.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

using namespace engine;

namespace {

constexpr float kDt = 0.1f;

// Presses keys either through SDL's event queue or through the simulation API; both must read
// the same.
struct Driver {
    const char* name;
    bool sdl;
};

// Every test of this fixture runs once for each driver, so its expectations have to hold for both.
class KeyEdges : public ::testing::TestWithParam<Driver> {
protected:
    void SetUp() override {
        // Input's state is static and outlives a test, so it is cleared before the system is built
        // and again after it is gone.
        Input::Reset();
        sys = std::make_unique<InputSystem>(GetParam().sdl);
        if (GetParam().sdl && !sys->usingSdl()) GTEST_SKIP() << "SDL events unavailable";
        // Empties the queue, so that events left from start-up or from an earlier test are not
        // read as input here.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        sys.reset();
        Input::Reset();
    }
    // Only queues or records the change; the tests call Poll() before they expect to see it.
    // Callers must pass a scancode and a key that mean the same key, since each driver uses just
    // one of them.
    void Key(SDL_Scancode sc, engine::Key k, bool down) {
        if (GetParam().sdl) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = sc;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative
            // value on an error. A failed assert leaves this helper, not the calling test.
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        } else {
            Input::SimulateKey(k, down);
        }
    }
    void Poll() { sys->Poll(kDt); }
    std::unique_ptr<InputSystem> sys;
};

TEST_P(KeyEdges, DownAndUpLastExactlyOneFrame) {
    Key(SDL_SCANCODE_SPACE, Key::Space, true);
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "nothing changes before the poll";
    Poll();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
    // Nothing new arrives in this poll: the down edge must go while the key still counts as held.
    Poll();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    Key(SDL_SCANCODE_SPACE, Key::Space, false);
    Poll();
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    Poll();
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST_P(KeyEdges, PressAndReleaseWithinOneFrameShowsBothEdges) {
    // Both changes land in one poll. Comparing the held state before and after would show no
    // difference, so the edges have to be taken from the changes themselves.
    Key(SDL_SCANCODE_E, Key::E, true);
    Key(SDL_SCANCODE_E, Key::E, false);
    Poll();
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_FALSE(Input::GetKey(Key::E));
    EXPECT_TRUE(Input::anyKeyDown());
    Poll();
    EXPECT_FALSE(Input::anyKeyDown()) << "only in the frame of the press";
}

TEST_P(KeyEdges, AxesRampSnapOnReversalAndCapWhileWalking) {
    Key(SDL_SCANCODE_D, Key::D, true);
    Poll();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);  // sensitivity 3/s
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Six polls in all would reach 1.8, so the exact 1.0 shows the clamp.
    for (int i = 0; i < 5; ++i) Poll();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    // Walking caps the run at once, and the raw axis too.
    Key(SDL_SCANCODE_LCTRL, Key::LeftCtrl, true);
    Poll();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), Input::kWalkCap);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), Input::kWalkCap);
    Key(SDL_SCANCODE_LCTRL, Key::LeftCtrl, false);

    // Reversing snaps through zero instead of gliding back.
    Key(SDL_SCANCODE_D, Key::D, false);
    Key(SDL_SCANCODE_LEFT, Key::LeftArrow, true);
    Poll();
    // D goes up and Left goes down in the same poll. The axis drops its positive value and takes
    // one step from zero, to -0.3. It also shows that the arrow and the letter keys drive one
    // axis.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
    Key(SDL_SCANCODE_LEFT, Key::LeftArrow, false);
    Poll();  // gravity 3/s back to rest
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-5f);

    // Forward on W ramps to full; both opposite keys held cancel out.
    Key(SDL_SCANCODE_W, Key::W, true);
    for (int i = 0; i < 4; ++i) Poll();
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    Key(SDL_SCANCODE_S, Key::S, true);
    Poll();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    // Cancelled keys act like released ones: the value glides from 1.0 by one step of 0.3 and does
    // not snap to zero.
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.7f, 1e-5f);
}

// The driver's name becomes the suffix of each test name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RealAndSimulated, KeyEdges, ::testing::Values(Driver{"sdl", true}, Driver{"sim", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // Takes simulated input only. As a member it is built before SetUp runs the reset.
    InputSystem sys{false};
};

TEST_F(InputTest, MouseAxesScaleByATenthPerPixelForOneFrame) {
    // Moves before one poll add up to (30, -10), which a tenth per pixel turns into 3 and -1. The
    // pointer position starts from zero after the reset and moves by whole pixels.
    Input::SimulateMouseMove({20, -10});
    Input::SimulateMouseMove({10, 0});
    sys.Poll(kDt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_EQ(Input::mousePosition(), (Vec2{30, -10}));
    sys.Poll(kDt);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);

    Input::SimulateScroll({0, 2});
    Input::SimulateMouseButton(1, true);
    sys.Poll(kDt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, SimulatedAxisOverridesAtOnceUntilCleared) {
    Input::SimulateKey(Key::W, true);
    sys.Poll(kDt);
    // Takes effect without a poll and without a ramp.
    Input::SimulateAxis("Vertical", -0.4f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -0.4f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -0.4f);
    sys.Poll(kDt);
    EXPECT_EQ(Input::GetAxis("Vertical"), -0.4f);
    Input::ClearSimulatedAxis("Vertical");
    // The ramp of the held W went on under the override: two polls of 0.3 make 0.6.
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.6f, 1e-5f);  // the held key's own ramp
}

TEST_F(InputTest, GamepadSticksFeedTheAxesAndAIsJump) {
    Input::SimulateGamepadAxis(GamepadAxis::LeftX, 0.1f);  // inside the dead zone
    Input::SimulateGamepadAxis(GamepadAxis::LeftY, 1.0f);
    Input::SimulateGamepadAxis(GamepadAxis::RightX, 0.5f);
    Input::SimulateGamepadButton(GamepadButton::A, true);
    sys.Poll(kDt);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // The stick gives its full value in the first poll, where a key would need four.
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    // The range outside the dead zone is stretched to 0..1, so the look speed starts from zero at
    // its edge. The rate is per second, hence the factor kDt.
    const float look = (0.5f - Input::kStickDeadZone) / (1 - Input::kStickDeadZone) * Input::kStickLookRate * kDt;
    EXPECT_NEAR(Input::GetAxis("Mouse X"), look, 1e-5f);
    // The walk key caps the stick like the keys.
    Input::SimulateKey(Key::LeftCtrl, true);
    sys.Poll(kDt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), Input::kWalkCap);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndWarnsOnce) {
    // Clears warnings counted in earlier tests, as the check below wants the exact number.
    Log::ResetCounts();
    EXPECT_EQ(Input::GetAxis("Fly"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Fly"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
}

TEST(InputSdl, QuitEventStopsTheEngineAndListenersSeeEveryEvent) {
    Input::Reset();
    Engine engine(EngineConfig{.headless = false});
    // The engine takes ownership; the raw pointer is good only while the engine lives.
    auto* sys = engine.AddSystem(std::make_unique<InputSystem>(true));
    if (!sys->usingSdl()) GTEST_SKIP() << "SDL events unavailable";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<Uint32> seen;
    // The event arrives as an untyped pointer, so the listener has to cast it, and it keeps only
    // the type.
    int id = sys->AddRawEventListener([&](const void* e) { seen.push_back(static_cast<const SDL_Event*>(e)->type); });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    // Searched for and not compared as a whole list, since SDL may queue events of its own in
    // between.
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_QUIT)), seen.end());
    sys->RemoveRawEventListener(id);
    seen.clear();
    SDL_PushEvent(&key);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
