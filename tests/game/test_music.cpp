// The game scene's background loop and the music player's stored volume and fade.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/AudioManager.h"
#include "game/musicControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// Checks the two music components, each on a hand-built object with its own audio source and
// synthetic one-second clips of 22050 samples. The background component puts its clip on the
// source it finds beside it. The music player starts its first clip at the stored volume, switches
// clips by index and fades to silence. Both do their start-up work by the first frame, so clips
// and preferences are set before it.
AudioClipPtr Clip(const char* name) { return std::make_shared<AudioClip>(name, std::vector<float>(22050, 0.1f), 22050); }

class MusicTest : public ::testing::Test, public flowtest::EngineTest {};

TEST_F(MusicTest, music_control_plays_its_clip_on_its_own_source_with_the_scene_loop_setting) {
    GameObject* go = CreateGameObject("Music");
    auto* source = go->AddComponent<AudioSource>();
    // Off, so that playback can be put down to the music component and not to the source itself.
    source->playOnAwake = false;
    source->loop = true;
    auto* music = go->AddComponent<musicControl>();
    music->backgroundClip = Clip("yard");
    Frames(1);
    EXPECT_EQ(music->source.get(), source);
    EXPECT_EQ(source->clip, music->backgroundClip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
}

TEST_F(MusicTest, music_control_without_a_source_warns) {
    CreateGameObject("Music")->AddComponent<musicControl>();
    Frames(1);
    EXPECT_EQ(captured.CountLog(LogLevel::Warning, "musicControl: no audio source on Music"), 1);
}

class AudioManagerTest : public ::testing::Test, public flowtest::EngineTest {
protected:
    // Runs no frame, so the caller can still change preferences before the player starts.
    AudioManager* Build() {
        GameObject* go = CreateGameObject("Music");
        source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        auto* m = go->AddComponent<AudioManager>();
        m->clips = {Clip("calm"), Clip("chase")};
        return m;
    }
    AudioSource* source = nullptr;
};

TEST_F(AudioManagerTest, starts_clip_0_at_the_stored_volume_and_switches_to_the_chase_clip) {
    Prefs::SetFloat("AudioVolume", 0.8f);
    auto* m = Build();
    Frames(1);
    EXPECT_EQ(AudioManager::instance.get(), m);
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
    EXPECT_EQ(source->clip, m->clips[0]);
    EXPECT_TRUE(source->isPlaying());
    m->PlayClip(1);
    EXPECT_EQ(source->clip, m->clips[1]);
    m->PlayClip(7);  // no such clip: a warning, the chase goes on
    EXPECT_EQ(source->clip, m->clips[1]);
}

TEST_F(AudioManagerTest, stop_fades_the_default_volume_out_in_one_second_without_stopping) {
    auto* m = Build();
    Frames(1);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    // The default is also written to the preferences, not just applied.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("AudioVolume"), 0.5f);
    m->StopClip();
    EXPECT_EQ(captured.CountLog(LogLevel::Info, "Clip Stopped"), 1);
    Seconds(0.5f);
    // The fade is linear: halfway through its second, 0.5 has dropped to 0.25. The tolerance
    // allows for frame steps.
    EXPECT_NEAR(source->volume, 0.25f, 0.02f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(source->volume, 0);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioManagerTest, a_second_player_removes_itself) {
    auto* first = Build();
    // Held by a reference that empties when its target is destroyed; a raw pointer would be left
    // dangling.
    Ref<AudioManager> second = CreateGameObject("Music2")->AddComponent<AudioManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioManager::instance.get(), first);
}

}  // namespace
