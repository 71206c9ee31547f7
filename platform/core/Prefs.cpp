// Prefs.cpp -- preference store kept in memory, written as JSON by temp file, fsync and rename.
#include "platform/core/Prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Browser.h"
#include "platform/core/Charconv.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

using Value = std::variant<int32_t, float, std::string>;

// Everything the store knows, guarded by mutex. Functions taking a PrefsState& expect the caller
// to hold that lock already.
struct PrefsState {
    std::mutex mutex;
    bool open = false;
    std::string path;
    // One value per key, whatever its type. The transparent comparator lets a string_view be
    // looked up without building a std::string.
    std::map<std::string, Value, std::less<>> values;
    // True while values holds changes that no successful write has saved yet.
    bool dirty = false;
    bool writeFailing = false;  // warn once per run of failures, not every frame
    int lockFd = -1;            // advisory lock on <store>.lock while the store is open
    std::vector<std::string> warnings;
};

// Built on first use. OpenLocked registers the exit flush only after this object exists, so the
// object is destroyed after that flush has run.
PrefsState& S() {
    static PrefsState s;
    return s;
}

// Warnings raised under the store's lock go out after it is released: a log listener may
// itself read a preference.
void Warn(std::string message) { S().warnings.push_back(std::move(message)); }

// Held for the whole of each access to the state. The mutex is not recursive, so code holding a
// Locked must not call a public Prefs function that takes another.
struct Locked : LockWithDeferredWarnings {
    Locked() : LockWithDeferredWarnings(S().mutex, S().warnings) {}
};

void FlushLocked(PrefsState& s);

// Saves changes still unsaved at a normal exit. A process that is killed or aborts never gets
// here.
void FlushAtExit() {
    Locked guard;
    PrefsState& s = S();
    FlushLocked(s);
}

// Renames an unusable store so that the next save cannot overwrite its contents. The caller
// carries on with an empty store whether or not the rename worked.
void MoveAside(const std::string& path, const std::string& why) {
    std::string target = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    // Two failures within the same second would give the same name, so -1, -2 and so on are tried,
    // up to -99.
    for (int n = 1; fs::exists(target, ec) && n < 100; ++n)
        target = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec)
        Warn("Preference store " + path + " " + why + " and could not be moved aside (" + ec.message() +
                     "); starting empty");
    else
        Warn("Preference store " + path + " " + why + "; kept as " + target + ", starting empty");
}

// Fills `out` from the file's text; false when the text is not a store.
bool Decode(const std::string& text, std::map<std::string, Value, std::less<>>& out, const std::string& path) {
    std::optional<Json> parsed = ParseJson(text);
    if (!parsed || !parsed->is_object()) return false;
    const Json& j = *parsed;
    // A missing section is fine, but one of the wrong kind rejects the whole text. This runs
    // before anything is put in out, so a false return leaves out untouched.
    for (const char* section : {"int", "float", "string"})
        if (j.contains(section) && !j[section].is_object()) return false;
    auto skip = [&](const std::string& key, const char* type) {
        Warn("Preference store " + path + ": key '" + key + "' is not " + type + "; dropped");
    };
    if (auto it = j.find("int"); it != j.end()) {
        for (auto e = it->begin(); e != it->end(); ++e) {
            bool fits = false;
            // The unsigned case is tested first because large positive numbers may not fit
            // int64_t. 2147483647 is kept, while 2147483648 is dropped with a warning and the
            // other keys still load.
            if (e->is_number_unsigned()) fits = e->get<uint64_t>() <= uint64_t(INT32_MAX);
            else if (e->is_number_integer()) fits = e->get<int64_t>() >= INT32_MIN && e->get<int64_t>() <= INT32_MAX;
            if (fits) out[e.key()] = static_cast<int32_t>(e->get<int64_t>());
            else skip(e.key(), "a 32-bit integer");
        }
    }
    if (auto it = j.find("float"); it != j.end()) {
        for (auto e = it->begin(); e != it->end(); ++e) {
            // Whole numbers pass too, so 3 loads as 3.0. The range check comes before the cast
            // because a double such as 1e39 has no float value.
            if (!e->is_number()) skip(e.key(), "a number");
            else if (std::fabs(e->get<double>()) > std::numeric_limits<float>::max()) skip(e.key(), "within float range");
            else out[e.key()] = static_cast<float>(e->get<double>());
        }
    }
    // Sections are read in the order int, float, string, so a key found in several ends up with
    // the last valid one.
    if (auto it = j.find("string"); it != j.end()) {
        for (auto e = it->begin(); e != it->end(); ++e) {
            if (e->is_string()) out[e.key()] = e->get<std::string>();
            else skip(e.key(), "text");
        }
    }
    return true;
}

