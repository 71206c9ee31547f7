// ServicesTestUtil.h -- temp folders, file helpers and log capture for the services tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace testing_core {

// Gives tests a scratch folder, whole-file reading and writing, and a capture of log lines above
// Info. The folder and the capture last as long as their objects, so declaring one in a test also
// arranges its cleanup.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "captive-test-XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so it needs a writable string.
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // With an error code a failed removal is ignored instead of throwing from a destructor.
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Collects warning and error lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    // The listener holds this pointer, so the object must stay where it was built until the
    // destructor removes it.
    LogCapture()
        : id(engine::Log::AddListener([this](engine::LogLevel level, const std::string& msg) {
              if (level != engine::LogLevel::Info) lines.push_back(msg);
          })) {}
    ~LogCapture() { engine::Log::RemoveListener(id); }
    bool Contains(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace testing_core
