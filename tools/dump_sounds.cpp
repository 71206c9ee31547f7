// dump_sounds.cpp -- writes every synthesised clip of the game as a 16-bit WAV into a folder and
// prints its levels, for listening and for checking peaks, loudness and the ends.
// Usage: dump_sounds [OUT_DIR]   (default /tmp)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "enemies/EnemySoundClips.h"
#include "game/GameMusicClips.h"
#include "interaction/InteractionSoundClips.h"
#include "interaction/MechanismClips.h"
#include "platform/audio/AudioClips.h"
#include "player/PlayerSoundClips.h"

namespace {

// Copies the bytes as they lie in memory, which on a little-endian machine is the order WAV wants.
void Put32(std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); }
void Put16(std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); }

bool WriteWav(const std::string& path, const engine::AudioClip& c) {
    std::ofstream o(path, std::ios::binary);
    const uint32_t bytes = static_cast<uint32_t>(c.samples().size() * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 1000 samples make 2000 data bytes, so 2036
    // here.
    Put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, static_cast<uint16_t>(c.channels()));
    Put32(o, static_cast<uint32_t>(c.rate()));
    Put32(o, static_cast<uint32_t>(c.rate() * c.channels() * 2));
    Put16(o, static_cast<uint16_t>(c.channels() * 2));
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, bytes);
    // Clamping first keeps the product within int16_t: 1.5 becomes 32767, 0.5 becomes 16383. The
    // step through int16_t matters for negative samples, since converting a negative float
    // straight to unsigned is undefined.
    for (float v : c.samples()) Put16(o, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767)));
    return static_cast<bool>(o);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    // Registration has to precede the loop, which sees only the names AudioClips already holds.
    captive::registerGameMusicClips();
    captive::registerPlayerSoundClips();
    captive::registerEnemySoundClips();
    captive::registerInteractionSoundClips();
    captive::registerMechanismClips();
    std::printf("%-16s %6s %6s %6s %8s %8s %8s\n", "clip", "secs", "peak", "rmsdB", "first", "last", "maxstep");
    int bad = 0;
    for (const std::string& name : engine::AudioClips::Names()) {
        auto c = engine::AudioClips::Find(name);
        // Skipping empty clips also keeps the division by the sample count and front() and back()
        // below valid.
        if (!c || c->samples().empty()) continue;
        const std::vector<float> s = c->samples();
        float peak = 0, step = 0;
        double sq = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::fabs(s[i]));
            sq += s[i] * s[i];
            if (i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
        }
        const double rms = std::sqrt(sq / static_cast<double>(s.size()));
        // The small term keeps the logarithm finite: pure silence prints -180 dB, an rms of 0.5
        // about -6.
        std::printf("%-16s %6.2f %6.3f %6.1f %8.4f %8.4f %8.4f\n", name.c_str(), c->length(), peak,
                    20 * std::log10(rms + 1e-9), s.front(), s.back(), step);
        // A failed write is counted and the remaining clips are still dumped. The stream does not
        // create folders, so OUT_DIR must exist.
        if (!WriteWav(dir + "/" + name + ".wav", *c)) ++bad;
    }
    return bad ? 1 : 0;
}
