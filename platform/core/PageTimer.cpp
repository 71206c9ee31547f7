// PageTimer.cpp -- emscripten_async_call with an owned std::function.
#include "platform/core/PageTimer.h"

#include <cmath>
#include <memory>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)
namespace {
// Takes back the closure PostToPage released, so it is freed after its one call, even if that call
// throws.
void RunOwned(void* p) {
    std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(p));
    (*fn)();
}
}  // namespace

void PostToPage(float seconds, std::function<void()> fn) {
    // Rounded up, so 0.0004 s waits 1 ms, not 0. Negative, NaN and infinite delays become 0.
    const int ms = std::isfinite(seconds) && seconds > 0 ? static_cast<int>(std::ceil(seconds * 1000.0f)) : 0;
    emscripten_async_call(&RunOwned, new std::function<void()>(std::move(fn)), ms);
}
#endif

}  // namespace engine
