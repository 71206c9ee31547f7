// AudioClips.h -- the clip library by name: clips synthesised in code are registered here;
// a name not registered is read once from <dir>/<name>.wav (default <App::dataPath()>/sounds).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

class Reflector;

class AudioClips {
public:
    // Replaces a clip of the same name; sources already playing the old one finish it.
    static void Register(AudioClipPtr clip);
    // Registers a clip built by `make` (a pure function) off the start-up path: Find returns it at
    // once and its first use builds it; natively a worker thread builds the deferred clips ahead,
    // in registration order (a use meanwhile waits for the one under way). Has and Names count it.
    static void RegisterDeferred(std::string name, std::function<AudioClipPtr()> make);
    // Null, with one warning per name, when neither registered nor readable.
    static AudioClipPtr Find(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    static void SetDirectory(std::string dir);
    static void Clear();

    // Scene fields holding clips are written as clip names.
    static void Field(Reflector& r, const char* name, AudioClipPtr& clip);
    static void Field(Reflector& r, const char* name, std::vector<AudioClipPtr>& clips);
};

}  // namespace engine
