// The synthesised sound sets: every clip the scenes name exists, is audible without clipping,
// starts and ends at silence (one-shots) or joins itself without a step (loops), and the
// footstep variants really differ.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemySoundClips.h"
#include "game/GameMusicClips.h"
#include "interaction/InteractionSoundClips.h"
#include "interaction/MechanismClips.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSynth.h"
#include "player/PlayerSoundClips.h"

using namespace engine;

namespace {

class SoundSets : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is shared by the whole process and the first clip under a name is kept, so
        // leftovers would stand in for the ones registered here.
        AudioClips::Clear();
        captive::registerGameMusicClips();
        captive::registerPlayerSoundClips();
        captive::registerEnemySoundClips();
        captive::registerInteractionSoundClips();
        captive::registerMechanismClips();
    }
    void TearDown() override { AudioClips::Clear(); }
};

// A new looping clip must be added here, or it is held to the one-shot rule that both ends lie
// near zero.
const char* const kLoops[] = {"AmbientNight", "MusicCalm", "MusicChase", "WaterTap", "ScorpionSkitter"};

bool IsLoop(const std::string& n) {
    for (const char* l : kLoops)
        if (n == l) return true;
    return false;
}

// The numbered footsteps are checked here by their first and last variant; the differences test
// below looks up 1 and 2 as well.
TEST_F(SoundSets, every_named_clip_is_registered) {
    for (const char* n : {"StepTile0", "StepTile3", "StepWood0", "StepWood3", "StepDirt0", "StepDirt3", "Exausted0",
                          "Exausted1", "FloorCreak", "ItemFall", "EnemyStep0", "EnemyStep3", "StickHit", "CaptureSting",
                          "ScorpionBite", "ScorpionDeath", "DoorOpen", "DoorClose", "CellDoorOpen", "CellDoorClose",
                          "DrawerOpen", "DrawerClose", "WaterPour", "GunShot", "PlankBreak", "GateOpen", "KeypadClick",
                          "CodeCorrect", "CodeWrong", "PowerSwitch", "PadlockOpen", "BoltSlide", "HandleFit", "GuideFit",
                          "StonePry", "Digging", "ScrewOut", "WeldCut", "BookcaseSlide", "ItemFallMetal", "ItemFallWood",
                          "ItemFallKeys", "ItemFallCan", "ItemFallSoft", "HeliDoorOpen", "HeliDoorClose"})
        EXPECT_TRUE(AudioClips::Has(n)) << n;
    for (const char* n : kLoops) EXPECT_TRUE(AudioClips::Has(n)) << n;
}

TEST_F(SoundSets, clips_are_audible_do_not_clip_and_have_clean_ends) {
    const auto names = AudioClips::Names();
    // Without a minimum, an empty registry would pass the loop below without checking anything.
    ASSERT_GE(names.size(), 40u);
    for (const std::string& n : names) {
        auto c = AudioClips::Find(n);
        ASSERT_TRUE(c) << n;
        const std::vector<float> s = c->samples();
        // Also keeps front(), back() and the division by the size valid further down.
        ASSERT_GT(s.size(), 100u) << n;
        float peak = 0;
        double sum = 0;
        for (float v : s) {
            // A NaN has to stop the test here: std::max(peak, NaN) returns peak, so the peak
            // limits would not notice it.
            ASSERT_TRUE(std::isfinite(v)) << n;
            peak = std::max(peak, std::fabs(v));
            sum += v;
        }
        EXPECT_LE(peak, 0.96f) << n << ": clips";
        EXPECT_GE(peak, 0.3f) << n << ": too quiet";
        // The mean should be near zero: 1000 samples adding up to 12 give 0.012 and fail.
        EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.01) << n << ": DC offset";
        const float first = s.front(), last = s.back();
        // A loop may start and end away from silence as long as the two ends meet: 0.30 and 0.25
        // differ by 0.05 and pass.
        if (IsLoop(n)) {
            // The seam is no bigger a step than the loop's own sample-to-sample motion allows.
            EXPECT_LT(std::fabs(last - first), 0.08f) << n << ": the loop seam clicks";
        } else {
            EXPECT_LT(std::fabs(first), 0.01f) << n << ": starts with a click";
            EXPECT_LT(std::fabs(last), 0.01f) << n << ": ends with a click";
        }
    }
}

TEST_F(SoundSets, footstep_variants_differ_from_each_other) {
    for (const char* set : {"StepTile", "StepWood", "StepDirt", "EnemyStep"}) {
        // Compares neighbours only, 0-1, 1-2 and 2-3; variants 0 and 2 are not held against each
        // other.
        for (int i = 0; i + 1 < 4; ++i) {
            auto a = AudioClips::Find(std::string(set) + std::to_string(i));
            auto b = AudioClips::Find(std::string(set) + std::to_string(i + 1));
            ASSERT_TRUE(a && b) << set << i;
            const std::vector<float> sa = a->samples(), sb = b->samples();
            // Only the shared length is compared, so a mere difference in length does not count as
            // a different sound.
            const size_t n = std::min(sa.size(), sb.size());
            double diff = 0, energy = 0;
            for (size_t k = 0; k < n; ++k) {
                diff += std::fabs(sa[k] - sb[k]);
                energy += std::fabs(sa[k]);
            }
            // The limit scales with the loudness of the first clip. A copy at 0.9 of the volume
            // differs by 0.1 of the energy and fails, and so do two silent clips, as 0 is not
            // above 0.
            EXPECT_GT(diff, 0.2 * energy) << set << i << " and " << set << i + 1 << " sound the same";
        }
    }
}

TEST_F(SoundSets, a_clip_registered_first_is_kept) {
    AudioClips::Clear();
    AudioClips::Register(AudioSynth::MakeClip("DoorOpen", AudioSynth::Silence(0.1f)));
    captive::registerInteractionSoundClips();
    // The length tells which clip was kept, and DoorClose shows that a name already taken does not
    // stop the others from registering.
    EXPECT_EQ(AudioClips::Find("DoorOpen")->samples().size(), AudioSynth::Silence(0.1f).size());
    EXPECT_TRUE(AudioClips::Has("DoorClose"));
}

}  // namespace
