// Sources on the null mixer: the play record, looping, one-shots, pausing; the device mix path.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {

// Plays constant-level and tone clips through audio sources and checks what the audio system
// records, how positions advance and what the mix holds. The fixture runs a headless engine with
// the device switched off, and time moves in one of two ways: Frames steps the engine by 1/60 s,
// or a test calls Mix, which fills a buffer and moves playback on by the frames it wrote. Listener
// volume, listener pause and the time scale are static, so they outlive a test's engine and have
// to be put back. The last test builds its own engine to ask for a real device.
constexpr float kDt = 1.0f / 60.0f;

class AudioTest : public ::testing::Test {
protected:
    // Has to stay above audio: members are initialised in declaration order, and audio's
    // initialiser calls AddSystem on this engine.
    Engine engine{EngineConfig{.headless = true}};
    AudioSystem* audio = engine.AddSystem(std::make_unique<AudioSystem>(false));
    void SetUp() override {
        engine.scenes().NewScene("audio");
        AudioListener::SetVolume(1);
        AudioListener::SetPaused(false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    static constexpr float kPcm16Step = 1.0f / 32767;  // synthesised clips keep 16-bit samples
    // A one-second clip of a constant level, easy to check in a mix.
    static AudioClipPtr Level(const char* name, float seconds, float level, int rate = 1000) {
        // The product is cut to a whole sample count: 0.5 s at 1000 Hz gives 500 samples, all at
        // the given level.
        return AudioSynth::MakeClip(name, AudioSynth::Samples(static_cast<size_t>(seconds * rate), level), rate);
    }
    AudioSource* Source(const char* object, AudioClipPtr clip, bool playOnAwake = false) {
        GameObject* go = CreateGameObject(object);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        s->clip = std::move(clip);
        return s;
    }
};

TEST_F(AudioTest, PlayIsRecordedWithClipObjectVolumeAndTime) {
    AudioSource* s = Source("Enemy", Level("capture", 0.5f, 0.2f));
    s->volume = 0.8f;
    Frames(30);
    s->Play();
    ASSERT_TRUE(audio->WasPlayed("capture"));
    const AudioPlayRecord* r = audio->LastPlayed("capture");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName, "Enemy");
    EXPECT_EQ(r->object.get(), &s->gameObject());
    EXPECT_FLOAT_EQ(r->volume, 0.8f);
    // The record holds engine time at the call, 30 / 60 = 0.5 s, not a position inside the clip.
    EXPECT_NEAR(r->time, 30 * kDt, 1e-4);
    EXPECT_FALSE(r->oneShot);
    EXPECT_FALSE(audio->WasPlayed("footstep"));
}

TEST_F(AudioTest, ClipStopsAtItsEndUnlessLooping) {
    AudioSource* once = Source("A", Level("once", 0.5f, 0.1f));
    AudioSource* looped = Source("B", Level("loop", 0.5f, 0.1f));
    looped->loop = true;
    once->Play();
    looped->Play();
    Frames(15);  // 0.25 s
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 0.25f, 0.01f);
    Frames(30);  // 0.75 s
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.25f, 0.01f);  // wrapped once
    EXPECT_EQ(audio->PlayCount("loop"), 1);      // looping is not a new start
}

TEST_F(AudioTest, OneShotsOverlapAndEndOnTheirOwnOrWithStop) {
    // The source has no clip of its own; one-shots bring theirs with the call.
    AudioSource* s = Source("Player", nullptr);
    s->volume = 0.5f;
    auto step = Level("step", 0.2f, 0.1f);
    // The recorded volume is source volume times the one-shot's scale, 0.5 * 0.5 = 0.25.
    s->PlayOneShot(step, 0.5f);
    Frames(6);  // 0.1 s
    s->PlayOneShot(step);
    EXPECT_EQ(s->oneShotCount(), 2u);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(audio->PlayCount("step"), 2);
    EXPECT_FLOAT_EQ(audio->played()[0].volume, 0.25f);
    EXPECT_TRUE(audio->played()[0].oneShot);
    Frames(9);  // first ends at 0.2 s, second still going
    EXPECT_EQ(s->oneShotCount(), 1u);
    // 21 frames have now run, 0.35 s; the second one-shot started at 0.1 s and ended at 0.3 s.
    Frames(6);
    EXPECT_FALSE(s->isPlaying());

    s->PlayOneShot(step);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePositionAndTimeScaleDoesNot) {
    AudioSource* s = Source("Music", Level("music", 2, 0.1f));
    s->Play();
    Frames(12);
    s->Pause();
    const float t = s->time();
    Frames(30);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), t);
    s->UnPause();
    Time::SetTimeScale(0);  // a paused game still plays its music
    Frames(12);
    // Restored for the tests that follow. The 12 frames at scale 0 must still have moved the music
    // by 12 / 60 = 0.2 s.
    Time::SetTimeScale(1);
    EXPECT_NEAR(s->time(), t + 0.2f, 0.01f);
}

TEST_F(AudioTest, PlayOnAwakeStartsOnEnableAndDisableStops) {
    GameObject* go = CreateGameObject("Tap");
    // Switched off before the component is added, so that clip and loop are in place when
    // SetActive(true) triggers the play on awake.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Level("water", 1, 0.1f);
    s->loop = true;
    EXPECT_FALSE(audio->WasPlayed("water"));
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio->PlayCount("water"), 1);
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayWithoutClipWarnsAndRecordsNothing) {
    AudioSource* s = Source("Empty", nullptr);
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio->played().empty());
}

