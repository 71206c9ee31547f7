// FuzzUtil.h -- shared set-up of the fuzz targets: a quiet log and a private temp folder.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace fuzz {

// Warnings are the expected answer to most inputs; writing them would be most of the time spent.
inline void QuietLog() {
    engine::Log::SetStderr(false);
    engine::Log::SetLevel(engine::LogLevel::Error);
}

// A folder of this process, removed at exit.
inline const std::filesystem::path& TempFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() : path(std::filesystem::temp_directory_path() / ("captive_fuzz_" + std::to_string(::getpid()))) {
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder f;
    return f.path;
}

inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = (TempFolder() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz
