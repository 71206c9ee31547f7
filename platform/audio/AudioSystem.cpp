// AudioSystem.cpp -- source registration, the play record, the null mixer and the device mix.
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
// Keeps the enabled sources in a list and drives them once per audio phase, either by mixing them
// into the device's queue or, without a device, by moving them on by the frame time. Sources find
// the system through this pointer, add and remove themselves, and report each start to the play
// record. Each source stores its index in the list, so removal just blanks the entry, and OnAudio
// closes the gaps before it mixes.
AudioSystem* g_instance = nullptr;

// Flat for spatialBlend 0; for 1, inverse-distance roll-off from minDistance, silent past
// maxDistance, and equal-power panning from the listener's right.
void Gains(const AudioSource& s, float& gl, float& gr) {
    const float v = s.effectiveVolume() * AudioListener::volume();
    // With no listener, att stays 1 and pan 0, so even a fully spatial source plays at its plain
    // volume.
    const float blend = std::isfinite(s.spatialBlend) ? Clamp01(s.spatialBlend) : 0.0f;
    float att = 1, pan = 0;
    if (blend > 0) {
        if (AudioListener* l = AudioListener::current()) {
            const Vec3 d = s.transform().position() - l->transform().position();
            const float dist = d.Length();
            const float minD = std::max(s.minDistance, 0.01f);
            // With minDistance 1, a source 4 away gets 0.25; at blend 0.5 the total is 0.5 + 0.5 x
            // 0.25 = 0.625.
            att = dist <= minD ? 1.0f : minD / dist;
            if (dist >= s.maxDistance) att = 0;
            // Skipped when source and listener almost coincide, as the direction would be
            // meaningless.
            if (dist > 1e-4f) pan = Clamp(Dot(d / dist, l->transform().right()), -1.0f, 1.0f);
        }
    }
    const float a = v * ((1 - blend) + blend * att);
    // Maps pan -1..1 to 0..90 degrees. The factor of root 2 below makes the centre exactly 1 per
    // side, so flat sounds keep their level, while a hard-panned one reaches about 1.41 on its
    // side.
    const float angle = (blend * pan + 1) * kPi * 0.25f;
    gl = a * std::cos(angle) * 1.41421356f;
    gr = a * std::sin(angle) * 1.41421356f;
}
}  // namespace

AudioSystem::AudioSystem(bool tryDevice) {
    assert(!g_instance && "only one AudioSystem may live at a time");
    g_instance = this;
    if (tryDevice) {
        std::string why;
        device_ = AudioDevice::Open(kPreferredRate, why);
        if (device_)
            Log::Info("Audio: device open at " + std::to_string(device_->rate()) + " Hz");
        else
            Log::Info("Audio: " + why + "; sound is tracked but not heard");
    }
}

AudioSystem::~AudioSystem() {
    // Sources may outlive the system; resetting the index lets them register with a later one.
    for (AudioSource* s : sources_)
        if (s) s->slot_ = -1;
    device_.reset();
    if (g_instance == this) g_instance = nullptr;
}

AudioSystem* AudioSystem::Instance() { return g_instance; }

void AudioSystem::Add(AudioSource* s) {
    if (s->slot_ >= 0) return;
    s->slot_ = static_cast<int>(sources_.size());
    sources_.push_back(s);
    ++count_;
}

// Blanks the entry instead of erasing it, which would shift the indices held by the other sources.
// Unregistered sources are ignored, so a second call is harmless to the count.
void AudioSystem::Remove(AudioSource* s) {
    if (s->slot_ < 0) return;
    sources_[static_cast<size_t>(s->slot_)] = nullptr;
    s->slot_ = -1;
    --count_;
    dirty_ = true;
}

void AudioSystem::RecordPlay(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
    // Drops the oldest 1024 together, so the costly shift happens once per 1024 starts instead of
    // at each one. This moves the entries, so a pointer from LastPlayed must not be kept across
    // further plays.
    if (record_.size() >= kRecordLimit) record_.erase(record_.begin(), record_.begin() + kRecordLimit / 4);
    // The name is copied beside the reference so that it can still be read after the object is
    // gone.
    record_.push_back({clip.name, Ref<GameObject>(&source.gameObject()), source.gameObject().name, volume,
                       Time::time(), oneShot});
}

int AudioSystem::PlayCount(std::string_view clip) const {
    int n = 0;
    for (const AudioPlayRecord& r : record_) n += r.clip == clip;
    return n;
}

const AudioPlayRecord* AudioSystem::LastPlayed(std::string_view clip) const {
    for (auto it = record_.rbegin(); it != record_.rend(); ++it)
        if (it->clip == clip) return &*it;
    return nullptr;
}

void AudioSystem::Mix(float* out, int frames, int rate) {
    std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    for (AudioSource* s : sources_) {
        if (!s) continue;
        float gl, gr;
        Gains(*s, gl, gr);
        s->MixInto(out, frames, rate, gl, gr);
    }
    // Clamped after all sources are summed, so loud ones may still cancel each other out first.
    for (size_t i = 0; i < 2 * static_cast<size_t>(std::max(frames, 0)); ++i) out[i] = Clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::OnAudio(float dt) {
    if (dirty_) {
        size_t w = 0;
        for (AudioSource* s : sources_)
            if (s) {
                s->slot_ = static_cast<int>(w);
                sources_[w++] = s;
            }
        sources_.resize(w);
        dirty_ = false;
    }
    // Stops before either path, so positions hold; what the device already has queued still plays
    // out.
    if (AudioListener::paused()) return;
    if (device_) {
        const size_t target = static_cast<size_t>(kQueueSeconds * static_cast<float>(device_->rate()));
        const size_t queued = device_->queuedFrames();
        if (queued >= target) return;
        // Tops the queue up to the target: at 48000 Hz that is 2880 frames, so with 1000 queued it
        // mixes 1880. Playback here follows the device's consumption rather than dt.
        const size_t n = target - queued;
        buffer_.resize(n * 2);
        Mix(buffer_.data(), static_cast<int>(n), device_->rate());
        device_->Queue(buffer_.data(), n);
        return;
    }
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (AudioSource* s : sources_)
        if (s) s->AdvanceSeconds(dt);
}

void registerAudioComponents(ComponentRegistry& registry) {
    registry.Add<AudioSource>();
    registry.Add<AudioListener>();
}

}  // namespace engine
