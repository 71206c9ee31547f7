// DataLimits.cpp -- limits read from the settings, and the data-name check.
#include "platform/core/DataLimits.h"

#include "platform/core/Settings.h"

namespace engine {

// Each setting is read with the struct's own default as its fallback. No setting is read for
// maxErrors, so it keeps the default of 50.
DataLimits DataLimits::Current() {
    DataLimits d;
    d.maxFileBytes = static_cast<size_t>(Settings::GetInt("limits.maxFileBytes", static_cast<int>(d.maxFileBytes),
                                                          1024, 1 << 30));
    d.maxDepth = Settings::GetInt("limits.maxDepth", d.maxDepth, 8, 1000);
    d.maxSceneObjects = static_cast<size_t>(
        Settings::GetInt("limits.maxSceneObjects", static_cast<int>(d.maxSceneObjects), 16, 10000000));
    d.worldExtent = Settings::GetFloat("limits.worldExtent", d.worldExtent, 10.f, 1e6f);
    return d;
}

bool IsSafeDataName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '/') return false;
    // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative, and so below 0x20, where
    // char is signed.
    for (char ch : name)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == '\\' || ch == 0x7f) return false;
    size_t start = 0;
    // The test is <= so that a trailing slash gives one last, empty segment: "a/b/" reaches start
    // 4, its length, and is refused, while "a/b" ends at the break.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view seg = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace engine
