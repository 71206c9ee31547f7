// PhysicsEventTests.cpp -- trigger enter/exit counts and collision-enter events.
#include "tests/platform/physics/PhysicsTestWorld.h"

namespace phystest {
namespace {

// Counts the trigger and collision callbacks that physics sends, using a Recorder on the objects
// involved. The parameterised test crosses each kind of mover with each way of leaving: the mover
// enters a volume, leaves, and comes back where the leave can be undone, with both sides' counts
// compared along the way. The tests after it take single situations, such as static pairs, rebuilt
// bodies, sleeping bodies and hard landings. Recorder entries read "+Name" for an enter and
// "-Name" for an exit, where the name is the other object's.
enum class Mover { Kinematic, Dynamic, Character };
// What matters is who can still hear the exit. Disabling a collider leaves its object active, so
// both sides hear it; deactivating or destroying an object silences the Recorder on it.
enum class Leave {
    MoveOut,           // the mover walks out
    TeleportOut,       // the mover's transform is set far away
    VolumeMovesAway,   // the volume slides off a mover that stays still (their boxes still touch)
    DisableVolume,     // the volume's collider component is disabled
    DeactivateVolume,  // the volume's object is deactivated
    DestroyVolume,
    DisableMover,
    DeactivateMover,
    DestroyMover,
};

// The label is a bare pointer, so its text must outlive the case; AllTriggerCases keeps the
// strings in a static vector.
struct TriggerCase {
    const char* label;
    Mover mover;
    Leave leave;
};

const char* MoverName(Mover m) {
    switch (m) {
        case Mover::Kinematic: return "kinematic";
        case Mover::Dynamic: return "dynamic";
        case Mover::Character: return "character";
    }
    return "";
}

class TriggerCountTest : public PhysicsWorld, public ::testing::WithParamInterface<TriggerCase> {
protected:
    // A 4 m volume at the origin and a mover waiting 5 m away on +X.
    void Build(Mover m) {
        volume_ = Box("Volume", {0, 1, 0}, {4, 2, 4}, true);
        volumeLog_ = volume_->gameObject().AddComponent<Recorder>();
        mover_ = Object("Mover", {5, 1, 0});
        if (m == Mover::Character) {
            auto* cc = mover_->AddComponent<CharacterController>();
            cc->height = 1.8f;
            cc->radius = 0.4f;
            // The controller is itself the collider and needs no Rigidbody. Keeping it as a
            // Collider lets DisableMover treat the three kinds alike.
            moverCollider_ = cc;
        } else {
            moverCollider_ = mover_->AddComponent<SphereCollider>();
            // Gravity is off, or the dynamic mover would drop out of the volume while the test
            // waits and add an exit of its own.
            Body(mover_, m == Mover::Kinematic, false);
        }
        moverLog_ = mover_->AddComponent<Recorder>();
    }
    // A character is moved by an offset through its controller, the others by setting the
    // transform. Build must have run first.
    void MoveTo(Vec3 p) {
        if (auto* cc = mover_->GetComponent<CharacterController>())
            cc->Move(p - mover_->transform().position());
        else
            mover_->transform().SetPosition(p);
    }

