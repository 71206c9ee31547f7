// Clips: WAV decoding of each sample format, the library by name, and the synthesis helpers.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSynth.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// Builds WAV files byte by byte in memory to test the decoder, then tests the clip library and the
// synthesis helpers. Put16 and Put32 append integers low byte first, as RIFF stores them, and Wav
// uses them to lay out a whole file around given sample bytes. The library is static state shared
// by the process, so its tests clear it before they start and again when they end. The synthesis
// tests work on plain sample vectors and judge them by length, zero crossings, peaks and energy.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
// Shifting makes the result independent of the host's byte order: 8000, or 0x1F40, becomes 40 1F
// 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// Lays out the fmt chunk, a LIST chunk and then the data chunk. Format 1 is integer PCM and 3 is
// IEEE float. Values are not checked, so tests can also build files the reader must refuse.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& pcm) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after this field: the WAVE tag, the fmt chunk (8 + 16), the
    // LIST chunk (8 + 4), the data header and the samples. With 4 sample bytes it is 52, for a
    // file of 60 bytes.
    Put32(b, static_cast<uint32_t>(4 + 8 + 16 + 8 + 4 + 8 + pcm.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    // Multiplying before dividing keeps odd depths exact: 8000 * 1 * 12 / 8 is 12000, while 12 / 8
    // taken first would be cut to 1.
    Put32(b, rate * channels * bits / 8);
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, bits);
    // An unknown chunk before the data must be skipped.
    b.insert(b.end(), {'L', 'I', 'S', 'T'});
    Put32(b, 4);
    b.insert(b.end(), {'a', 'b', 'c', 'd'});
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, static_cast<uint32_t>(pcm.size()));
    b.insert(b.end(), pcm.begin(), pcm.end());
    return b;
}

TEST(WavReader, DecodesEverySupportedSampleFormat) {
    float half = 0.5f, minusOne = -1.0f;
    std::vector<uint8_t> f32(8);
    // Copied in the host's byte order, which matches the file's on a little-endian machine.
    std::memcpy(f32.data(), &half, 4);
    std::memcpy(f32.data() + 4, &minusOne, 4);
    // Every case encodes the same two samples, 0.5 and -1. Eight-bit PCM is unsigned around 128,
    // so 192 gives (192 - 128) / 128 = 0.5 and 0 gives -1; the wider formats are signed, low byte
    // first, such as 0x4000 / 32768 = 0.5.
    struct Case {
        const char* what;
        uint16_t format, bits;
        std::vector<uint8_t> pcm;
        float first, second;
    } cases[] = {
        {"pcm8", 1, 8, {192, 0}, 0.5f, -1.0f},
        {"pcm16", 1, 16, {0x00, 0x40, 0x00, 0x80}, 0.5f, -1.0f},
        {"pcm24", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0x80}, 0.5f, -1.0f},
        {"pcm32", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0x80}, 0.5f, -1.0f},
        {"float32", 3, 32, f32, 0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = Wav(c.format, 1, 8000, c.bits, c.pcm);
        std::string err;
        auto clip = AudioClip::ParseWav(bytes.data(), bytes.size(), "w", &err);
        ASSERT_NE(clip, nullptr) << err;
        ASSERT_EQ(clip->frames(), 2u);
        EXPECT_EQ(clip->rate(), 8000);
        // The tolerance is tight enough to fix the divisor at 32768: dividing 0x4000 by 32767
        // would give 0.500015 and fail.
        EXPECT_NEAR(clip->samples()[0], c.first, 1e-6f);
        EXPECT_NEAR(clip->samples()[1], c.second, 1e-6f);
    }
}

TEST(WavReader, StereoFramesAndLength) {
    std::vector<uint8_t> pcm(4 * 4000);  // 4000 stereo 16-bit frames
    auto bytes = Wav(1, 2, 8000, 16, pcm);
    auto clip = AudioClip::ParseWav(bytes.data(), bytes.size(), "st", nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 4000u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST(WavReader, RejectsBadFilesWithAReason) {
    auto good = Wav(1, 1, 8000, 16, {0, 0, 0, 0});
    auto noData = good;
    // The last 12 bytes are the data tag, its size and 4 sample bytes, so what remains ends with
    // the LIST payload; the next line overwrites those four letters.
    noData.resize(good.size() - 12);  // cut inside the data chunk header
    std::memcpy(noData.data() + noData.size() - 4, "xxxx", 4);
    auto badBits = Wav(1, 1, 8000, 12, {0, 0});
    auto badRate = Wav(1, 1, 0, 16, {0, 0});
    std::vector<uint8_t> notRiff = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"not riff", notRiff}, {"no data chunk", noData}, {"12-bit", badBits}, {"rate 0", badRate}, {"empty", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        // For the empty case data() may be null, so the size has to be checked before any byte is
        // read.
        EXPECT_EQ(AudioClip::ParseWav(c.bytes.data(), c.bytes.size(), "x", &err), nullptr);
        EXPECT_FALSE(err.empty());
    }
    // A data chunk that claims more than the file holds keeps what is there.
    auto truncated = Wav(1, 1, 8000, 16, {0, 0x40, 0, 0x40});
    // The header still claims 4 bytes but 2 are left, enough for one 16-bit frame.
    truncated.resize(truncated.size() - 2);
    auto clip = AudioClip::ParseWav(truncated.data(), truncated.size(), "t", nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), 1u);
}

