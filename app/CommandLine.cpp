// CommandLine.cpp -- strict parsing: every value checked, every unknown flag refused.
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/Charconv.h"

namespace app {

namespace {

// from_chars stops at the first character it can't use, so the end-pointer test refuses "12x". The
// unsigned form takes no minus sign, and a number past 64 bits comes back as an error.
bool ToU64(const std::string& s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// Unlike ToU64 this accepts a minus sign, so a caller that needs 0 or more checks the range
// itself.
bool ToInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

bool ToDouble(const std::string& s, double& out) {
    // On empty text strtod consumes nothing and the end test below would still match, so "" would
    // pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan", and turns 1e999 into infinity; isfinite refuses all
    // three.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

// Kept by hand beside the parser's chain of flags: a new option or changed default has to be
// edited in both places.
std::string UsageText() {
    return R"(usage: captive [options]
  --headless              no window and no sound device; fixed frame time
  --scene N|FILE          start at build index N, or at a scene file
  --seed N                seed of the game's random generator
  --frames N              stop after N frames
  --sim-seconds S         stop after S seconds of game time
  --dt S                  frame time of a headless run (default 1/60)
  --pref KEY=VALUE        write a preference first; VALUE may be int:N, float:X, str:TEXT
  --set KEY=VALUE         override a setting (settings.json), e.g. web.timeoutSeconds=5
  --data-dir DIR          the read-only data folder
  --user-dir DIR          the persistent user folder
  --trace FILE            write the game's trace (JSON lines; - for standard output)
  --log-file FILE         also write the log to FILE
  --log-level LEVEL       info, warning or error
  --autoplay ROUTE        the player bot escapes by gate, heli or sewer
  --autoplay-skill S      plain (walks its route) or careful (listens for the guard, hides, breaks his sight)
  --race ROOM             join the rooms service's room ROOM (host it if none), get ready and
                          race; the run ends on the race's result (with --autoplay, the bot races)
  --screenshot FILE       save a PNG of the last frame (with --frames)
  --analytics-report      print the recorded analytics events per name and value
  --help                  this text
)";
}

// A repeated flag overwrites its earlier value, while --pref and --set pairs pile up in order.
// --help doesn't end the parse, so a bad argument after it still yields an error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index, so the value isn't read again as a flag: with --seed at 0 it
        // takes argument 1 and the loop goes on at 2. The next argument is taken even if it starts
        // with a dash, which lets "-" reach --trace.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--analytics-report") {
            o.analyticsReport = true;
        } else if (a == "--scene") {
            if (!value(v)) return fail("--scene needs a build index or a scene file");
            int n;
            if (ToInt(v, n)) {
                // Negative is reserved: -1 in sceneIndex means no index was given.
                if (n < 0) return fail("--scene: the build index must be 0 or more");
                o.sceneIndex = n;
            } else {
                o.sceneFile = v;
            }
        } else if (a == "--seed") {
            uint64_t n;
            if (!value(v) || !ToU64(v, n)) return fail("--seed needs a whole number");
            // Seed 0 is a real choice, told apart from no seed by the optional; without one, Start
            // seeds from the clock.
            o.seed = n;
        } else if (a == "--frames") {
            // Zero is refused because a frames value of 0 stands for no limit.
            if (!value(v) || !ToU64(v, o.frames) || o.frames == 0) return fail("--frames needs a number of frames above 0");
        } else if (a == "--sim-seconds") {
            if (!value(v) || !ToDouble(v, o.simSeconds) || o.simSeconds <= 0 || o.simSeconds > 1e7)
                return fail("--sim-seconds needs a number of seconds above 0 and at most 10000000");
        } else if (a == "--dt") {
            double d;
            // Checked as the float the loop uses: 1e-50 is above 0 as a double and 0 as a float.
            if (!value(v) || !ToDouble(v, d) || static_cast<float>(d) < 1e-4f || d > 1)
                return fail("--dt needs a frame time in seconds, from 0.0001 to 1");
            o.dt = static_cast<float>(d);
        } else if (a == "--race") {
            if (!value(v) || v.empty()) return fail("--race needs a room name");
            // Travels with the --set pairs, so Start applies it through Settings::Override in
            // command-line order.
            o.settings.emplace_back("race.room", v);
        } else if (a == "--pref" || a == "--set") {
            if (!value(v)) return fail(a + " needs KEY=VALUE");
            // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty value is
            // allowed, an empty key is not.
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return fail(a + " needs KEY=VALUE, got '" + v + "'");
            std::string key = v.substr(0, eq), val = v.substr(eq + 1);
            if (a == "--set") {
                o.settings.emplace_back(key, val);
                continue;
            }
            // Starts out as text, so a value without a prefix stays a string: "k=5" stores "5",
            // not a number.
            PrefAssignment p{key, val};
            if (val.rfind("int:", 0) == 0) {
                int n;
                if (!ToInt(val.substr(4), n)) return fail("--pref " + key + ": '" + val.substr(4) + "' is not a whole number");
                p.value = n;
            } else if (val.rfind("float:", 0) == 0) {
                double d;
                // 1e39 is finite as a double but too large for a float, hence the second check.
                if (!ToDouble(val.substr(6), d) || !std::isfinite(static_cast<float>(d)))
                    return fail("--pref " + key + ": '" + val.substr(6) + "' is not a number within float range");
                p.value = static_cast<float>(d);
            } else if (val.rfind("str:", 0) == 0) {
                // Lets text begin with another prefix: "str:int:5" stores "int:5".
                p.value = val.substr(4);
            }
            o.prefs.push_back(std::move(p));
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return fail("--data-dir needs a folder");
        } else if (a == "--user-dir") {
            if (!value(o.userDir)) return fail("--user-dir needs a folder");
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return fail("--trace needs a file");
        } else if (a == "--log-file") {
            if (!value(o.logFile)) return fail("--log-file needs a file");
        } else if (a == "--log-level") {
            // Start ignores the result of Log::ParseLevel, so a word accepted here must be one it
            // knows.
            if (!value(o.logLevel) || (o.logLevel != "info" && o.logLevel != "warning" && o.logLevel != "error"))
                return fail("--log-level needs info, warning or error");
        } else if (a == "--autoplay") {
            if (!value(o.autoplay) || (o.autoplay != "gate" && o.autoplay != "heli" && o.autoplay != "sewer"))
                return fail("--autoplay needs gate, heli or sewer");
        } else if (a == "--autoplay-skill") {
            // AddSystems only compares with "careful", so a misspelling not stopped here would run
            // as plain.
            if (!value(o.autoplaySkill) || (o.autoplaySkill != "plain" && o.autoplaySkill != "careful"))
                return fail("--autoplay-skill needs plain or careful");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot needs a file");
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // Tested after the loop because the two flags may come in either order.
    if (!o.screenshot.empty() && o.headless) return fail("--screenshot needs a window; leave out --headless (use xvfb-run or SDL_VIDEODRIVER=offscreen)");
    return {std::move(o), {}};
}

}  // namespace app
