// AudioClip.h -- decoded sound: interleaved float samples at a rate, by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples, int rate, int channels = 1);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip whose content `make` (a pure function) builds at its first use, or earlier on
    // whichever thread calls Build; a null result leaves it empty. Start-up costs nothing.
    static std::shared_ptr<AudioClip> Deferred(std::string name, std::function<std::shared_ptr<const AudioClip>()> make);

    // Samples kept as 16-bit PCM (synthesised sound): half the memory of floats, and finer than
    // the ear tells apart. `pcm` is interleaved.
    static std::shared_ptr<AudioClip> Pcm16(std::string name, std::vector<int16_t> pcm, int rate, int channels = 1);

    std::string name;
    std::vector<float> samples() const;  // interleaved, -1..1 (a copy, for tools and checks)
    size_t sampleCount() const { return Content().floats_.size() + Content().pcm16_.size(); }
    size_t sampleBytes() const {
        const AudioClip& c = Content();
        return c.floats_.size() * sizeof(float) + c.pcm16_.size() * sizeof(int16_t);
    }
    // What the mixer reads: one of the two holds the clip, the other is empty.
    const std::vector<float>& floatSamples() const { return Content().floats_; }
    const std::vector<int16_t>& pcm16Samples() const { return Content().pcm16_; }
    int rate() const { return Content().rate_; }
    int channels() const { return Content().channels_; }

    size_t frames() const {
        const AudioClip& c = Content();
        return c.channels_ > 0 ? c.sampleCount() / static_cast<size_t>(c.channels_) : 0;
    }
    float length() const {
        const AudioClip& c = Content();
        return c.rate_ > 0 ? static_cast<float>(c.frames()) / static_cast<float>(c.rate_) : 0.0f;
    }
    void Build() const { (void)Content(); }
    bool deferred() const { return deferred_ != nullptr; }

    // PCM 8/16/24/32-bit or 32-bit float WAV. Null (with a warning) if unreadable; `name`
    // defaults to the file name without its folder and extension.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name = {});
    static std::shared_ptr<AudioClip> ParseWav(const uint8_t* data, size_t size, std::string name, std::string* error);

private:
    struct Pending;
    const AudioClip& Content() const;

    std::vector<float> floats_;
    std::vector<int16_t> pcm16_;
    int rate_ = 22050;
    int channels_ = 1;
    std::unique_ptr<Pending> deferred_;  // set once at creation, never changed
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
