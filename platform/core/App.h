// App.h -- application and device facts: folders, identity, language, screen, network, links.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

enum class SystemLanguage {
    Unknown,
    English,
    French,
    Spanish,
    German,
    Italian,
    Portuguese,
    Russian,
    Turkish,
    Dutch,
    Polish,
    Swedish,
    Danish,
    Norwegian,
    Finnish,
    Czech,
    Hungarian,
    Greek,
    Romanian,
    Ukrainian,
    Arabic,
    Hebrew,
    Japanese,
    Korean,
    Chinese,
    Indonesian,
    Thai,
    Vietnamese,
};

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class App {
public:
    // Read-only data folder: --data-dir, else data/ next to the binary, else the source tree's.
    static std::string dataPath();
    static void SetDataPath(std::string path);

    // Per-user writable folder ($XDG_DATA_HOME/captive or ~/.local/share/captive, or --user-dir),
    // created on first call.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    static std::string identifier() { return "com.studio.captive"; }
    static std::string version();
    static std::string platform();  // "Linux"; "WebGL" in the browser

    // From LC_ALL, LC_MESSAGES, then LANG (first non-empty wins).
    static SystemLanguage systemLanguage();
    static SystemLanguage LanguageFromLocale(std::string_view locale);  // "fr_FR.UTF-8" -> French
    static const char* LanguageName(SystemLanguage lang);                // "French"; "Unknown"

    // DMI product name, or "PC" where the machine does not report one.
    static std::string deviceModel();

    // The override if set, else the setting "app.internetReachability" ("none", "carrier",
    // "lan"), else whether any non-loopback interface is up (no probing of the network).
    static NetworkReachability internetReachability();
    static void SetInternetReachabilityOverride(std::optional<NetworkReachability> r);

    // Set by the renderer; 1280x720 with the whole screen safe until it does.
    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);
    static Rect safeArea();
    static void SetSafeArea(Rect area);

    // CPUs this process may run on (honours affinity pinning); at least 1.
    static int processorCount();

    // Opens an http, https or mailto address with the desktop's handler (xdg-open, no shell).
    // Other schemes are refused with a warning. Returns whether it was handed on.
    static bool OpenURL(std::string_view url);
    // Tests: receive accepted addresses instead of spawning a process; empty restores spawning.
    using UrlOpener = std::function<void(const std::string&)>;
    static void SetUrlOpener(UrlOpener opener);
};

}  // namespace engine
