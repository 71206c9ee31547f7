// AnalyticsSdk.cpp -- events go to an in-memory buffer under a short lock; one writer thread
// (or FlushNow's caller) moves them to the disk, so the frame never waits for a file.
#include "platform/sdk/AnalyticsSdk.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Browser.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/PageTimer.h"
#include "platform/core/Settings.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Records analytics events as JSON lines in size-limited files, and reads such files back into
// counts and a text report. The Analytics functions forward to one shared Recorder: Log buffers a
// line and starts the writer thread if needed, and WriteOut takes the whole buffer and appends it
// to the current file. A dependency check runs on its own thread and leaves its result in an
// atomic; in the browser build page timers replace both threads. Shutdown stops the threads,
// writes what is left and ends the session, so the next event opens a new one.
struct StatusName {
    DependencyStatus status;
    const char* name;
};
// Read in both directions, by DependencyStatusName and ParseDependencyStatus, so each status and
// each text may appear only once.
constexpr StatusName kStatusNames[] = {
    {DependencyStatus::Available, "available"},
    {DependencyStatus::UnavailableDisabled, "disabled"},
    {DependencyStatus::UnavailableInvalid, "invalid"},
    {DependencyStatus::UnavailableMissing, "missing"},
    {DependencyStatus::UnavailablePermission, "permission"},
    {DependencyStatus::UnavailableUpdateRequired, "update_required"},
    {DependencyStatus::UnavailableUpdating, "updating"},
    {DependencyStatus::UnavailableOther, "other"},
};

