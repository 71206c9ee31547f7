// App.cpp -- application facts on Linux (XDG folders, locale, DMI, interfaces, xdg-open) and
// in the browser (the preloaded /data, IndexedDB's /user, navigator, window.open).
#include "platform/core/App.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/Browser.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#ifndef CAPTIVE_SOURCE_DATA_DIR
// Answers questions about the host and the running program, and hands links to the desktop or
// browser. Settable values live in one AppState behind one mutex; the two folders get their
// defaults on first request, and reachability is cached briefly. The mutex is not recursive, so
// code that may call back into App, such as logging or a URL opener, runs after it is released.
// The platform branches supply the same helpers, so most of the public methods are shared.
#define CAPTIVE_SOURCE_DATA_DIR "data"
#endif
#ifndef CAPTIVE_VERSION
#define CAPTIVE_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

// Empty paths mean "not decided yet", and empty optionals mean "no override".
struct AppState {
    std::mutex mutex;
    std::string dataPath;
    std::string userPath;
    bool userPathCreated = false;
    std::optional<NetworkReachability> reachOverride;
    // Only meaningful once reachCached is true.
    std::chrono::steady_clock::time_point reachCheckedAt{};
    bool reachCached = false;
    bool reachUp = false;
    int screenW = 1280, screenH = 720;
    std::optional<Rect> safe;
    App::UrlOpener opener;
};

AppState& S() {
    // Built on first use, so callers running during static initialization still find it ready.
    static AppState s;
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

#if defined(__EMSCRIPTEN__)

// The page preloads data/ at /data and mounts IndexedDB at /user before main runs.
std::string DefaultDataPath() { return "/data"; }
std::string DefaultUserPath() { return "/user"; }
bool AnyInterfaceUp() { return Browser::online(); }
bool Spawn(const std::string& url) { return Browser::OpenUrl(url); }

#else

std::string ExeDir() {
    std::error_code ec;
    // The link names the running binary whatever the working directory is. An error gives an empty
    // string, which makes DefaultDataPath skip the folder beside the binary.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string DefaultDataPath() {
    std::error_code ec;
    std::string exeDir = ExeDir();
    if (!exeDir.empty() && fs::is_directory(fs::path(exeDir) / "data", ec)) return (fs::path(exeDir) / "data").string();
    // The fallback fixed at build time; if it is the relative "data", it resolves against the
    // working directory.
    return CAPTIVE_SOURCE_DATA_DIR;
}

std::string DefaultUserPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, so the user folder can't depend on where the program
    // was started.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/captive";
    const char* home = std::getenv("HOME");
    std::string h = home && home[0] ? home : "";
    // Without a usable HOME, the user database is asked for the home folder.
    if (h.empty())
        if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
    if (h.empty()) return "/tmp/captive";
    return h + "/.local/share/captive";
}

bool AnyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // getifaddrs may list an interface with no address, so this test must come before the
        // family is read.
        if (!i->ifa_addr) continue;
        const int fam = i->ifa_addr->sa_family;
        // The list holds an entry per address, including link-layer ones; only IPv4 and IPv6
        // entries show that the interface can carry internet traffic.
        if (fam != AF_INET && fam != AF_INET6) continue;
        const unsigned flags = i->ifa_flags;
        // UP is the administrative state and RUNNING the operational one, so an enabled port
        // without a cable does not normally count.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

