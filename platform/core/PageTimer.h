// PageTimer.h -- a delayed call on the page's event loop, between frames, for the web build's
// stand-ins of worker threads (the browser allows none without cross-origin isolation).
#pragma once

#include <functional>

namespace engine {

// Runs `fn` on the main thread after `seconds` (at the earliest after the current frame). Only
// in the web build; the desktop build keeps its threads.
void PostToPage(float seconds, std::function<void()> fn);

}  // namespace engine