std::string NowIso() {
    auto now = std::chrono::system_clock::now();
    // The remainder keeps just the part below one second: 5123 ms since the epoch gives 123.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // Fills the caller's own tm, unlike gmtime, whose shared result another thread could
    // overwrite.
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

std::string NewSessionId() {
    std::random_device rd;
    // Two draws from the device fill the high and low halves of the seed; the clock is mixed in so
    // that runs still differ where the device repeats its sequence.
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
    return buf;
}

class Recorder {
public:
    // Both threads must be joined or detached before the members go, since destroying a joinable
    // std::thread ends the program. Passing false silences the write-failure warning.
    ~Recorder() { Shutdown(false); }

    // Callable from any thread. The event is stamped and buffered under m_, so buffer order
    // matches the order in which callers got the lock; the file is left to WriteOut.
    void Log(std::string_view name, std::string_view param, std::string_view value) {
        if (!enabled_) return;
        if (name.empty()) {
            engine::Log::Warning("analytics: an event without a name was dropped");
            return;
        }
        std::unique_lock<std::mutex> l(m_);
        EnsureStartedLocked();
        Json j;
        j["ts"] = NowIso();
        j["session"] = session_;
        j["event"] = std::string(name);
        j["params"] = Json::object();
        if (!param.empty()) j["params"][std::string(param)] = std::string(value);
        // Without the replace handler, dump throws on text that is not valid UTF-8. Line breaks
        // inside strings come out escaped, so one event stays on one line.
        buffer_.push_back(j.dump(-1, ' ', false, Json::error_handler_t::replace));
        bool wake = buffer_.size() >= 512;
        // Unlocked before notifying, so the woken writer does not run straight into a held mutex.
        l.unlock();
        if (wake) cv_.notify_all();
    }

    void Flush() {
#if defined(__EMSCRIPTEN__)
        WriteOut();
        return;
#endif
        {
            std::lock_guard<std::mutex> l(m_);
            if (!writer_.joinable()) return;
            // The flag makes the request stick: if the writer is busy in WriteOut and misses the
            // notification, its next wait sees the flag and returns at once.
            flushRequested_ = true;
        }
        cv_.notify_all();
    }

    void FlushNow() { WriteOut(); }

    // The handles are moved out under the lock but joined outside it, because both threads need m_
    // to wake and finish. The final WriteOut comes after the joins and picks up what the writer
    // left in the buffer. Clearing stop_ last allows a later event to start a new writer.
    void Shutdown(bool logErrors) {
        std::thread w, c;
        {
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
            w = std::move(writer_);
            c = std::move(checker_);
        }
        cv_.notify_all();
        JoinOrDetach(w);
        JoinOrDetach(c);
        WriteOut(logErrors);
        std::lock_guard<std::mutex> l(m_);
        stop_ = false;
        session_.clear();
    }

    std::string Session() {
        std::lock_guard<std::mutex> l(m_);
        EnsureStartedLocked();
        return session_;
    }

    // Only one check is kept at a time: a new call first waits for the previous one, including its
    // callback. In the threaded build `done` runs on the checker thread, and also when Shutdown
    // cuts the delay short.
    void StartCheck(std::function<void(DependencyStatus)> done) {
        DependencyStatus result = DependencyStatus::Available;
        std::string forced = Settings::GetString("analytics.forceDependencyStatus");
        if (!forced.empty() && !ParseDependencyStatus(forced, result)) {
            engine::Log::Warning("analytics: unknown analytics.forceDependencyStatus '" + forced + "'");
            result = DependencyStatus::UnavailableOther;
        }
        float delay = Settings::GetFloat("analytics.dependencyCheckSeconds", 0.1f, 0.f, 60.f);
        std::thread previous;
        {
            std::lock_guard<std::mutex> l(m_);
            previous = std::move(checker_);
        }
        // Must happen without m_ held, because the earlier checker takes that mutex for its wait.
        JoinOrDetach(previous);
#if defined(__EMSCRIPTEN__)
        PostToPage(delay, [this, result, done = std::move(done)] {
            status_ = result;
            if (done) done(result);
        });
        return;
#endif
        std::thread t([this, result, delay, done = std::move(done)] {
            {
                // Shutdown cuts the wait short rather than joining a sleeping thread at exit.
                std::unique_lock<std::mutex> l(m_);
                cv_.wait_for(l, std::chrono::duration<float>(delay < 0 ? 0 : delay), [this] { return stop_; });
            }
            // Stored before the callback, so a handler that asks for dependencyStatus() already
            // sees this result.
            status_ = result;
            if (done) done(result);
        });
        std::lock_guard<std::mutex> l(m_);
        checker_ = std::move(t);
    }

    std::atomic<bool> enabled_{true};
    // Reads as UnavailableOther until the first check has finished.
    std::atomic<DependencyStatus> status_{DependencyStatus::UnavailableOther};

    void SetFolder(std::string f) {
        std::lock_guard<std::mutex> l(m_);
        folderOverride_ = std::move(f);
    }
    std::string Folder() {
        std::lock_guard<std::mutex> l(m_);
        return FolderLocked();
    }

private:
    // A callback may call Shutdown or start another check from the checker thread itself. A thread
    // that joins itself gets an exception, so in that case it is detached.
    static void JoinOrDetach(std::thread& t) {
        if (!t.joinable()) return;
        if (t.get_id() == std::this_thread::get_id()) t.detach();
        else t.join();
    }

    std::string FolderLocked() {
        return folderOverride_.empty() ? App::persistentDataPath() + "/analytics" : folderOverride_;
    }

    // The caller holds m_. In the threaded build, settings and folder are read only when a writer
    // starts, so a change made while it runs takes effect after Shutdown and the next event. While
    // stop_ is set no writer is started; Shutdown could no longer join it.
    void EnsureStartedLocked() {
        if (session_.empty()) session_ = NewSessionId();
        if (writer_.joinable() || stop_) return;
        folder_ = FolderLocked();
        // Rotation renames every kept file, on the exit path too: the count stays small.
        maxBytes_ = static_cast<uintmax_t>(Settings::GetInt("analytics.maxFileBytes", 262144, 1024, 1 << 30));
        maxFiles_ = Settings::GetInt("analytics.maxFiles", 3, 1, 100);
        float secs = Settings::GetFloat("analytics.flushSeconds", 2.f, 0.001f, 3600.f);
        // The floor of 10 ms keeps the writer from spinning: a setting of 0.001 s would otherwise
        // give a 1 ms period.
        period_ = std::chrono::milliseconds(static_cast<int>((secs > 0.01f ? secs : 0.01f) * 1000));
#if defined(__EMSCRIPTEN__)
        if (!writerScheduled_) {
            writerScheduled_ = true;
            ScheduleWrite();
        }
#else
        writer_ = std::thread([this] { WriterLoop(); });
#endif
    }

#if defined(__EMSCRIPTEN__)
    // The page's stand-in for the writer thread: a write every period until shutdown.
    void ScheduleWrite() {
        const float secs = std::chrono::duration<float>(period_).count();
        PostToPage(secs, [this] {
            if (stop_) {
                writerScheduled_ = false;
                return;
            }
            WriteOut();
            ScheduleWrite();
        });
    }
    bool writerScheduled_ = false;
#endif

    void WriterLoop() {
        std::unique_lock<std::mutex> l(m_);
        while (!stop_) {
            cv_.wait_for(l, period_, [this] { return stop_ || flushRequested_ || buffer_.size() >= 512; });
            // Leaves without writing; Shutdown drains the buffer once this thread is joined.
            if (stop_) break;
            flushRequested_ = false;
            // WriteOut locks m_ itself, and std::mutex is not recursive, so holding it here would
            // deadlock.
            l.unlock();
            WriteOut();
            l.lock();
        }
    }

    // Index 0 is the file being appended to; higher numbers are older, so index 2 is
    // events.2.jsonl.
    static std::string FileName(const std::string& folder, int index) {
        return folder + (index == 0 ? "/events.jsonl" : "/events." + std::to_string(index) + ".jsonl");
    }

    static void Rotate(const std::string& folder, int maxFiles) {
        std::error_code ec;
        fs::remove(FileName(folder, maxFiles - 1), ec);
        // Goes from the oldest down so that each target name is already free. With maxFiles 3,
        // file 2 is removed, then 1 becomes 2 and 0 becomes 1. With maxFiles 1 the loop does not
        // run and the removal alone empties the log.
        for (int i = maxFiles - 2; i >= 0; --i)
            if (fs::exists(FileName(folder, i), ec)) fs::rename(FileName(folder, i), FileName(folder, i + 1), ec);
    }

    // Serialised by fileMutex_, so the writer and FlushNow never interleave lines.
    void WriteOut(bool logErrors = true) {
        std::lock_guard<std::mutex> fl(fileMutex_);
        std::vector<std::string> lines;
        std::string folder;
        uintmax_t maxBytes;
        int maxFiles;
        {
            std::lock_guard<std::mutex> l(m_);
            // Swapping keeps m_ held only briefly, so Log does not wait while the disk is written.
            lines.swap(buffer_);
            if (lines.empty()) return;
            // Still empty when an event was buffered during a shutdown before any writer had
            // started.
            if (folder_.empty()) folder_ = FolderLocked();
            folder = folder_;
            maxBytes = maxBytes_;
            maxFiles = maxFiles_;
        }
        std::error_code ec;
        fs::create_directories(folder, ec);
        const std::string file = FileName(folder, 0);
        uintmax_t size = fs::exists(file, ec) ? fs::file_size(file, ec) : 0;
        // On failure file_size returns the largest uintmax_t, which would make the sums below wrap
        // round.
        if (ec) size = 0;
        std::ofstream out(file, std::ios::app | std::ios::binary);
        for (auto& line : lines) {
            // The extra 1 is the newline. With a limit of 1024 and 1000 bytes in the file, a
            // 30-byte line makes 1031 and goes to a fresh file. Testing size > 0 lets a line
            // longer than the limit go into an empty file instead of rotating for nothing.
            if (size > 0 && size + line.size() + 1 > maxBytes) {
                out.close();
                Rotate(folder, maxFiles);
                out.open(file, std::ios::app | std::ios::binary);
                size = 0;
            }
            out << line << '\n';
            size += line.size() + 1;
        }
        out.flush();
        if (!out && logErrors) engine::Log::Warning("analytics: could not write " + file);
        out.close();
        Browser::PersistUserFolder();
    }

    // Guards the buffer, session, folders and thread handles. Where both mutexes are needed,
    // fileMutex_ is taken first; taking them the other way round could deadlock with WriteOut.
    std::mutex m_;
    std::mutex fileMutex_;
    std::condition_variable cv_;
    std::vector<std::string> buffer_;
    std::thread writer_, checker_;
    bool stop_ = false;
    bool flushRequested_ = false;
    std::string session_;
    std::string folder_, folderOverride_;
    uintmax_t maxBytes_ = 262144;
    int maxFiles_ = 3;
    std::chrono::milliseconds period_{2000};
};

Recorder& R() {
    static Recorder r;
    return r;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
    for (auto& n : kStatusNames)
        if (n.status == s) return n.name;
    return "other";
}

// Matches the exact lower-case text. On failure `out` is left untouched, so the caller has to
// choose its own fallback.
bool ParseDependencyStatus(std::string_view text, DependencyStatus& out) {
    for (auto& n : kStatusNames)
        if (text == n.name) {
            out = n.status;
            return true;
        }
    return false;
}

AnalyticsApp& AnalyticsApp::DefaultInstance() {
    static AnalyticsApp app{"[DEFAULT]", App::identifier()};
    return app;
}

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) { R().StartCheck(std::move(done)); }
DependencyStatus Analytics::dependencyStatus() { return R().status_; }
// Turning collection off stops new events only; those already buffered are still written.
void Analytics::SetAnalyticsCollectionEnabled(bool on) { R().enabled_ = on; }
bool Analytics::analyticsCollectionEnabled() { return R().enabled_; }
void Analytics::LogEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    R().Log(name, parameterName, value);
}
void Analytics::Flush() { R().Flush(); }
void Analytics::FlushNow() { R().FlushNow(); }
void Analytics::Shutdown() { R().Shutdown(true); }
// Starts a session, and in the threaded build its writer, if none is running.
std::string Analytics::sessionId() { return R().Session(); }
void Analytics::SetOutputFolder(std::string folder) { R().SetFolder(std::move(folder)); }
std::string Analytics::outputFolder() { return R().Folder(); }

