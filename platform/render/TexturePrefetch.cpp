// TexturePrefetch.cpp -- a small pool of workers making procedural textures in request order.
#include "platform/render/TexturePrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <set>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/core/App.h"
#include "platform/render/MipChain.h"

namespace engine {

namespace {

using Key = std::tuple<std::string, int, int>;

struct Job {
    Key key;
    enum State { Queued, Running, Done } state = Queued;
    bool ok = false;
    std::vector<TextureImage> levels;
};

// One texture at full size and its levels; `threads` rows bands for the full size.
bool Make(const Key& key, int threads, std::vector<TextureImage>& levels) {
    levels.clear();
    levels.emplace_back();
    const bool ok = ProceduralTexture::Generate(std::get<0>(key), std::get<1>(key), std::get<2>(key), levels[0], threads);
    std::vector<TextureImage> mips = BuildMipChain(levels[0]);
    for (auto& m : mips) levels.push_back(std::move(m));
    return ok;
}

}  // namespace

struct TexturePrefetch::Impl {
    mutable std::mutex mutex;
    std::condition_variable done, work;
    std::map<Key, std::shared_ptr<Job>> jobs;  // queued, running or done; removed when taken
    std::set<Key> taken;  // the renderer keeps these: asking for them again makes nothing
    std::deque<std::shared_ptr<Job>> queue;
    std::vector<std::thread> workers;
    bool stopping = false;

    // One core stays with the thread that asked: it has the rest of the frame to prepare.
    static size_t WorkerCount() { return static_cast<size_t>(std::clamp(App::processorCount() - 1, 1, 3)); }

    // Workers stay for the renderer's life, asleep while nothing is queued.
    void Work() {
        std::unique_lock<std::mutex> l(mutex);
        for (;;) {
            work.wait(l, [&] { return stopping || !queue.empty(); });
            if (stopping) return;
            std::shared_ptr<Job> job = std::move(queue.front());
            queue.pop_front();
            job->state = Job::Running;
            l.unlock();
            // Textures run side by side here, so each is made on this thread alone.
            std::vector<TextureImage> levels;
            const bool ok = Make(job->key, 1, levels);
            l.lock();
            job->levels = std::move(levels);
            job->ok = ok;
            job->state = Job::Done;
            done.notify_all();
        }
    }
};

TexturePrefetch::TexturePrefetch() : impl_(std::make_unique<Impl>()) {}

TexturePrefetch::~TexturePrefetch() {
    {
        std::lock_guard<std::mutex> l(impl_->mutex);
        impl_->stopping = true;
        impl_->queue.clear();
    }
    impl_->work.notify_all();
    for (auto& w : impl_->workers) w.join();
}

void TexturePrefetch::Request(const std::string& kind, int pack, int size) {
#if defined(__EMSCRIPTEN__)
    (void)kind, (void)pack, (void)size;
#else
    if (!ProceduralTexture::IsKind(kind)) return;
    Impl& d = *impl_;
    std::lock_guard<std::mutex> l(d.mutex);
    Key key{kind, pack, size};
    if (d.jobs.count(key) || d.taken.count(key)) return;
    auto job = std::make_shared<Job>();
    job->key = key;
    d.jobs.emplace(key, job);
    d.queue.push_back(job);
    if (d.workers.size() < Impl::WorkerCount()) d.workers.emplace_back([&d] { d.Work(); });
    d.work.notify_one();
#endif
}

bool TexturePrefetch::Take(const std::string& kind, int pack, int size, std::vector<TextureImage>& levels) {
    Impl& d = *impl_;
    const Key key{kind, pack, size};
    std::unique_lock<std::mutex> l(d.mutex);
    d.taken.insert(key);
    auto it = d.jobs.find(key);
    if (it != d.jobs.end()) {
        std::shared_ptr<Job> job = it->second;
        d.jobs.erase(it);
        if (job->state == Job::Queued) {
            // Not started: made here at once rather than after the textures queued ahead of it.
            std::erase(d.queue, job);
        } else {
            d.done.wait(l, [&] { return job->state == Job::Done; });
            levels = std::move(job->levels);
            return job->ok;
        }
    }
    l.unlock();
    return Make(key, 0, levels);
}

size_t TexturePrefetch::pending() const {
    std::lock_guard<std::mutex> l(impl_->mutex);
    return impl_->jobs.size();
}

}  // namespace engine
