// Sequence.h -- timed sequences on C++20 coroutines, owned and resumed by the engine's scheduler.
//
// A sequence runs at once up to its first co_await when started; it resumes after Update and
// before LateUpdate of a later frame. Every wait lasts at least until the next frame.
// It stops when its host object is deactivated or destroyed, when its component is destroyed,
// or through its handle; stopping destroys the frame, so locals (web requests) are released.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"

namespace engine {

class Scheduler;

struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

enum class WaitKind : uint8_t { None, Frame, Scaled, Real, Until, Child };

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        uint64_t id = 0;
        WaitKind wait = WaitKind::None;
        uint64_t suspendFrame = 0;
        double until = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> parent;  // the sequence awaiting this one
        std::coroutine_handle<promise_type> child;   // the sequence this one awaits
        bool stopped = false;

        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(handle_type h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    handle_type release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // Awaiting a sequence from another runs it under the same host until it ends.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(handle_type awaiting);
    void await_resume() const noexcept {}

private:
    handle_type h_;
};

// Awaitables. Each is usable only inside a Sequence.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::handle_type h) const;
    void await_resume() const noexcept {}
};

// Seconds of scaled game time: never resumes while the time scale is 0.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::handle_type h) const;
    void await_resume() const noexcept {}
};

// Seconds of unscaled time.
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::handle_type h) const;
    void await_resume() const noexcept {}
};

// Resumes at the first sequence phase (of a later frame) at which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::handle_type h);
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> p) : WaitUntil([q = std::move(p)] { return !q(); }) {}
};

}  // namespace engine