    BoxCollider* volume_ = nullptr;
    Recorder* volumeLog_ = nullptr;
    GameObject* mover_ = nullptr;
    Collider* moverCollider_ = nullptr;
    Recorder* moverLog_ = nullptr;
};

TEST_P(TriggerCountTest, one_enter_per_entry_and_one_exit_per_exit) {
    const TriggerCase& c = GetParam();
    Build(c.mover);
    Frames(3);
    EXPECT_EQ(moverLog_->enters, 0);

    MoveTo({0.5f, 1, 0});
    Frames(5);  // staying inside sends nothing more
    EXPECT_EQ(moverLog_->enters, 1);
    EXPECT_EQ(volumeLog_->enters, 1);
    EXPECT_EQ(moverLog_->others, std::vector<std::string>{"+Volume"});
    EXPECT_EQ(volumeLog_->others, std::vector<std::string>{"+Mover"});

    // Which sides are still there to hear the exit.
    bool moverHears = true, volumeHears = true;
    switch (c.leave) {
        case Leave::MoveOut: MoveTo({6, 1, 0}); break;
        // Sets the transform even for a character, unlike MoveTo, so the exit must also be seen
        // when no Move call was made.
        case Leave::TeleportOut: mover_->transform().SetPosition({40, 1, 0}); break;
        // The volume's nearest edge ends up at x 0.9, z 0.4, about 0.57 m from the mover's centre
        // at (0.5, 0). That is clear of the 0.4 m capsule, though their bounding boxes meet there,
        // so a test on boxes alone would miss the exit.
        case Leave::VolumeMovesAway: volume_->transform().SetPosition({2.9f, 1, 2.4f}); break;
        case Leave::DisableVolume: volume_->SetEnabled(false); break;
        case Leave::DeactivateVolume:
            volume_->gameObject().SetActive(false);
            volumeHears = false;
            break;
        case Leave::DestroyVolume:
            // The volume's Recorder goes with the object, so volumeHears must be false to keep the
            // checks below off volumeLog_.
            Destroy(&volume_->gameObject());
            volumeHears = false;
            break;
        case Leave::DisableMover: moverCollider_->SetEnabled(false); break;
        case Leave::DeactivateMover:
            mover_->SetActive(false);
            moverHears = false;
            break;
        case Leave::DestroyMover:
            // mover_ and moverLog_ can't be used after this; the flag guards the exit checks, and
            // canReturn ends the test before the later ones.
            Destroy(mover_);
            moverHears = false;
            break;
    }
    Frames(5);
    if (moverHears) {
        EXPECT_EQ(moverLog_->enters, 1);
        EXPECT_EQ(moverLog_->exits, 1);
        // The last entry is compared as well as the count, so the exit has to name the right
        // object and come after the enter.
        EXPECT_EQ(moverLog_->others.back(), "-Volume");
    }
    if (volumeHears) {
        EXPECT_EQ(volumeLog_->enters, 1);
        EXPECT_EQ(volumeLog_->exits, 1);
        EXPECT_EQ(volumeLog_->others.back(), "-Mover");
    }
    // Undo the leave where that is possible: coming back is a new entry.
    bool canReturn = true;
    switch (c.leave) {
        case Leave::MoveOut:
        case Leave::TeleportOut: MoveTo({0.5f, 1, 0}); break;
        case Leave::VolumeMovesAway: volume_->transform().SetPosition({0, 1, 0}); break;
        case Leave::DisableVolume: volume_->SetEnabled(true); break;
        case Leave::DeactivateVolume: volume_->gameObject().SetActive(true); break;
        case Leave::DisableMover: moverCollider_->SetEnabled(true); break;
        case Leave::DeactivateMover: mover_->SetActive(true); break;
        // The two destroy cases: nothing is left to bring back.
        default: canReturn = false; break;
    }
    if (!canReturn) return;
    Frames(5);
    // Two enters in all, even for a side that heard no exit in between.
    EXPECT_EQ(moverLog_->enters, 2);
    EXPECT_EQ(volumeLog_->enters, 2);
    // A side that was inactive heard no exit; none is made up for it later.
    EXPECT_EQ(moverLog_->exits, moverHears ? 1 : 0);
    EXPECT_EQ(volumeLog_->exits, volumeHears ? 1 : 0);
}

std::vector<TriggerCase> AllTriggerCases() {
    static const std::pair<Leave, const char*> leaves[] = {
        {Leave::MoveOut, "moves_out"},
        {Leave::TeleportOut, "teleports_out"},
        {Leave::VolumeMovesAway, "volume_moves_away"},
        {Leave::DisableVolume, "volume_disabled"},
        {Leave::DeactivateVolume, "volume_deactivated"},
        {Leave::DestroyVolume, "volume_destroyed"},
        {Leave::DisableMover, "mover_disabled"},
        {Leave::DeactivateMover, "mover_deactivated"},
        {Leave::DestroyMover, "mover_destroyed"},
    };
    // The cases point into these strings, so they must live as long as the test run. Reserving all
    // 27 places (3 movers by 9 leaves) up front stops the vector from moving strings whose
    // addresses were already handed out.
    static std::vector<std::string> labels;
    std::vector<TriggerCase> out;
    labels.reserve(3 * std::size(leaves));
    for (Mover m : {Mover::Kinematic, Mover::Dynamic, Mover::Character})
        for (auto& [leave, name] : leaves) {
            // Gives names such as kinematic_moves_out. GoogleTest wants each one unique and made
            // of letters, digits and underscores.
            labels.push_back(std::string(MoverName(m)) + "_" + name);
            out.push_back({labels.back().c_str(), m, leave});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerCountTest, ::testing::ValuesIn(AllTriggerCases()),
                         [](const auto& info) { return std::string(info.param.label); });

using EventTest = PhysicsWorld;

// A trap that switches itself off on first touch, as a one-shot trigger does.
class OneShot final : public Component {
    ENGINE_COMPONENT(OneShot)
public:
    // Must be set before anything touches the trap, since the handler uses it unchecked.
    Collider* self = nullptr;
    // Disables the collider while the enter is still being delivered, so the event code has to
    // cope with a pair ending under it.
    void OnTriggerEnter(Collider&) override { self->SetEnabled(false); }
};

TEST_F(EventTest, static_colliders_and_static_triggers_send_nothing_to_each_other) {
    Box("Volume", {0, 0, 0}, {4, 4, 4}, true)->gameObject().AddComponent<Recorder>();
    // The wall lies wholly inside the volume, but neither has a Rigidbody, and a pair without one
    // sends nothing.
    auto* wall = Box("Wall", {0, 0, 0}, {1, 1, 1})->gameObject().AddComponent<Recorder>();
    Frames(5);
    EXPECT_EQ(wall->enters, 0);
    EXPECT_EQ(wall->collisions, 0);
}

TEST_F(EventTest, a_trigger_on_a_body_enters_a_static_trigger_and_a_wall) {
    Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    Box("Wall", {0, 0, 6}, {4, 4, 1});
    GameObject* probe = Object("Probe", {0, 0, 0});
    probe->AddComponent<SphereCollider>()->isTrigger = true;
    Body(probe, true);
    auto* log = probe->AddComponent<Recorder>();
    Frames(3);
    EXPECT_EQ(log->others, std::vector<std::string>{"+Zone"});
    // The wall starts at z = 5.5 and the zone ends at 2, so one jump leaves the zone and enters
    // the wall. The exit must be logged before the new enter.
    probe->transform().SetPosition({0, 0, 5.8f});
    Frames(3);
    EXPECT_EQ(log->others, (std::vector<std::string>{"+Zone", "-Zone", "+Wall"}));
}

TEST_F(EventTest, disabling_a_volume_from_its_own_enter_still_balances_the_counts) {
    BoxCollider* volume = Box("Volume", {0, 1, 0}, {4, 2, 4}, true);
    volume->gameObject().AddComponent<OneShot>()->self = volume;
    GameObject* mover = Object("Mover", {0.5f, 1, 0});
    mover->AddComponent<SphereCollider>();
    Body(mover, true);
    auto* log = mover->AddComponent<Recorder>();
    Frames(5);
    // The mover still hears its enter, although the volume was switched off by its own handler,
    // and then exactly one matching exit.
    EXPECT_EQ(log->others, (std::vector<std::string>{"+Volume", "-Volume"}));
}

TEST_F(EventTest, rebuilding_a_body_inside_a_volume_sends_nothing) {
    auto* volumeLog = Box("Volume", {0, 1, 0}, {4, 2, 4}, true)->gameObject().AddComponent<Recorder>();
    GameObject* mover = Object("Mover", {0, 1, 0});
    mover->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(mover, true, false);
    Frames(3);
    ASSERT_EQ(volumeLog->enters, 1);
    rb->SetKinematic(false);                                 // kinematic switch rebuilds the object
    Frames(3);
    mover->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};  // so does a second collider
    Frames(3);
    EXPECT_EQ(volumeLog->others, (std::vector<std::string>{"+Mover", "+Mover"}));  // one per collider
    // A rebuild that dropped its overlaps and found them again would show here as an exit.
    EXPECT_EQ(volumeLog->exits, 0);
}

TEST_F(EventTest, a_volume_switched_on_around_a_sleeping_body_sees_it) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* crate = Object("Crate", {0, 0.25f, 0});
    crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Rigidbody* rb = Body(crate, false);
    auto* log = crate->AddComponent<Recorder>();
    Frames(200);
    ASSERT_TRUE(rb->IsSleeping());
    // The crate is asleep and doesn't move, so the overlap has to be found from the volume's side.
    BoxCollider* volume = Box("Noise Zone", {0, 0.5f, 0}, {3, 1, 3}, true);
    Frames(3);
    EXPECT_EQ(log->others, std::vector<std::string>{"+Noise Zone"});
    volume->SetEnabled(false);
    EXPECT_EQ(log->others.back(), "-Noise Zone");  // at once, from the disable itself
    // Neither the enter nor the exit may have woken the crate.
    EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(EventTest, a_body_falling_onto_a_floor_sends_one_collision_enter_to_both) {
    auto* floorLog = Box("Floor", {0, -0.5f, 0}, {10, 1, 10})->gameObject().AddComponent<Recorder>();
    GameObject* crate = Object("Crate", {0, 2, 0});
    crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Rigidbody* rb = Body(crate, false);
    auto* crateLog = crate->AddComponent<Recorder>();
    Frames(150);  // fall, land and settle for three seconds
    // Still one after three seconds: small bounces and resting contact while it settles must not
    // count as new hits.
    EXPECT_EQ(crateLog->collisions, 1);
    EXPECT_EQ(floorLog->collisions, 1);
    EXPECT_EQ(crateLog->lastCollisionWith, "Floor");
    EXPECT_EQ(floorLog->lastCollisionWith, "Crate");
    // Normals point from the other collider towards the receiver.
    EXPECT_GT(crateLog->lastNormal.y, 0.9f);
    // The same contact seen from below, so the normal is reversed.
    EXPECT_LT(floorLog->lastNormal.y, -0.9f);
    // The crate arrived falling at about sqrt(2 g h) = 6 m/s: seen from it, the floor came up.
    EXPECT_NEAR(crateLog->lastCollision.relativeVelocity.y, 6.0f, 1.0f);
    // Each side gets the other's velocity minus its own: 0 - (-6) = 6 for the crate, -6 - 0 = -6
    // for the floor. The fall is 1.75 m, from 2 down to 0.25.
    EXPECT_NEAR(floorLog->lastCollision.relativeVelocity.y, -6.0f, 1.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.05f);
    EXPECT_NEAR(rb->velocity().Length(), 0.0f, 0.05f);
}

TEST_F(EventTest, a_body_hitting_the_character_capsule_reaches_both) {
    GameObject* player = Object("Player", {0, 1, 0});
    player->AddComponent<CharacterController>();
    auto* playerLog = player->AddComponent<Recorder>();
    GameObject* ball = Object("Ball", {0, 1, 3});
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    Rigidbody* rb = Body(ball, false, false);
    rb->SetVelocity({0, 0, -5});
    auto* ballLog = ball->AddComponent<Recorder>();
    // 0.8 s at 5 m/s is 4 m, enough to carry the ball from z = 3 past the player if nothing
    // stopped it.
    Frames(40);
    EXPECT_EQ(playerLog->collisions, 1);
    EXPECT_EQ(ballLog->collisions, 1);
    EXPECT_EQ(ballLog->lastCollisionWith, "Player");
    // The player has a controller but no Rigidbody, so the ball is told of none, while the player
    // is given the ball's.
    EXPECT_EQ(ballLog->lastCollision.rigidbody, nullptr);
    EXPECT_EQ(playerLog->lastCollision.rigidbody, rb);
    // The capsule does not give way.
    EXPECT_NEAR(player->transform().position().z, 0.0f, 1e-4f);
    EXPECT_GT(ball->transform().position().z, 0.4f);
}

}  // namespace
}  // namespace phystest
