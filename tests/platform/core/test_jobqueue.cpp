// Main-thread job queue fed by several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/JobQueue.h"

using namespace engine;

// Posts jobs to a queue from worker threads and from running jobs, then runs them on the caller's
// thread, checking thread, order and the number left. Both tests collect results in locals that
// the jobs capture by reference, so the queue must be drained while those locals still exist.
TEST(JobQueue, jobs_from_many_threads_all_run_on_the_caller_in_each_threads_order) {
    JobQueue q;
    constexpr int kThreads = 6, kJobs = 2000;
    std::vector<std::vector<int>> ran(kThreads);  // touched only by the draining thread
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> wrongThread{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kJobs; ++i)
                q.Post([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++wrongThread;
                    ran[t].push_back(i);
                });
            ++finished;
        });
    }
    while (finished < kThreads) q.RunPending();  // drain while producers still post
    for (auto& p : producers) p.join();
    // A producer may post its last jobs after the loop's final RunPending and raise finished
    // before the loop condition is read again. This call, made after the joins, runs what such a
    // gap leaves behind.
    q.RunPending();

    EXPECT_EQ(wrongThread, 0);
    EXPECT_EQ(q.pending(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(ran[t].size(), static_cast<size_t>(kJobs));
        for (int i = 0; i < kJobs; ++i) ASSERT_EQ(ran[t][i], i) << "thread " << t;
    }
}

TEST(JobQueue, a_job_queued_by_a_running_job_waits_for_the_next_call) {
    JobQueue q;
    std::vector<std::string> log;
    q.Post([&] {
        log.push_back("first");
        q.Post([&] { log.push_back("posted by first"); });
    });
    q.Post([&] { log.push_back("second"); });
    q.RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The nested job was posted while the first call was running, so it alone is left.
    EXPECT_EQ(q.pending(), 1u);
    q.RunPending();
    EXPECT_EQ(log.back(), "posted by first");
    q.RunPending();
    EXPECT_EQ(log.size(), 3u);
}
