// AudioSource.cpp -- voice bookkeeping, advancing by time (null mixer) and resampling into a mix.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

// Keeps track of what a source is playing and moves it forward, either by elapsed time alone or
// while adding samples to an output buffer. Play sets up the one main voice and PlayOneShot
// appends others to a list, each with a fractional frame position in its clip. AdvanceSeconds and
// MixInto both move these positions, so running both for the same stretch of time would advance it
// twice. A voice that reaches its end is dropped, except that the main voice wraps when looping.
void AudioSource::reflect(Reflector& r) {
    AudioClips::Field(r, "clip", clip);
    r.Field("volume", volume);
    r.Field("pitch", pitch);
    r.Field("loop", loop);
    r.Field("playOnAwake", playOnAwake);
    r.Field("mute", mute);
    r.Field("spatialBlend", spatialBlend);
    r.Field("minDistance", minDistance);
    r.Field("maxDistance", maxDistance);
}

void AudioSource::OnEnable() {
    if (auto* sys = AudioSystem::Instance()) sys->Add(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (auto* sys = AudioSystem::Instance()) sys->Remove(this);
}

AudioSource::Voice AudioSource::Voice::Of(AudioClipPtr c, float gain) {
    Voice v;
    // Frame count and rate are copied so that AdvanceSeconds need not ask the clip. For a deferred
    // clip, this call is what builds the content.
    v.frames = c ? static_cast<double>(c->frames()) : 0;
    v.rate = c ? c->rate() : 0;
    // Moved last, because the lines above still read through `c`.
    v.clip = std::move(c);
    v.gain = gain;
    return v;
}

float AudioSource::effectiveVolume() const {
    // clamp would let a NaN through, so non-finite volumes are turned into silence first.
    if (mute || !std::isfinite(volume)) return 0;
    return std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource on \"" + gameObject().name + "\": Play without a clip");
        return;
    }
    // Restarts from the first frame if already playing. The voice holds its own reference, so
    // assigning another clip to the source does not change the sound under way.
    main_ = Voice::Of(clip, 1);
    playing_ = true;
    paused_ = false;
    if (auto* sys = AudioSystem::Instance()) sys->RecordPlay(*this, *clip, effectiveVolume(), false);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    main_.pos = 0;
    oneShots_.clear();
}

// Pausing an idle source does nothing. Otherwise a later PlayOneShot, which does not clear the
// flag, would stay silent until UnPause.
void AudioSource::Pause() { paused_ = playing_ || !oneShots_.empty(); }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c) {
        Log::Warning("AudioSource on \"" + gameObject().name + "\": PlayOneShot without a clip");
        return;
    }
    if (!std::isfinite(volumeScale) || volumeScale < 0) volumeScale = 0;
    oneShots_.push_back(Voice::Of(c, volumeScale));
    if (auto* sys = AudioSystem::Instance()) sys->RecordPlay(*this, *c, effectiveVolume() * volumeScale, true);
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

float AudioSource::time() const {
    if (!main_.clip || main_.clip->rate() <= 0) return 0;
    return static_cast<float>(main_.pos / main_.clip->rate());
}

void AudioSource::SetTime(float seconds) {
    // Lets a position be set before the first Play. Play makes a new voice, so it still starts at
    // 0.
    if (!main_.clip) main_ = Voice::Of(clip, 1);
    if (!main_.clip || !std::isfinite(seconds)) return;
    // Seconds are limited to the clip's length, then turned into frames: 3 s in a 2 s clip at
    // 22050 Hz gives 44100, the end.
    main_.pos = std::clamp<double>(seconds, 0.0, main_.clip->length()) * main_.clip->rate();
}

bool AudioSource::AdvanceVoice(Voice& v, double clipFrames, bool looping) {
    const double n = v.frames;
    if (n <= 0) return false;
    v.pos += clipFrames;
    if (v.pos < n) return true;
    if (!looping) return false;
    // fmod keeps the overshoot and copes with steps longer than the clip: in 1000 frames, 950 plus
    // 2120 is 3070, which wraps to 70.
    v.pos = std::fmod(v.pos, n);
    return true;
}

void AudioSource::AdvanceSeconds(double seconds) {
    // Written as a negated test so that NaN is refused too.
    if (paused_ || !(seconds > 0)) return;
    // A zero, negative or non-finite pitch gives rate 0, which holds voices where they are and
    // does not end them.
    const double rate = std::isfinite(pitch) && pitch > 0 ? pitch : 0.0;
    if (playing_ && !AdvanceVoice(main_, seconds * main_.rate * rate, loop)) playing_ = false;
    if (!oneShots_.empty())
        std::erase_if(oneShots_, [&](Voice& v) { return !AdvanceVoice(v, seconds * v.rate * rate, false); });
}

void AudioSource::MixInto(float* out, int frames, int outRate, float gainL, float gainR) {
    if (paused_ || frames <= 0 || outRate <= 0) return;
    const double rate = std::isfinite(pitch) && pitch > 0 ? pitch : 0.0;
    // `at(i)`: sample i of the clip's storage (floats, or 16-bit PCM scaled on the way).
    auto mixFrom = [&](Voice& v, bool looping, auto at) -> bool {
        const AudioClip& c = *v.clip;
        const size_t n = c.frames();
        if (n == 0) return false;
        const int ch = c.channels();
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 into a 44100 Hz mix moves 0.5,
        // so every second output frame is interpolated.
        const double step = c.rate() * rate / outRate;
        const float gl = gainL * v.gain, gr = gainR * v.gain;
        for (int i = 0; i < frames; ++i) {
            // Tested before each read, so i0 stays below n even when the last step ran past the
            // end.
            if (v.pos >= static_cast<double>(n)) {
                if (!looping) return false;
                v.pos = std::fmod(v.pos, static_cast<double>(n));
            }
            const size_t i0 = static_cast<size_t>(v.pos);
            // The neighbour of the last frame is frame 0 in a loop, which blends across the seam;
            // otherwise it is the last frame itself.
            const size_t i1 = i0 + 1 < n ? i0 + 1 : (looping ? 0 : i0);
            const float f = static_cast<float>(v.pos - static_cast<double>(i0));
            const float l0 = at(i0 * ch), l1 = at(i1 * ch);
            const float left = l0 + (l1 - l0) * f;
            float right = left;
            // Mono goes to both sides. With more than two channels only the first two are heard.
            if (ch > 1) {
                const float r0 = at(i0 * ch + 1), r1 = at(i1 * ch + 1);
                right = r0 + (r1 - r0) * f;
            }
            // Adds to what is there so that voices sum. The buffer must hold 2 * frames floats
            // with valid starting values.
            out[2 * i] += left * gl;
            out[2 * i + 1] += right * gr;
            v.pos += step;
        }
        // A voice that lands exactly on its end is reported finished now, without waiting for the
        // next call.
        return v.pos < static_cast<double>(n) || looping;
    };
    auto mixVoice = [&](Voice& v, bool looping) -> bool {
        if (const auto& pcm = v.clip->pcm16Samples(); !pcm.empty()) {
            const int16_t* s = pcm.data();
            return mixFrom(v, looping, [s](size_t k) { return static_cast<float>(s[k]) * (1.0f / 32767.0f); });
        }
        const float* s = v.clip->floatSamples().data();
        return mixFrom(v, looping, [s](size_t k) { return s[k]; });
    };
    if (playing_ && !mixVoice(main_, loop)) playing_ = false;
    // One-shots pass false, so `loop` affects the main voice only.
    std::erase_if(oneShots_, [&](Voice& v) { return !mixVoice(v, false); });
}

}  // namespace engine
