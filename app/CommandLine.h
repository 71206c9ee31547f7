// CommandLine.h -- the `captive` command line: parsed into options, or a message and exit code 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

struct PrefAssignment {
    std::string key;
    std::variant<int, float, std::string> value;
};

struct Options {
    bool headless = false;
    bool help = false;
    int sceneIndex = -1;        // --scene N
    std::string sceneFile;      // --scene path/to/scene.json
    std::optional<uint64_t> seed;
    uint64_t frames = 0;        // 0: no limit
    double simSeconds = 0;      // 0: no limit
    float dt = 1.0f / 60.0f;
    std::vector<PrefAssignment> prefs;
    std::string dataDir, userDir, traceFile, logFile, logLevel;
    std::string autoplay;       // gate | heli | sewer
    std::string autoplaySkill = "plain";  // plain | careful
    std::string screenshot;
    bool analyticsReport = false;
    std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
