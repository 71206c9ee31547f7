// AudioDevice.h -- the sound card behind the mixer (SDL audio, queued stereo float frames).
// Private to platform/audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioDevice {
public:
    // Null (with the reason) when there is no usable output: no driver, a dummy or disk
    // driver, or a device that will not open.
    static std::unique_ptr<AudioDevice> Open(int preferredRate, std::string& why);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    int rate() const { return rate_; }
    size_t queuedFrames() const;
    void Queue(const float* stereo, size_t frames);

private:
    AudioDevice() = default;
    uint32_t id_ = 0;
    int rate_ = 0;
};

}  // namespace engine
