// JobQueue.h -- actions queued from any thread, run in order on the main thread next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class JobQueue {
public:
    // Safe from any thread.
    void Post(std::function<void()> job);
    // Main thread, once a frame: runs what was queued before this call, in order. Jobs queued
    // by a running job wait for the next frame.
    void RunPending();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
