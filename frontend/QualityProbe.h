// QualityProbe.h -- the first launch's quality level: the menu's first frames are timed at
// "Medium" and the level that should hold 60 frames a second in the compound is stored under
// "Quality" before the menu reads it. Only when nothing is stored: a player's choice is never replaced.
#pragma once

#include <functional>

#include "platform/core/Sequence.h"

namespace captive {

class QualityProbe {
public:
    // Frames left to settle (shaders compiled, textures uploaded) and frames timed.
    static constexpr int kSettleFrames = 8, kTimedFrames = 24;
    // The level the frames are timed at.
    static constexpr int kProbeLevel = 2;

    // Whether this start should measure: no "Quality" stored and a real renderer to time
    // (headless runs keep the stored default). `timeHeadless` lets a test time the fixed frames.
    static bool Wanted();
    static inline bool timeHeadless = false;

    // The level for a menu frame of `menuMs` at kProbeLevel: the highest whose compound frame,
    // scaled from it, fits in a 60 Hz frame with a margin; 0 when none does.
    static int PickLevel(double menuMs);

    // Times the frames (vsync and the frame cap off meanwhile, put back after), stores the
    // picked level under "Quality" and calls `done` with it. A member, not static: clang 14's
    // sanitizer build cannot emit a free coroutine here ("difference across sections").
    engine::Sequence Run(std::function<void(int)> done) const;
};

}  // namespace captive
