// DebugDraw.h -- lines and boxes any backend queues for the debug overlay; the renderer draws them.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace engine {

class DebugDraw {
public:
    struct Line {
        Vec3 a, b;
        Color color;
    };
    static bool enabled() { return enabled_; }
    static void SetEnabled(bool on) { enabled_ = on; }
    // Producers call these every frame while enabled; the renderer draws and clears them.
    static void AddLine(Vec3 a, Vec3 b, Color c) {
        if (enabled_) lines_.push_back({a, b, c});
    }
    static void AddBox(const Mat4& localToWorld, Vec3 center, Vec3 size, Color c);
    static void AddSphere(Vec3 center, float radius, Color c);
    static const std::vector<Line>& lines() { return lines_; }
    static void Clear() { lines_.clear(); }

private:
    static inline bool enabled_ = false;
    static inline std::vector<Line> lines_;
};

}  // namespace engine