namespace {

// The recorder writes short lines; a longer one is a damaged file, counted as unreadable
// without holding all of it in memory.
constexpr size_t kMaxEventLine = 64 * 1024;

// Returns false only when the stream ends before any character, so a last line without a newline
// still counts. An overlong line is read to its end but cut to one character over the limit, and
// that length is how the caller recognises it.
bool ReadBoundedLine(std::istream& in, std::string& line) {
    line.clear();
    bool any = false, overflow = false;
    char ch;
    while (in.get(ch)) {
        any = true;
        if (ch == '\n') break;
        if (line.size() <= kMaxEventLine) line.push_back(ch);
        else overflow = true;
    }
    if (overflow) line.assign(kMaxEventLine + 1, ' ');
    return any;
}

}  // namespace

// Adds to the counts already in `c`, so several files can be summed by passing the same object.
void CountAnalyticsLines(std::istream& in, AnalyticsCounts& c) {
    std::string line;
    while (ReadBoundedLine(in, line)) {
        if (line.empty()) continue;
        auto j = line.size() <= kMaxEventLine ? ParseJson(line) : std::nullopt;
        if (!j || !j->is_object() || !j->contains("event") || !(*j)["event"].is_string()) {
            ++c.badLines;
            continue;
        }
        ++c.lines;
        auto& perValue = c.byEvent[(*j)["event"].get<std::string>()];
        const Json* params = j->contains("params") ? &(*j)["params"] : nullptr;
        if (!params || !params->is_object() || params->empty()) {
            ++perValue["(none)"];
            continue;
        }
        // Each parameter gets its own row. Strings go in without quotes, so the string "3" and the
        // number 3 under "level" both count as level=3.
        for (auto& [k, v] : params->items())
            ++perValue[k + "=" + (v.is_string() ? v.get<std::string>()
                                                 : v.dump(-1, ' ', false, Json::error_handler_t::replace))];
    }
}

AnalyticsCounts ReadAnalyticsCounts(const std::string& folder) {
    AnalyticsCounts c;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return c;
    for (auto& entry : fs::directory_iterator(folder, ec)) {
        std::string fn = entry.path().filename().string();
        // Accepts the current file and the rotated ones, such as events.jsonl and events.1.jsonl.
        if (fn.rfind("events", 0) != 0 || entry.path().extension() != ".jsonl") continue;
        if (!entry.is_regular_file(ec)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        CountAnalyticsLines(in, c);
    }
    return c;
}

std::string FormatAnalyticsReport(const AnalyticsCounts& counts) {
    std::ostringstream o;
    o << counts.lines << " events";
    if (counts.badLines) o << " (" << counts.badLines << " unreadable lines)";
    o << "\n";
    for (auto& [event, values] : counts.byEvent) {
        // Sums the parameter rows. Log writes at most one parameter per event, so for its lines
        // this equals the number of events.
        size_t total = 0;
        for (auto& [v, n] : values) total += n;
        o << event << "  " << total << "\n";
        for (auto& [v, n] : values) o << "  " << v << "  " << n << "\n";
    }
    return o.str();
}

}  // namespace engine