TEST(AudioClipLibrary, FindsRegisteredClipsThenWavFilesAndWarnsOnceForMissing) {
    AudioClips::Clear();
    const auto dir = std::filesystem::temp_directory_path() / "captive_audio_lib";
    std::filesystem::create_directories(dir);
    auto bytes = Wav(1, 1, 8000, 16, {0, 0x40});
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the library looks for it.
    std::ofstream(dir / "creak.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
    AudioClips::SetDirectory(dir.string());
    AudioClips::Register(AudioSynth::MakeClip("beep", AudioSynth::Tone(880, 0.1f)));

    EXPECT_EQ(AudioClips::Find("beep")->name, "beep");
    auto creak = AudioClips::Find("creak");
    ASSERT_NE(creak, nullptr);
    EXPECT_EQ(creak->name, "creak");
    EXPECT_EQ(AudioClips::Find("creak"), creak);  // read once

    // Zeroed so that the count below covers just these two lookups.
    Log::ResetCounts();
    EXPECT_EQ(AudioClips::Find("nothing"), nullptr);
    EXPECT_EQ(AudioClips::Find("nothing"), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 2u);  // the file and the name, once
    std::filesystem::remove_all(dir);
    AudioClips::Clear();
    // The folder has been removed, so the static setting must not keep naming it.
    AudioClips::SetDirectory("");
}

// A deferred clip costs nothing to find: its builder runs once, at the first use or on the worker.
TEST(AudioClipLibrary, DeferredClipsAreFoundAtOnceAndBuiltOnceOnFirstUse) {
    AudioClips::Clear();
    std::atomic<int> calls{0};
    std::atomic<bool> release{false};
    // The builder captures locals by reference, so it must have finished before the test returns;
    // the frames() calls below wait for that.
    AudioClips::RegisterDeferred("slow", [&]() -> AudioClipPtr {
        ++calls;
        while (!release) std::this_thread::yield();
        return AudioSynth::MakeClip("slow", AudioSynth::Tone(440, 0.25f), 8000);
    });
    AudioClips::RegisterDeferred("broken", [] { return AudioClipPtr(); });
    EXPECT_TRUE(AudioClips::Has("slow"));
    // If Find ran the builder itself, this would hang, because release is set further down on this
    // same thread.
    AudioClipPtr slow = AudioClips::Find("slow");  // returns while the builder is held
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->name, "slow");
    EXPECT_EQ(AudioClips::Find("slow"), slow);
    release = true;
    std::vector<std::thread> users;
    std::vector<size_t> seen(4);
    // Four threads race for the first use, and frames() must block each until the samples exist.
    // Each thread writes its own element of a vector that is never resized, so no lock is needed;
    // i is captured by value because the loop moves on.
    for (size_t i = 0; i < seen.size(); ++i) users.emplace_back([&, i] { seen[i] = slow->frames(); });
    for (auto& t : users) t.join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(slow->rate(), 8000);
    EXPECT_EQ(slow->samples(), AudioSynth::MakeClip("x", AudioSynth::Tone(440, 0.25f), 8000)->samples());
    for (size_t n : seen) EXPECT_EQ(n, slow->samples().size());

    // A builder that returns null still yields a usable clip, with no frames and zero length.
    AudioClipPtr broken = AudioClips::Find("broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->frames(), 0u);
    EXPECT_EQ(broken->length(), 0.0f);

    AudioClips::Register(AudioSynth::MakeClip("slow", AudioSynth::Silence(0.1f)));
    // slow still holds the old clip, so the new one cannot sit at the same address and compare
    // equal by chance.
    EXPECT_NE(AudioClips::Find("slow"), slow) << "a registered clip replaces the deferred one";
    AudioClips::Clear();
}

// Counts steps from below zero to zero or above, one per cycle. A tone that starts at zero has no
// negative sample before it, so its first cycle may go uncounted; hence the tolerance of 1 for 100
// cycles.
int ZeroCrossingsUp(const AudioSynth::Samples& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST(AudioSynthHelpers, TonesSweepsAndNotesHaveTheirPitchAndLength) {
    const int rate = 8000;
    auto tone = AudioSynth::Tone(100, 1, Waveform::Sine, 0.5f, rate);
    EXPECT_EQ(tone.size(), 8000u);
    EXPECT_NEAR(ZeroCrossingsUp(tone), 100, 1);
    float peak = 0;
    for (float v : tone) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 1e-3f);

    // 100 -> 400 Hz exponential glide: the average is (400-100)/ln 4 = 216 Hz.
    auto sweep = AudioSynth::Sweep(100, 400, 1, Waveform::Square, 1, rate);
    EXPECT_NEAR(ZeroCrossingsUp(sweep), 216, 3);

    // A frequency of 0 is a rest. At 8000 Hz the first note fills samples 0 to 1999 and the rest
    // 2000 to 3999, where no tail of the note may spill over.
    auto melody = AudioSynth::Notes({{220, 0.25f}, {0, 0.25f}, {440, 0.5f}}, Waveform::Triangle, 0.01f, 0.05f, rate);
    EXPECT_EQ(melody.size(), 8000u);
    for (size_t i = 2000; i < 4000; ++i) ASSERT_EQ(melody[i], 0.0f) << "the rest is silent";
    EXPECT_NEAR(AudioSynth::MidiToFrequency(69), 440.0f, 1e-3f);
    // Twelve semitones above note 69 doubles the frequency.
    EXPECT_NEAR(AudioSynth::MidiToFrequency(81), 880.0f, 1e-2f);
}

TEST(AudioSynthHelpers, EnvelopeNoiseAndFilters) {
    const int rate = 1000;
    AudioSynth::Samples flat(1000, 1.0f);
    // Attack 0.1 s, decay 0.1 s, sustain level 0.5, release 0.2 s. The release is counted back
    // from the end, so it starts at sample 800 and has halved the sustain level at 900.
    AudioSynth::Envelope(flat, 0.1f, 0.1f, 0.5f, 0.2f, rate);
    EXPECT_NEAR(flat[0], 0.0f, 1e-6f);
    EXPECT_NEAR(flat[100], 1.0f, 1e-6f);   // attack done
    EXPECT_NEAR(flat[200], 0.5f, 1e-6f);   // decayed to sustain
    EXPECT_NEAR(flat[500], 0.5f, 1e-6f);
    EXPECT_NEAR(flat[900], 0.25f, 1e-2f);  // halfway through the release
    EXPECT_LT(flat[999], 0.01f);

    auto a = AudioSynth::Noise(0.5f, 0.7f, 42, rate);
    auto b = AudioSynth::Noise(0.5f, 0.7f, 42, rate);
    auto c = AudioSynth::Noise(0.5f, 0.7f, 43, rate);
    // The same seed must give the same samples, so generated noise is repeatable.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (float v : a) ASSERT_LE(std::fabs(v), 0.7f);

    // A low-pass passes a slow tone and damps a fast one; a high-pass does the opposite.
    auto energy = [](const AudioSynth::Samples& s) {
        double e = 0;
        // Sums the second half only, once the filter has settled from its start.
        for (size_t i = s.size() / 2; i < s.size(); ++i) e += s[i] * s[i];
        return e;
    };
    const int fr = 8000;
    auto slow = AudioSynth::Tone(10, 1, Waveform::Sine, 1, fr), fast = AudioSynth::Tone(1000, 1, Waveform::Sine, 1, fr);
    // The filters change their argument in place, so each gets a copy and the originals stay as
    // the reference. The 100 Hz cutoff is a factor of ten from both tones; at that distance even a
    // one-pole filter keeps about 99% of the energy on one side and 1% on the other.
    auto slowLp = slow, fastLp = fast, slowHp = slow, fastHp = fast;
    AudioSynth::LowPass(slowLp, 100, fr);
    AudioSynth::LowPass(fastLp, 100, fr);
    AudioSynth::HighPass(slowHp, 100, fr);
    AudioSynth::HighPass(fastHp, 100, fr);
    EXPECT_GT(energy(slowLp), 0.9 * energy(slow));
    EXPECT_LT(energy(fastLp), 0.1 * energy(fast));
    EXPECT_LT(energy(slowHp), 0.1 * energy(slow));
    EXPECT_GT(energy(fastHp), 0.9 * energy(fast));

    // The second input is scaled by 0.5 and starts one sample late: 1, 1 + 0.5, 0.5, 0.5. The
    // result grows to 1 + 3 = 4 samples to hold its tail.
    auto mixed = AudioSynth::Mix({1, 1}, {1, 1, 1}, 0.5f, 1);
    EXPECT_EQ(mixed, (AudioSynth::Samples{1, 1.5f, 0.5f, 0.5f}));
}

}  // namespace
