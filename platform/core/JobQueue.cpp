// JobQueue.cpp -- main-thread job queue fed from any thread.
#include "platform/core/JobQueue.h"

namespace engine {

void JobQueue::Post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
}

void JobQueue::RunPending() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.swap(queue_);
    }
    for (auto& j : running_)
        if (j) j();
    running_.clear();
}

size_t JobQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

}  // namespace engine
