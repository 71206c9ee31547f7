// DataLimits.h -- the bounds every data loader enforces, as settings under "limits", and the
// check that keeps a name taken from data inside its folder.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/Json.h"

namespace engine {

struct DataLimits {
    size_t maxFileBytes = JsonLimits::kDefaultMaxBytes;  // limits.maxFileBytes: the largest data file read
    int maxDepth = JsonLimits::kDefaultMaxDepth;         // limits.maxDepth: the deepest nesting, JSON and objects
    size_t maxSceneObjects = 100000;                     // limits.maxSceneObjects: objects plus components of a load
    float worldExtent = 20000;                           // limits.worldExtent: metres from the origin navigation covers
    size_t maxErrors = 50;                               // errors listed for one load before the rest are counted

    JsonLimits json() const { return {maxFileBytes, maxDepth}; }
    // The settings' values, each checked against a sane range (outside it: a warning and the default).
    static DataLimits Current();
};

// A name from data that becomes part of a path (template, clip, controller): relative, no
// "." or ".." segment, no backslash or control character, so it stays inside its folder.
bool IsSafeDataName(std::string_view name);

}  // namespace engine
