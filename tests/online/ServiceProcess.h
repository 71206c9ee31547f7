// ServiceProcess.h -- the makers' service (server/) in a child process on a loopback port, for
// tests of the game against the real thing; stopped when the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace onlinetest {

inline std::string NodePath() { return CAPTIVE_NODE; }
inline std::string ServerDir() { return std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../server"; }

// Runs `node` with `args` and extra environment; its stdout is read through `out`.
inline pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env, int& out) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        if (!env.count(s.substr(0, s.find('=')))) envStrings.push_back(s);
    }
    for (auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, argv;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> full = {NodePath()};
    full.insert(full.end(), args.begin(), args.end());
    for (auto& s : full) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out = fds[0];
    return pid;
}

// Reads until `done` holds for what was read, the pipe closes, or `seconds` pass.
template <class Done> std::string ReadUntil(int fd, double seconds, Done done) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done(text) && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

class ServiceProcess {
public:
    // Starts the service with these settings (PORT=0 picks a free port); ok() tells whether it listens.
    explicit ServiceProcess(std::map<std::string, std::string> env) {
        env.emplace("PORT", "0");
        env.emplace("LOG_LEVEL", "warn");
        // Without a folder of its own, services started by tests running side by side would
        // share the default one and its database ("database is locked").
        if (!env.count("DATA_DIR")) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "captive-service-XXXXXX").string();
            if (mkdtemp(tmpl.data())) ownDataDir_ = tmpl;
            env.emplace("DATA_DIR", ownDataDir_);
        }
        pid_ = Spawn({ServerDir() + "/src/main.js"}, env, out_);
        if (pid_ < 0) return;
        static const std::regex listening(R"re("msg":"listening".*?"port":(\d+))re");
        std::smatch m;
        log_ = ReadUntil(out_, 15, [&](const std::string& t) { return std::regex_search(t, m, listening); });
        if (std::regex_search(log_, m, listening)) port_ = std::stoi(m[1]);
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        std::error_code ec;
        if (!ownDataDir_.empty()) std::filesystem::remove_all(ownDataDir_, ec);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    // SIGSTOP freezes it (a network gone quiet), SIGCONT resumes it.
    void Signal(int sig) { if (pid_ > 0) kill(pid_, sig); }
    // Ends it at once, as a crash would.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& startLog() const { return log_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string log_;
    std::string ownDataDir_;
};

// The messages the service stored under `dataDir`, read with its own store: JSON lines.
inline std::vector<std::string> StoredFeedback(const std::string& dataDir) {
    int out = -1;
    const std::string script =
        "import('" + ServerDir() + "/src/feedbackStore.js').then(({FeedbackStore}) => {"
        "const s = new FeedbackStore(process.argv[1]);"
        "for (const r of s.all()) console.log(JSON.stringify(r.message)); s.close(); })";
    pid_t pid = Spawn({"--input-type=module", "-e", script, dataDir}, {}, out);
    std::string text = ReadUntil(out, 15, [](const std::string&) { return false; });
    close(out);
    if (pid > 0) waitpid(pid, nullptr, 0);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) lines.push_back(text.substr(start, nl - start));
    return lines;
}

}  // namespace onlinetest
