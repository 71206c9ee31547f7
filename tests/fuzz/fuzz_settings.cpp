// fuzz_settings.cpp -- a user settings file and a command-line override, then typed reads.
#include "platform/core/DataLimits.h"
#include "platform/core/Settings.h"
#include "tests/fuzz/FuzzUtil.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs QuietLog once per process, on the first input.
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::string user = fuzz::WriteInput("settings.json", data, size);
    // Settings outlive a call, so each input starts from a reset store instead of what the last
    // one loaded.
    Settings::Reset();
    Settings::LoadFrom(CAPTIVE_SOURCE_DATA_DIR "/settings.json", user);
    // The same bytes serve twice, as the user file and as the value of a key that the loop below
    // reads back, both whole and through its "top" child.
    Settings::Override("ui.safeAreaInsets", fuzz::Text(data, size));
    for (const char* key : {"ui.safeAreaInsets", "ui.safeAreaInsets.top", "analytics.maxFiles", "web.timeoutSeconds",
                            "limits.maxDepth", "ads.fillRate", "rooms.regions.0"}) {
        (void)Settings::GetInt(key, 3, 1, 100);
        (void)Settings::GetFloat(key, 1.f);
        (void)Settings::GetBool(key);
        (void)Settings::GetString(key);
        (void)Settings::GetJson(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    (void)DataLimits::Current();
    return 0;
}
