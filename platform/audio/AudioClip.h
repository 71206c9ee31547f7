// AudioClip.h -- decoded sound: interleaved float samples at a rate, by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples, int rate, int channels = 1);

    std::string name;
    std::vector<float> samples;  // interleaved, -1..1
    int rate = 22050;
    int channels = 1;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float length() const { return rate > 0 ? static_cast<float>(frames()) / static_cast<float>(rate) : 0.0f; }

    // PCM 8/16/24/32-bit or 32-bit float WAV. Null (with a warning) if unreadable; `name`
    // defaults to the file name without its folder and extension.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name = {});
    static std::shared_ptr<AudioClip> ParseWav(const uint8_t* data, size_t size, std::string name, std::string* error);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