// Double fork so the handler is reparented to init and never left as our zombie. A
// close-on-exec pipe tells whether the exec itself worked (xdg-open missing, not executable).
bool Spawn(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    int status_pipe[2];
    // O_CLOEXEC makes a successful exec close the write end, which the parent sees as end of file.
    if (pipe2(status_pipe, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(status_pipe[0]);
        close(status_pipe[1]);
        return false;
    }
    if (child == 0) {
        // The middle process exits right after this second fork, so the parent's waitpid doesn't
        // last as long as the handler.
        pid_t grandchild = fork();
        if (grandchild == 0) {
            int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
                // If a standard descriptor was closed, open may have returned 0, 1 or 2 itself;
                // closing that would undo the redirection.
                if (devnull > 2) close(devnull);
            }
            // Nothing of ours (log, trace, sockets) reaches the browser; the status pipe is
            // close-on-exec already.
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            execvp(argv[0], const_cast<char* const*>(argv));
            // Reached only when execvp failed. errno is saved before another call can change it.
            const int err = errno;
            (void)!write(status_pipe[1], &err, sizeof err);
            // _exit skips exit handlers and stdio flushing, which would otherwise act on state
            // copied from the parent.
            _exit(127);
        }
        // Tells the parent through the exit status whether the second fork worked.
        _exit(grandchild < 0 ? 1 : 0);
    }
    // The parent must drop its own write end, or the read below would never see end of file.
    close(status_pipe[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t n;
    // Blocks until the exec settles: 0 bytes means the pipe closed on success, sizeof(int) bytes
    // carry the errno of a failure.
    while ((n = read(status_pipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(status_pipe[0]);
    // Success needs both a clean exit of the middle process and an empty pipe. It says that
    // xdg-open started, not that a page opened.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

#endif

}  // namespace

std::string App::dataPath() {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    // Setting an empty path therefore brings the default back on the next call.
    if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
    return s.dataPath;
}

void App::SetDataPath(std::string path) {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    s.dataPath = std::move(path);
}

std::string App::persistentDataPath() {
    AppState& s = S();
    std::string path, problem;
    {
        std::lock_guard lock(s.mutex);
        if (s.userPath.empty()) s.userPath = DefaultUserPath();
        // The flag is set only on success, so a failed creation is tried again, and warned about
        // again, on each later call.
        if (!s.userPathCreated) {
            std::error_code ec;
            fs::create_directories(s.userPath, ec);
            if (ec) problem = ec.message();
            else s.userPathCreated = true;
        }
        path = s.userPath;
    }
    // Outside the lock: a log listener may ask for the folder in turn.
    if (!problem.empty()) Log::Warning("Could not create the user folder " + path + ": " + problem);
    // The path is returned even when the folder could not be created, so callers still have to
    // handle failed writes.
    return path;
}

void App::SetPersistentDataPath(std::string path) {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    s.userPath = std::move(path);
    // The new folder is created by the next persistentDataPath call, not here.
    s.userPathCreated = false;
}

std::string App::version() { return CAPTIVE_VERSION; }

SystemLanguage App::LanguageFromLocale(std::string_view locale) {
    // Cuts at the first separator: "pt-BR" gives "pt", and "C.UTF-8" gives "c", which is not in
    // the table and ends as Unknown. Without a separator the whole string is used.
    std::string code = Lower(locale.substr(0, locale.find_first_of("_.@-")));
    // Keys must be lower case, since they are compared with the lowered code.
    static const std::pair<const char*, SystemLanguage> kTable[] = {
        {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},     {"es", SystemLanguage::Spanish},
        {"de", SystemLanguage::German},     {"it", SystemLanguage::Italian},    {"pt", SystemLanguage::Portuguese},
        {"ru", SystemLanguage::Russian},    {"tr", SystemLanguage::Turkish},    {"nl", SystemLanguage::Dutch},
        {"pl", SystemLanguage::Polish},     {"sv", SystemLanguage::Swedish},    {"da", SystemLanguage::Danish},
        {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},  {"no", SystemLanguage::Norwegian},
        {"fi", SystemLanguage::Finnish},    {"cs", SystemLanguage::Czech},      {"hu", SystemLanguage::Hungarian},
        {"el", SystemLanguage::Greek},      {"ro", SystemLanguage::Romanian},   {"uk", SystemLanguage::Ukrainian},
        {"ar", SystemLanguage::Arabic},     {"he", SystemLanguage::Hebrew},     {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},     {"zh", SystemLanguage::Chinese},    {"id", SystemLanguage::Indonesian},
        {"th", SystemLanguage::Thai},       {"vi", SystemLanguage::Vietnamese},
    };
    for (const auto& [c, lang] : kTable)
        if (code == c) return lang;
    return SystemLanguage::Unknown;
}

std::string App::platform() { return Browser::available() ? "WebGL" : "Linux"; }

SystemLanguage App::systemLanguage() {
#if defined(__EMSCRIPTEN__)
    // An empty browser language falls through to the environment variables.
    if (std::string l = Browser::language(); !l.empty()) return LanguageFromLocale(l);
#endif
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable set decides even if its language is unknown: LC_ALL=C gives Unknown
        // although LANG may say fr_FR.
        if (v && v[0]) return LanguageFromLocale(v);
    }
    return SystemLanguage::Unknown;
}

const char* App::LanguageName(SystemLanguage lang) {
    // There is no default case, so compilers can warn when a new enumerator lacks a name; the
    // return after the switch covers values outside the enum.
    switch (lang) {
        case SystemLanguage::Unknown: return "Unknown";
        case SystemLanguage::English: return "English";
        case SystemLanguage::French: return "French";
        case SystemLanguage::Spanish: return "Spanish";
        case SystemLanguage::German: return "German";
        case SystemLanguage::Italian: return "Italian";
        case SystemLanguage::Portuguese: return "Portuguese";
        case SystemLanguage::Russian: return "Russian";
        case SystemLanguage::Turkish: return "Turkish";
        case SystemLanguage::Dutch: return "Dutch";
        case SystemLanguage::Polish: return "Polish";
        case SystemLanguage::Swedish: return "Swedish";
        case SystemLanguage::Danish: return "Danish";
        case SystemLanguage::Norwegian: return "Norwegian";
        case SystemLanguage::Finnish: return "Finnish";
        case SystemLanguage::Czech: return "Czech";
        case SystemLanguage::Hungarian: return "Hungarian";
        case SystemLanguage::Greek: return "Greek";
        case SystemLanguage::Romanian: return "Romanian";
        case SystemLanguage::Ukrainian: return "Ukrainian";
        case SystemLanguage::Arabic: return "Arabic";
        case SystemLanguage::Hebrew: return "Hebrew";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::Korean: return "Korean";
        case SystemLanguage::Chinese: return "Chinese";
        case SystemLanguage::Indonesian: return "Indonesian";
        case SystemLanguage::Thai: return "Thai";
        case SystemLanguage::Vietnamese: return "Vietnamese";
    }
    return "Unknown";
}

std::string App::deviceModel() {
#if defined(__EMSCRIPTEN__)
    return "Browser";
#endif
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    // A file that can't be opened leaves the name empty, which ends as "PC".
    if (in) std::getline(in, name);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    return name.empty() ? "PC" : name;
}

NetworkReachability App::internetReachability() {
    AppState& s = S();
    {
        // Locked only for the override. Reading the setting and logging happen unlocked, and the
        // lock is taken again for the cache.
        std::lock_guard lock(s.mutex);
        if (s.reachOverride) return *s.reachOverride;
    }
    std::string setting = Lower(Settings::GetString("app.internetReachability", ""));
    if (setting == "none") return NetworkReachability::NotReachable;
    if (setting == "carrier") return NetworkReachability::ViaCarrierDataNetwork;
    if (setting == "lan") return NetworkReachability::ViaLocalAreaNetwork;
    // An unrecognised value only warns, then the interfaces decide as if nothing were set.
    if (!setting.empty()) Log::Warning("Setting app.internetReachability must be none, carrier or lan");

    // Callers poll this every frame: look at the interfaces at most once a second.
    std::lock_guard lock(s.mutex);
    // The steady clock keeps the cache age right when the system time is changed.
    auto now = std::chrono::steady_clock::now();
    if (!s.reachCached || now - s.reachCheckedAt > std::chrono::seconds(1)) {
        // Runs under the lock, so threads arriving together wait for one lookup and share its
        // result.
        s.reachUp = AnyInterfaceUp();
        s.reachCached = true;
        s.reachCheckedAt = now;
    }
    // The interface check can't tell a carrier link from a local one; "carrier" comes only from
    // the override or the setting.
    return s.reachUp ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void App::SetInternetReachabilityOverride(std::optional<NetworkReachability> r) {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    // nullopt removes the override, and the setting and interfaces count again.
    s.reachOverride = r;
}

int App::screenWidth() {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    return s.screenW;
}

int App::screenHeight() {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    return s.screenH;
}

void App::SetScreenSize(int width, int height) {
    // Rejected as a pair, so the previous width and height both stay in force.
    if (width <= 0 || height <= 0) {
        Log::Warning("Ignoring a screen size that is not positive");
        return;
    }
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    s.screenW = width;
    s.screenH = height;
}

Rect App::safeArea() {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    // An area that was set stays as it is when the screen size changes; the default follows the
    // current size.
    if (s.safe) return *s.safe;
    return Rect{0, 0, static_cast<float>(s.screenW), static_cast<float>(s.screenH)};
}

void App::SetSafeArea(Rect area) {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    s.safe = area;
}

int App::processorCount() {
#if defined(__EMSCRIPTEN__)
    return 1;  // the web build runs on the page's one thread
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    // A process pinned to 2 of 8 CPUs gets 2 here, where a plain hardware count could say 8.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

bool App::OpenURL(std::string_view url) {
    const size_t colon = url.find(':');
    const std::string scheme = colon == std::string_view::npos ? std::string() : Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "mailto") {
        Log::Warning("Refused to open an address with scheme '" + scheme + "': only http, https and mailto");
        return false;
    }
    // Handed over as one argv entry, never through a shell, so no character needs escaping here.
    std::string u(url);
    UrlOpener opener;
    {
        AppState& s = S();
        std::lock_guard lock(s.mutex);
        // Copied under the lock and called after it, so the opener may use App itself, even to
        // replace the opener.
        opener = s.opener;
    }
    if (opener) {
        opener(u);
        // The opener returns nothing, so handing the address to it counts as success.
        return true;
    }
    if (!Spawn(u)) {
        Log::Warning("Could not start xdg-open");
        return false;
    }
    return true;
}

void App::SetUrlOpener(UrlOpener opener) {
    AppState& s = S();
    std::lock_guard lock(s.mutex);
    s.opener = std::move(opener);
}

}  // namespace engine
