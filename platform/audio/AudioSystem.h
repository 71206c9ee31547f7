// AudioSystem.h -- mixes every enabled AudioSource in the audio phase (unscaled time).
//
// With a sound device the sources are resampled into SDL's queue. Without one (headless, a
// dummy driver, or a device that fails to open) the null mixer moves playback on by the
// frame's time. Either way each start of a clip is recorded, so tests and tools can ask
// whether a sound played, from which object and how loud.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace engine {

class AudioSource;
class AudioClip;
class AudioDevice;
class ComponentRegistry;

struct AudioPlayRecord {
    std::string clip;
    Ref<GameObject> object;  // reads null once the object is gone
    std::string objectName;
    float volume = 0;   // the source's volume x the one-shot's scale, at the start
    double time = 0;    // scaled game seconds at the start
    bool oneShot = false;
};

class AudioSystem final : public System {
public:
    static constexpr int kPreferredRate = 48000;
    static constexpr float kQueueSeconds = 0.06f;  // device latency the mixer keeps queued
    static constexpr size_t kRecordLimit = 4096;   // oldest records are dropped past this

    // tryDevice false (headless) never touches SDL. Opening a device never fails the game:
    // it falls back to the null mixer with an info line.
    explicit AudioSystem(bool tryDevice = false);
    ~AudioSystem() override;
    static AudioSystem* Instance();

    const char* name() const override { return "audio"; }
    void OnAudio(float dt) override;

    bool hasDevice() const { return device_ != nullptr; }
    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    size_t sourceCount() const { return count_; }

    const std::vector<AudioPlayRecord>& played() const { return record_; }
    int PlayCount(std::string_view clip) const;
    bool WasPlayed(std::string_view clip) const { return PlayCount(clip) > 0; }
    // The latest start of that clip, or null.
    const AudioPlayRecord* LastPlayed(std::string_view clip) const;
    void ClearRecord() { record_.clear(); }
    void RecordPlay(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot);

    // Adds `frames` stereo frames at `rate` of every source into `out` (zeroed first) and moves
    // their playback on; the device path uses it, and tests can listen with it.
    void Mix(float* out, int frames, int rate);

private:
    std::vector<AudioSource*> sources_;
    size_t count_ = 0;
    bool dirty_ = false;
    std::unique_ptr<AudioDevice> device_;
    std::vector<float> buffer_;
    std::vector<AudioPlayRecord> record_;
};

// Registers AudioSource and AudioListener with the scene loader.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace engine