TEST_F(AudioTest, MixAppliesVolumeMasterPitchAndDistance) {
    AudioSource* flat = Source("Flat", Level("dc", 1, 0.5f));
    flat->volume = 0.5f;
    flat->Play();
    // Interleaved stereo: 100 frames of two floats, left at even indices and right at odd ones.
    std::vector<float> out(2 * 100);
    audio->Mix(out.data(), 100, 1000);
    EXPECT_NEAR(out[0], 0.25f, 1e-5f);
    EXPECT_NEAR(out[1], 0.25f, 1e-5f);
    // Mix alone moves the position: 100 frames at 1000 Hz are 0.1 s, with no engine step.
    EXPECT_NEAR(flat->time(), 0.1f, 1e-4f);

    AudioListener::SetVolume(0.5f);
    flat->pitch = 2;
    // Master volume makes the level 0.5 * 0.5 * 0.5 = 0.125, and pitch 2 uses up 0.2 s of clip in
    // 0.1 s of output, so the position goes from 0.1 to 0.3.
    audio->Mix(out.data(), 100, 1000);
    EXPECT_NEAR(out[10], 0.125f, 1e-5f);
    EXPECT_NEAR(flat->time(), 0.3f, 1e-4f);
    AudioListener::SetVolume(1);
    // A source still playing would add its level to the 3D mixes below.
    flat->Stop();

    // Fully 3D, 4 m straight ahead with a 1 m minimum distance: a quarter, centred.
    GameObject* ears = CreateGameObject("Camera");
    ears->AddComponent<AudioListener>();
    AudioSource* far = Source("Far", Level("dc3d", 1, 0.8f));
    far->spatialBlend = 1;
    far->transform().SetPosition({0, 0, 4});
    far->Play();
    audio->Mix(out.data(), 10, 1000);
    // 0.8 * 1/4 = 0.2 in both channels.
    EXPECT_NEAR(out[0], 0.2f, 1e-4f);
    EXPECT_NEAR(out[1], 0.2f, 1e-4f);
    // To the right: the right channel is louder.
    far->transform().SetPosition({4, 0, 0});
    audio->Mix(out.data(), 10, 1000);
    EXPECT_LT(out[0], 0.01f);
    // The distance is still 4 m, so the attenuation has not changed; panning alone lifts the right
    // channel above the centred 0.2.
    EXPECT_GT(out[1], 0.2f);
}

TEST_F(AudioTest, MixedClipsEndAndLoopLikeTheNullMixer) {
    AudioSource* s = Source("S", Level("short", 0.05f, 0.5f));
    s->Play();
    std::vector<float> out(2 * 100);
    audio->Mix(out.data(), 100, 1000);
    // The clip is 50 frames long, so frame 49 is its last. Frame 50 must be exactly zero, which
    // means Mix also writes the part of the buffer after the clip's end.
    EXPECT_NEAR(out[2 * 49], 0.5f, kPcm16Step);
    EXPECT_EQ(out[2 * 50], 0.0f);
    EXPECT_FALSE(s->isPlaying());

    s->loop = true;
    s->Play();
    audio->Mix(out.data(), 100, 1000);
    // Frame 75 lies 25 frames into the second pass over the clip.
    EXPECT_NEAR(out[2 * 75], 0.5f, kPcm16Step);
    EXPECT_TRUE(s->isPlaying());
}

// Synthesised clips keep 16-bit samples; a float clip (a float WAV) of the same sound mixes alike.
TEST_F(AudioTest, SixteenBitAndFloatClipsMixAlike) {
    const AudioSynth::Samples tone = AudioSynth::Tone(110, 0.2f, Waveform::Sine, 0.7f, 1000);
    AudioClipPtr pcm = AudioSynth::MakeClip("pcm", tone, 1000);
    // Building the clip directly keeps the samples as floats, whereas MakeClip stores them as
    // 16-bit integers: 200 samples take 800 bytes here and 400 there.
    auto floats = std::make_shared<const AudioClip>("float", tone, 1000);
    EXPECT_EQ(pcm->sampleBytes(), tone.size() * sizeof(int16_t));
    EXPECT_EQ(floats->sampleBytes(), tone.size() * sizeof(float));
    EXPECT_EQ(pcm->frames(), floats->frames());
    const std::vector<float> back = pcm->samples();
    for (size_t i = 0; i < tone.size(); ++i) ASSERT_NEAR(back[i], tone[i], kPcm16Step) << i;

    AudioSource* a = Source("A", pcm);
    AudioSource* b = Source("B", floats);
    std::vector<float> outA(2 * 150), outB(2 * 150);
    a->Play();
    audio->Mix(outA.data(), 150, 1000);
    // Stopped so that the second buffer holds source B alone; both sources are mixed from their
    // start.
    a->Stop();
    b->Play();
    audio->Mix(outB.data(), 150, 1000);
    for (size_t i = 0; i < outA.size(); ++i) ASSERT_NEAR(outA[i], outB[i], kPcm16Step) << i;
    // Keeps two silent buffers from passing as alike.
    EXPECT_GT(*std::max_element(outA.begin(), outA.end()), 0.5f);
}

TEST(AudioDeviceFallback, NoSoundCardMeansTheNullMixer) {
    // CTest runs with SDL_AUDIODRIVER=dummy: the device path must give up quietly.
    Engine engine(EngineConfig{.headless = false});
    auto* audio = engine.AddSystem(std::make_unique<AudioSystem>(true));
    EXPECT_FALSE(audio->hasDevice());
    engine.scenes().NewScene("s");
    auto* s = CreateGameObject("A")->AddComponent<AudioSource>();
    s->clip = AudioSynth::MakeClip("beep", AudioSynth::Tone(440, 0.1f));
    s->Play();
    // Ten steps are 0.167 s, past the end of the 0.1 s beep.
    for (int i = 0; i < 10; ++i) engine.Step(kDt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio->WasPlayed("beep"));
}

}  // namespace