std::string Encode(const std::map<std::string, Value, std::less<>>& values) {
    Json j = {{"format", 1}, {"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    for (const auto& [key, v] : values) {
        // The stored type picks the section, which is how Decode gets the type back. Widening a
        // float to double is exact, so the value survives the round trip.
        if (auto* i = std::get_if<int32_t>(&v)) j["int"][key] = *i;
        else if (auto* f = std::get_if<float>(&v)) j["float"][key] = static_cast<double>(*f);
        else j["string"][key] = std::get<std::string>(v);
    }
    // Invalid UTF-8 in a string is replaced rather than failing the whole write.
    return j.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

// Two instances on one user folder would overwrite each other's writes: the second one to
// open the store is told. The lock goes with the process (or the next Open).
void LockStore(PrefsState& s) {
    // Closing the descriptor gives up the previous store's lock, so reopening the same path does
    // not collide with this process's own lock.
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
    std::error_code ec;
    if (!fs::is_directory(fs::path(s.path).parent_path().empty() ? "." : fs::path(s.path).parent_path(), ec)) return;
    // Close-on-exec matters here: a child program inheriting the descriptor would keep the lock
    // held after this process ends.
    s.lockFd = ::open((s.path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // LOCK_NB makes a held lock fail at once instead of blocking startup. The result is only a
    // warning; the store opens and saves as usual.
    if (s.lockFd >= 0 && ::flock(s.lockFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        Warn("Preference store " + s.path +
             " is open in another instance of the game; the last one to save overwrites the other's changes");
}

// The process id keeps two instances from truncating each other's half-written temp file.
std::string TempName(const std::string& path) { return path + ".tmp." + std::to_string(::getpid()); }

// Temp files of writes that were interrupted: the old shared name, and per-process names
// whose process is gone (a live instance's temp file is left alone).
void RemoveStaleTemps(const std::string& path) {
    std::error_code ec;
    fs::remove(path + ".tmp", ec);
    fs::path p(path);
    const std::string prefix = p.filename().string() + ".tmp.";
    for (auto& e : fs::directory_iterator(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec)) {
        const std::string fn = e.path().filename().string();
        if (!fn.starts_with(prefix)) continue;
        long pid = 0;
        auto [end, perr] = std::from_chars(fn.data() + prefix.size(), fn.data() + fn.size(), pid);
        // The whole suffix must be a positive number, so ".tmp.12x" is left alone. Zero and
        // negative ids are excluded because kill treats them as process groups.
        if (perr != std::errc() || end != fn.data() + fn.size() || pid <= 0) continue;
        // Signal 0 delivers nothing and only tests for existence. Just ESRCH proves the process is
        // gone; a permission error means it is still running, so its file stays.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove(e.path(), ec);
    }
}

void OpenLocked(PrefsState& s, const std::string& path) {
    static std::once_flag atExit;
    // Registered once however many stores are opened, since the handler flushes whichever one is
    // current at exit.
    std::call_once(atExit, [] {
        (void)Log::Count(LogLevel::Info);  // the log must outlive the exit flush
        std::atexit(FlushAtExit);
    });
    // The state is reset before the file is touched, so each early return below leaves an open,
    // empty store with nothing to save.
    s.path = path;
    s.values.clear();
    s.dirty = false;
    s.writeFailing = false;
    s.open = true;
    LockStore(s);
    RemoveStaleTemps(path);
    std::error_code ec;
    // No file yet is the normal first run and raises no warning.
    if (!fs::exists(path, ec)) return;
    std::string text, err;
    if (!ReadTextFile(path, JsonLimits::kDefaultMaxBytes, text, err)) {
        MoveAside(path, "could not be read (" + err + ")");
        return;
    }
    // Decoded into a separate map, which replaces the live one only after the whole text was
    // accepted.
    std::map<std::string, Value, std::less<>> loaded;
    if (!Decode(text, loaded, path)) {
        MoveAside(path, "is corrupt");
        return;
    }
    s.values = std::move(loaded);
}

// Opens the default store on first access, so callers need not call Prefs::Open unless they want
// another path.
void EnsureOpen(PrefsState& s) {
    if (!s.open) OpenLocked(s, App::persistentDataPath() + "/prefs.json");
}

// write may accept only part of the data: if 4 of 10 bytes go out, the next pass sends 6 from
// offset 4. An interrupted call is simply repeated.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Temp file in the same folder, fsync, rename over the store, fsync the folder: a reader
// sees the old or the new file, never a mix, whatever moment the process dies.
bool WriteAtomically(const std::string& path, const std::string& data, std::string& err) {
    fs::path p(path);
    fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string tmp = TempName(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        err = std::strerror(errno);
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at an incomplete file.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    if (!ok) err = std::strerror(errno);
    // A close error counts as a failed write, but it does not replace an earlier error's message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = std::strerror(errno);
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = std::strerror(errno);
    }
    // On failure the existing store is untouched and only the temp file is removed.
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Makes the rename itself durable. Failure here is ignored, because the new file is already in
    // place.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void FlushLocked(PrefsState& s) {
    // Costs almost nothing when there are no changes, so it can be called often.
    if (!s.open || !s.dirty) return;
    std::string err;
    if (WriteAtomically(s.path, Encode(s.values), err)) {
        s.dirty = false;
        s.writeFailing = false;
        // In the browser the folder lives in memory until it is written back to IndexedDB.
        Browser::PersistUserFolder();
    } else if (!s.writeFailing) {
        // dirty stays set, so the next flush tries again. The flag silences repeated warnings
        // until a write succeeds.
        s.writeFailing = true;
        Warn("Could not write the preference store " + s.path + ": " + err);
    }
}

// The type must match exactly, with no conversion: after SetInt("a", 1), GetFloat("a", 0.5f)
// returns 0.5.
template <class T> T Read(std::string_view key, T def) {
    Locked guard;
    PrefsState& s = S();
    EnsureOpen(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

void Write(std::string_view key, Value v) {
    Locked guard;
    PrefsState& s = S();
    EnsureOpen(s);
    auto it = s.values.find(key);
    // Storing an equal value leaves the store clean and saves a disk write. Equality includes the
    // type, so replacing int 1 with float 1.0 counts as a change.
    if (it == s.values.end()) s.values.emplace(std::string(key), std::move(v));
    else if (it->second == v) return;
    else it->second = std::move(v);
    s.dirty = true;
}

}  // namespace

void Prefs::Open(const std::string& path) {
    Locked guard;
    PrefsState& s = S();
    // Pending changes go to the old path first, since OpenLocked clears the values and switches
    // the path.
    FlushLocked(s);
    OpenLocked(s, path);
}

std::string Prefs::path() {
    Locked guard;
    PrefsState& s = S();
    EnsureOpen(s);
    return s.path;
}

int32_t Prefs::GetInt(std::string_view key, int32_t def) { return Read<int32_t>(key, def); }
float Prefs::GetFloat(std::string_view key, float def) { return Read<float>(key, def); }
std::string Prefs::GetString(std::string_view key, std::string_view def) {
    return Read<std::string>(key, std::string(def));
}

void Prefs::SetInt(std::string_view key, int32_t value) { Write(key, value); }

void Prefs::SetFloat(std::string_view key, float value) {
    // JSON has no form for NaN or infinity, so such values are kept out of the map that Encode
    // writes.
    if (!std::isfinite(value)) {
        Log::Warning("Prefs: refused a float for '" + std::string(key) + "' that is not finite");
        return;
    }
    Write(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

// True for a value of any type, so a typed getter may still return its default for the same key.
bool Prefs::HasKey(std::string_view key) {
    Locked guard;
    PrefsState& s = S();
    EnsureOpen(s);
    return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    Locked guard;
    PrefsState& s = S();
    EnsureOpen(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Prefs::DeleteAll() {
    Locked guard;
    PrefsState& s = S();
    EnsureOpen(s);
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

void Prefs::Save() { Flush(); }

void Prefs::Flush() {
    Locked guard;
    PrefsState& s = S();
    FlushLocked(s);
}

// Does not open the store, so it reports false before first use.
bool Prefs::dirty() {
    Locked guard;
    PrefsState& s = S();
    return s.dirty;
}

// Parses key=value, where the value may start with int:, float: or str:. "volume=float:0.5" stores
// the float 0.5. A false return means nothing was stored. It takes no lock itself because the
// setters do.
bool Prefs::SetFromArgument(std::string_view arg) {
    const size_t eq = arg.find('=');
    // Only the first '=' splits, so "a=b=c" gives key "a" and text "b=c". An empty key is refused.
    if (eq == std::string_view::npos || eq == 0) return false;
    const std::string_view key = arg.substr(0, eq);
    std::string_view value = arg.substr(eq + 1);
    auto parse = [](std::string_view text, auto& out) {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The number must use up the whole text: "int:12x" fails, and so does "int:3000000000",
        // which overflows int32_t.
        return !text.empty() && ec == std::errc() && p == text.data() + text.size();
    };
    if (value.starts_with("int:")) {
        int32_t v = 0;
        if (!parse(value.substr(4), v)) return false;
        SetInt(key, v);
    } else if (value.starts_with("float:")) {
        float v = 0;
        // from_chars accepts "inf" and "nan", so they are caught here; SetFloat would refuse them
        // without telling the caller.
        if (!parse(value.substr(6), v) || !std::isfinite(v)) return false;
        SetFloat(key, v);
    } else {
        // Text without a prefix is a string, so "n=5" stores "5". The str: prefix allows text that
        // looks typed: "n=str:int:5" stores "int:5".
        if (value.starts_with("str:")) value.remove_prefix(4);
        SetString(key, value);
    }
    return true;
}

}  // namespace engine
