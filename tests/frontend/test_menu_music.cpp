// The music player's fades run side by side: each StopClip adds its own fade, and a clip started
// during a fade is lowered with it.
#include <gtest/gtest.h>

#include "frontend/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

class MusicFadeTest : public ::testing::Test, public flowtest::EngineTest {
protected:
    MusicFadeTest() {
        GameObject* go = CreateGameObject("Music");
        source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        music = go->AddComponent<AudioManager>();
        for (const char* name : {"calm", "chase"})
            music->clips.push_back(std::make_shared<AudioClip>(name, std::vector<float>(44100, 0.1f), 22050));
        Frames(1);
    }
    AudioSource* source;
    AudioManager* music;
};

TEST_F(MusicFadeTest, two_stops_fade_twice_as_fast_and_a_clip_started_meanwhile_fades_with_them) {
    ASSERT_FLOAT_EQ(source->volume, 0.5f);
    music->StopClip();
    music->StopClip();
    Seconds(0.25f);
    EXPECT_NEAR(source->volume, 0.25f, 0.02f);  // one fade alone would be at 0.375
    music->PlayClip(1);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_EQ(source->clip, music->clips[1]);
    Seconds(0.55f);
    EXPECT_FLOAT_EQ(source->volume, 0);
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
