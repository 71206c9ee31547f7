// JobQueue.cpp -- main-thread job queue fed from any thread.
#include "platform/core/JobQueue.h"

namespace engine {

void JobQueue::Post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
}

void JobQueue::RunPending() {
    // A local batch: a job that throws or runs the queue itself cannot replay or lose others.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& j : batch)
        if (j) j();
}

size_t JobQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

}  // namespace engine
