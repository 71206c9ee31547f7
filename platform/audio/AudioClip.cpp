// AudioClip.cpp -- clip construction and the RIFF/WAVE reader.
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/core/Log.h"

namespace engine {

// Builds clips from float samples, 16-bit samples, WAV bytes or a deferred builder, and gives
// access to their content. A plain clip keeps its samples in one of two vectors; a deferred one
// holds a Pending, whose builder runs at first use and whose result stands in for the clip.
// Content chooses between the two, so readers need not know which kind they have. LoadWav passes a
// file's bytes to ParseWav, which converts them to floats and ends in this constructor, where
// partial frames and non-finite samples are removed.
AudioClip::AudioClip(std::string n, std::vector<float> s, int r, int c)
    : name(std::move(n)), floats_(std::move(s)), rate_(r), channels_(c) {
    if (channels_ < 1 || rate_ < 1) {
        Log::Warning("AudioClip \"" + name + "\": bad rate or channel count; clip emptied");
        floats_.clear();
        channels_ = 1;
        rate_ = 22050;
    }
    floats_.resize(floats_.size() - floats_.size() % static_cast<size_t>(channels_));
    for (float& v : floats_)
        if (!std::isfinite(v)) v = 0;
}

std::shared_ptr<AudioClip> AudioClip::Pcm16(std::string name, std::vector<int16_t> pcm, int rate, int channels) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, rate, channels);
    // The constructor replaces a bad rate or channel count, so a mismatch means the input was
    // refused and the clip stays empty. A match means channels is at least 1, which the modulo
    // needs.
    if (clip->rate_ == rate && clip->channels_ == channels) {
        pcm.resize(pcm.size() - pcm.size() % static_cast<size_t>(channels));
        clip->pcm16_ = std::move(pcm);
    }
    return clip;
}

std::vector<float> AudioClip::samples() const {
    const AudioClip& c = Content();
    if (!c.floats_.empty()) return c.floats_;
    std::vector<float> out(c.pcm16_.size());
    // 32767 becomes 1.0. AudioSource::MixInto scales by the same factor, so both give the same
    // values.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(c.pcm16_[i]) * (1.0f / 32767.0f);
    return out;
}

struct AudioClip::Pending {
    std::once_flag once;
    std::function<std::shared_ptr<const AudioClip>()> make;
    std::shared_ptr<const AudioClip> built;
};

// Defined here because unique_ptr can only delete Pending where the type is complete, and the
// header merely declares it.
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, std::function<std::shared_ptr<const AudioClip>()> make) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->deferred_ = std::make_unique<Pending>();
    clip->deferred_->make = std::move(make);
    return clip;
}

const AudioClip& AudioClip::Content() const {
    if (!deferred_) return *this;
    Pending& p = *deferred_;
    // Threads that arrive during the build wait for it and then share the result. If the builder
    // throws, the flag stays unset and the next use tries again.
    std::call_once(p.once, [&p] {
        if (p.make) p.built = p.make();
        // Releases whatever the builder captured, since it is not needed again.
        p.make = nullptr;
        // An empty clip replaces a null result, so the dereference below is valid.
        if (!p.built) p.built = std::make_shared<const AudioClip>();
    });
    return *p.built;
}

namespace {
// Reads little-endian bytes on any host. The top byte is cast first because shifting it as an int
// could run into the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::shared_ptr<AudioClip> AudioClip::ParseWav(const uint8_t* data, size_t size, std::string name, std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    for (size_t off = 12; off + 8 <= size;) {
        const uint8_t* chunk = data + off;
        size_t len = U32(chunk + 4);
        size_t body = off + 8;
        if (len > size - body) len = size - body;  // a truncated last chunk keeps what is there
        if (std::memcmp(chunk, "fmt ", 4) == 0 && len >= 16) {
            format = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            bits = U16(data + body + 14);
            if (format == 0xFFFE && len >= 26) format = U16(data + body + 24);  // extensible: sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + body;
            pcmSize = len;
        }
        // Chunks are padded to an even length: one at offset 12 with 5 bytes has its body at 20,
        // and the next chunk starts at 26.
        off = body + len + (len & 1);
    }
    if (!pcm) return fail("no data chunk");
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return fail("unsupported channel count or rate");
    const bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return fail("unsupported sample format (PCM 8/16/24/32 or float 32 only)");
    // The format check leaves bits at 8, 16, 24 or 32, so this is 1 to 4 and the division below
    // cannot be by zero.
    const size_t bytes = bits / 8;
    // Keeps whole frames only: 11 bytes of 16-bit stereo hold 5 samples, of which 4 are used.
    const size_t count = pcmSize / bytes / channels * channels;
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = pcm + i * bytes;
        float v;
        if (isFloat) {
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 128 becomes
            // 0.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(p)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word so that their sign bit lands in bit 31:
            // 0x800000 becomes 0x80000000, which reads as -1.0.
            uint32_t u = (static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                         (static_cast<uint32_t>(p[2]) << 24);
            v = static_cast<float>(static_cast<int32_t>(u)) / 2147483648.0f;
        } else {
            v = static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
        }
        out[i] = std::isfinite(v) ? std::fmax(-1.0f, std::fmin(1.0f, v)) : 0.0f;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(out), static_cast<int>(rate), channels);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string name) {
    if (name.empty()) {
        size_t slash = path.find_last_of('/');
        name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        // Only the last extension is cut: "sounds/door.old.wav" gives "door.old".
        if (size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("AudioClip: cannot open " + path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string err;
    // An empty file fails ParseWav's size check before its data pointer is read.
    auto clip = ParseWav(bytes.data(), bytes.size(), std::move(name), &err);
    if (!clip) Log::Warning("AudioClip: " + path + ": " + err);
    return clip;
}

}  // namespace engine
