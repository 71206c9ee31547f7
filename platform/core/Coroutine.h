// Coroutine.h -- C++20 coroutines for both builds. g++ 12 and Debian's clang have <coroutine>;
// Emscripten 3.1.6's libc++ 14 has only <experimental/coroutine>, whose names are brought into
// std here so the engine spells them one way.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
