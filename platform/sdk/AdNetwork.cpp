// AdNetwork.cpp -- one worker thread raises every event, in due-time order, so handlers of the
// same ad never run concurrently.
#include "platform/sdk/AdNetwork.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PageTimer.h"
#include "platform/core/Settings.h"

namespace engine {

namespace sdkdetail {

// Simulates rewarded and banner ads inside the process: the public calls change shared state and
// post closures, and the single Worker thread runs those closures, which call the owner's
// handlers. Each ad shares its state object with the closures queued for it, so a closure can
// outlive the ad and find it cancelled. What is on screen is held in two singletons, FS() for the
// full-screen ad and BS() for the banner, each with its own mutex. A rewarded ad passes through
// load, show, countdown, reward and close; a banner takes its slot on LoadAd and counts as showing
// once loaded.
struct RewardedState {
    RewardedAd* owner = nullptr;  // valid while !cancelled (cleared under the run lock)
    std::atomic<bool> cancelled{false};
    std::atomic<bool> loading{false};
    std::atomic<bool> loaded{false};
    std::atomic<bool> used{false};
    bool testAd = false;
};

// Shared with queued closures like RewardedState, but with no used flag: a banner can be hidden
// and shown again without another load.
struct BannerState {
    BannerView* owner = nullptr;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> loaded{false};
    std::atomic<bool> shown{false};
    bool testAd = false;
};

}  // namespace sdkdetail

namespace {

using Clock = std::chrono::steady_clock;
using sdkdetail::BannerState;
using sdkdetail::RewardedState;

#if defined(__EMSCRIPTEN__)
// The page has one thread: events run between frames, in due-time order, never inside a frame:
// from the page's timers on the wall clock, or from Advance on the engine's clock (headless).
class Worker {
public:
    void Start() {}
    void Stop() {
        ++generation_;
        tasks_.clear();
    }

    Clock::time_point Now() const { return engineClock_ ? engineNow_ : Clock::now(); }

    void UseEngineClock(bool on) {
        if (engineClock_ == on) return;
        // Due times are kept on the clock they were posted on: re-base what is waiting.
        const Clock::time_point from = on ? Clock::now() : engineNow_, to = on ? engineNow_ : Clock::now();
        std::multimap<Clock::time_point, std::function<void()>> moved;
        for (auto& [due, fn] : tasks_) moved.emplace(to + (due - from), std::move(fn));
        tasks_ = std::move(moved);
        engineClock_ = on;
        if (!on) WakeAt(tasks_.empty() ? Clock::now() : tasks_.begin()->first);
    }

    void Advance(float seconds) {
        if (!engineClock_) return;
        engineNow_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds < 0 ? 0 : seconds));
        RunDue();
    }

    void Post(float delaySeconds, std::function<void()> fn) {
        auto due = Now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<float>(delaySeconds < 0 ? 0 : delaySeconds));
        // On the engine clock, what the game asks between frames is answered at the next advance.
        if (engineClock_ && !running_) due += Clock::duration(1);
        tasks_.emplace(due, std::move(fn));
        if (!engineClock_) WakeAt(due);
    }

    bool onWorker() const { return running_; }
    std::recursive_mutex& runLock() { return run_; }
    int pending() const { return static_cast<int>(tasks_.size()) + (running_ ? 1 : 0); }

private:
    void WakeAt(Clock::time_point due) {
        const float wait = std::chrono::duration<float>(due - Clock::now()).count();
        PostToPage(wait, [this, gen = generation_] {
            if (gen == generation_ && !engineClock_) RunDue();
        });
    }

    void RunDue() {
        if (running_) return;  // a handler's own posts run in this same pass
        const uint64_t gen = generation_;
        while (!tasks_.empty() && tasks_.begin()->first <= Now() && gen == generation_) {
            auto fn = std::move(tasks_.begin()->second);
            tasks_.erase(tasks_.begin());
            running_ = true;
            fn();
            running_ = false;
        }
    }

    std::multimap<Clock::time_point, std::function<void()>> tasks_;
    std::recursive_mutex run_;
    Clock::time_point engineNow_{};
    uint64_t generation_ = 0;
    bool engineClock_ = false;
    bool running_ = false;
};
#else
class Worker {
public:
    ~Worker() { Stop(); }

    void Start() {
        std::lock_guard<std::mutex> l(m_);
        if (thread_.joinable()) return;
        stop_ = false;
        thread_ = std::thread([this] { Loop(); });
        threadId_ = thread_.get_id();
    }

    void Stop() {
        std::thread t;
        {
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
            tasks_.clear();
            t = std::move(thread_);
        }
        cv_.notify_all();
        idle_.notify_all();
        if (t.joinable()) {
            if (t.get_id() == std::this_thread::get_id()) t.detach();
            else t.join();
        }
    }

    // The network's own time: the wall clock, or the engine's simulated seconds (headless runs).
    Clock::time_point Now() {
        std::lock_guard<std::mutex> l(m_);
        return engineClock_ ? engineNow_ : Clock::now();
    }

    void UseEngineClock(bool on) {
        {
            std::lock_guard<std::mutex> l(m_);
            if (engineClock_ == on) return;
            engineClock_ = on;
            // Due times are kept on the clock they were posted on: re-base what is waiting.
            const Clock::time_point from = on ? Clock::now() : engineNow_, to = on ? engineNow_ : Clock::now();
            std::multimap<Clock::time_point, std::function<void()>> moved;
            for (auto& [due, fn] : tasks_) moved.emplace(to + (due - from), std::move(fn));
            tasks_ = std::move(moved);
        }
        cv_.notify_all();
    }

    // Moves the engine clock on and returns once every event due by then has been raised and its
    // handler has finished, so a headless run sees them in the same frame on every replay.
    void Advance(float seconds) {
        Start();
        std::unique_lock<std::mutex> l(m_);
        if (!engineClock_) return;
        engineNow_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds < 0 ? 0 : seconds));
        auto settled = [this] { return stop_ || (running_ == 0 && (tasks_.empty() || tasks_.begin()->first > engineNow_)); };
        // Nothing due and nothing running: the worker would only wake to sleep again, and that
        // wake-up (a system call and a thread switch) cost more than the rest of an idle frame.
        if (settled()) return;
        cv_.notify_all();
        idle_.wait(l, settled);
    }

    void Post(float delaySeconds, std::function<void()> fn) {
        Start();
        auto due = Now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<float>(delaySeconds < 0 ? 0 : delaySeconds));
        {
            std::lock_guard<std::mutex> l(m_);
            // On the engine clock, what the game asks between frames is answered at the next
            // frame's advance, never at a moment the worker happens to pick.
            if (engineClock_ && !onWorker()) due += Clock::duration(1);
            tasks_.emplace(due, std::move(fn));
        }
        cv_.notify_all();
    }

    bool onWorker() const { return std::this_thread::get_id() == threadId_; }
    // Held while a task runs; cancelling from another thread takes it so no handler of the
    // cancelled ad is still running when its owner goes away.
    std::recursive_mutex& runLock() { return run_; }

    int pending() {
        std::lock_guard<std::mutex> l(m_);
        // Counts the running task too. A handler that posts a follow-up does so before running_
        // drops, so a chain of events never shows a false 0 between two links.
        return static_cast<int>(tasks_.size()) + running_;
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> l(m_);
        while (!stop_) {
            if (tasks_.empty()) {
                idle_.notify_all();
                cv_.wait(l);
                continue;
            }
            auto it = tasks_.begin();
            if (engineClock_ && it->first > engineNow_) {
                idle_.notify_all();
                cv_.wait(l);  // until the engine's clock moves on
                continue;
            }
            if (!engineClock_ && it->first > Clock::now()) {
                // A copy: the task (and its key) may be cancelled while the lock is released.
                const Clock::time_point due = it->first;
                cv_.wait_until(l, due);
                continue;
            }
            auto fn = std::move(it->second);
            tasks_.erase(it);
            ++running_;
            l.unlock();
            {
                std::lock_guard<std::recursive_mutex> r(run_);
                fn();
            }
            fn = nullptr;
            l.lock();
            --running_;
        }
        idle_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable idle_;  // nothing due is left to run (engine clock)
    bool engineClock_ = false;
    Clock::time_point engineNow_{};
    std::multimap<Clock::time_point, std::function<void()>> tasks_;
    std::thread thread_;
    std::thread::id threadId_;
    std::recursive_mutex run_;
    bool stop_ = false;
    int running_ = 0;
};
#endif

Worker& W() {
    static Worker w;
    return w;
}

struct Behaviour {
    float fillRate, loadSeconds, countdown, closeEarlySeconds;
    bool failToShow, autoClose, closeEarly;
};

// Nobody can press the close button without a window.
bool Headless() {
    // A live engine decides alone; the environment is looked at only when there is none.
    if (Engine* e = Engine::TryGet()) return e->config().headless;
    const char* v = std::getenv("SDL_VIDEODRIVER");
    if (v && (!std::strcmp(v, "offscreen") || !std::strcmp(v, "dummy"))) return true;
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

// Called on each load and show, so a changed setting applies from the next call and not to events
// already queued.
Behaviour ReadBehaviour() {
    Behaviour b;
    b.fillRate = Settings::GetFloat("ads.fillRate", 1.f);
    b.loadSeconds = Settings::GetFloat("ads.loadSeconds", 1.f);
    b.countdown = Settings::GetFloat("ads.countdownSeconds", 3.f);
    b.failToShow = Settings::GetBool("ads.failToShow", false);
    b.autoClose = Settings::GetBool("ads.autoClose", Headless());
    b.closeEarly = Settings::GetBool("ads.closeEarly", false);
    // With the default countdown of 3 s, this default is 1.5 s.
    b.closeEarlySeconds = Settings::GetFloat("ads.closeEarlySeconds", b.countdown * 0.5f);
    return b;
}

bool Filled(float rate) {
    if (rate >= 1.f) return true;
    if (rate <= 0.f) return false;
    static std::mutex m;
    static std::mt19937 rng{std::random_device{}()};
    // Loads can start on the game's thread or inside a handler on the worker, and the generator is
    // not thread-safe. Rates of 0 and 1 have returned above, so they are certain and not subject
    // to the draw.
    std::lock_guard<std::mutex> l(m);
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng) < rate;
}

// The one full-screen ad on screen.
struct FullScreen {
    std::mutex m;
    // Null when nothing is up. Comparing this pointer with a task's own state tells whether that
    // task's ad is still the one showing.
    std::shared_ptr<RewardedState> ad;
    // Used for the displayed time only; the reward is given by the task that Show posts.
    Clock::time_point countdownEnd;
    bool rewarded = false;
};
FullScreen& FS() {
    static FullScreen f;
    return f;
}

struct BannerSlot {
    std::mutex m;
    std::shared_ptr<BannerState> shown;  // the banner on screen
    // True from ClickBanner until the landing page is dismissed or its banner destroyed.
    bool landing = false;
};
BannerSlot& BS() {
    static BannerSlot b;
    return b;
}

// Runs `fn(owner)` on the worker unless the ad was dropped meanwhile.
void RaiseRewarded(const std::shared_ptr<RewardedState>& s, float delay, std::function<void(RewardedAd&)> fn) {
    W().Post(delay, [s, fn = std::move(fn)] {
        // Loop holds the run lock here, so another thread cannot clear owner between this test and
        // the end of the handler.
        if (!s->cancelled && s->owner) fn(*s->owner);
    });
}

void RaiseBanner(const std::shared_ptr<BannerState>& s, float delay, std::function<void(BannerView&)> fn) {
    W().Post(delay, [s, fn = std::move(fn)] {
        if (!s->cancelled && s->owner) fn(*s->owner);
    });
}

void CloseRewarded(const std::shared_ptr<RewardedState>& s) {
    {
        std::lock_guard<std::mutex> l(FS().m);
        // The player's button, the automatic close and the early close can all get here for one
        // ad. The first empties the slot and the rest return, so OnAdClosed is raised once. The
        // slot is free before the event is posted, so the handler may show another ad at once.
        if (FS().ad != s) return;
        FS().ad.reset();
    }
    RaiseRewarded(s, 0, [](RewardedAd& ad) {
        // The handler is copied before the call because it may destroy the ad, and with it the
        // std::function being executed. The other events do the same.
        if (auto h = ad.OnAdClosed) h(ad);
    });
}

template <class State>
void Cancel(const std::shared_ptr<State>& s) {
    if (!s) return;
    // On the worker the running task already holds the run lock, so the state can be changed
    // directly. Any other thread waits for the current handler, whichever ad it belongs to, and so
    // must not hold a lock that handler may need.
    if (W().onWorker()) {
        s->cancelled = true;
        s->owner = nullptr;
        return;
    }
    std::lock_guard<std::recursive_mutex> r(W().runLock());
    s->cancelled = true;
    s->owner = nullptr;
}

}  // namespace

// ---- AdNetwork

void AdNetwork::Initialize(std::function<void()> done) {
    W().Start();
    // An empty function would throw when the worker called it.
    if (done) W().Post(0, std::move(done));
}

void AdNetwork::Shutdown() {
    // Stopped first, so that no task works on the slots while they are cleared. Posting later
    // starts the worker again.
    W().Stop();
    {
        std::lock_guard<std::mutex> l(FS().m);
        FS().ad.reset();
    }
    std::lock_guard<std::mutex> l(BS().m);
    BS().shown.reset();
    BS().landing = false;
}

std::string AdNetwork::SampleRewardedUnit() {
    return Settings::GetString("ads.sampleRewardedUnit", "sample/rewarded");
}

std::string AdNetwork::SampleBannerUnit() {
    return Settings::GetString("ads.sampleBannerUnit", "sample/banner");
}

bool AdNetwork::fullScreenShowing() {
    std::lock_guard<std::mutex> l(FS().m);
    return FS().ad != nullptr;
}

float AdNetwork::fullScreenCountdown() {
    std::lock_guard<std::mutex> l(FS().m);
    if (!FS().ad) return 0;
    float left = std::chrono::duration<float>(FS().countdownEnd - W().Now()).count();
    return left > 0 ? left : 0;
}

bool AdNetwork::fullScreenIsTestAd() {
    std::lock_guard<std::mutex> l(FS().m);
    return FS().ad && FS().ad->testAd;
}

void AdNetwork::CloseFullScreen() {
    std::shared_ptr<RewardedState> s;
    {
        std::lock_guard<std::mutex> l(FS().m);
        s = FS().ad;
    }
    // Called after the lock is released, because CloseRewarded takes the same non-recursive mutex.
    if (s) CloseRewarded(s);
}

bool AdNetwork::bannerShowing() {
    std::lock_guard<std::mutex> l(BS().m);
    // The loaded test matters because LoadAd puts a banner in the slot before its load has
    // finished.
    return BS().shown && BS().shown->loaded && !BS().shown->cancelled;
}

void AdNetwork::ClickBanner() {
    std::shared_ptr<BannerState> s;
    {
        std::lock_guard<std::mutex> l(BS().m);
        // A second tap while the landing page is open is ignored, so each page raises one opened
        // event.
        if (!BS().shown || !BS().shown->loaded || BS().landing) return;
        BS().landing = true;
        s = BS().shown;
    }
    RaiseBanner(s, 0, [](BannerView& b) {
        if (auto h = b.OnBannerAdOpened) h(b);
    });
}

void AdNetwork::DismissBannerLanding() {
    std::shared_ptr<BannerState> s;
    {
        std::lock_guard<std::mutex> l(BS().m);
        if (!BS().landing) return;
        BS().landing = false;
        s = BS().shown;
    }
    // Hide empties the slot but leaves the landing page open, so there may be no banner left to
    // notify.
    if (s)
        RaiseBanner(s, 0, [](BannerView& b) {
            if (auto h = b.OnBannerAdClosed) h(b);
        });
}

bool AdNetwork::bannerLandingOpen() {
    std::lock_guard<std::mutex> l(BS().m);
    return BS().landing;
}

int AdNetwork::pendingEvents() { return W().pending(); }

void AdNetwork::UseEngineClock(bool on) { W().UseEngineClock(on); }

void AdNetwork::AdvanceClock(float seconds) { W().Advance(seconds); }

// ---- RewardedAd

RewardedAd::RewardedAd(std::string adUnitId) : unit_(std::move(adUnitId)), state_(std::make_shared<RewardedState>()) {
    // A raw pointer works because the ad cannot be copied and the destructor clears it through
    // Cancel.
    state_->owner = this;
    state_->testAd = unit_ == AdNetwork::SampleRewardedUnit();
    W().Start();
}

RewardedAd::~RewardedAd() { Destroy(); }

void RewardedAd::Destroy() {
    Cancel(state_);
    std::lock_guard<std::mutex> l(FS().m);
    if (FS().ad == state_) FS().ad.reset();
}

bool RewardedAd::isTestAd() const { return state_->testAd; }

bool RewardedAd::IsLoaded() const { return state_->loaded && !state_->used; }

void RewardedAd::LoadAd(const AdRequest&) {
    auto s = state_;
    if (s->loading || (s->loaded && !s->used)) {
        Log::Warning("ads: a rewarded ad is already loading or loaded for this object");
        return;
    }
    s->loading = true;
    Behaviour b = ReadBehaviour();
    if (unit_.empty()) {
        // Even this immediate failure goes through the worker, so LoadAd never calls a handler
        // itself.
        RaiseRewarded(s, 0, [s](RewardedAd& ad) {
            s->loading = false;
            if (auto h = ad.OnAdFailedToLoad) h(ad, {kAdErrorInvalidRequest, "Invalid request: empty ad unit"});
        });
        return;
    }
    bool fill = Filled(b.fillRate);
    RaiseRewarded(s, b.loadSeconds, [s, fill](RewardedAd& ad) {
        // Cleared before the handler runs, so that OnAdFailedToLoad can call LoadAd again to
        // retry.
        s->loading = false;
        if (!fill) {
            if (auto h = ad.OnAdFailedToLoad) h(ad, {kAdErrorNoFill, "No fill"});
            return;
        }
        s->loaded = true;
        if (auto h = ad.OnAdLoaded) h(ad);
    });
}

void RewardedAd::Show() {
    auto s = state_;
    auto fail = [s](int code, const char* msg) {
        RaiseRewarded(s, 0, [code, msg](RewardedAd& ad) {
            if (auto h = ad.OnAdFailedToShow) h(ad, {code, msg});
        });
    };
    if (!IsLoaded()) return fail(kAdErrorNotReady, "The ad is not ready to be shown");
    Behaviour b = ReadBehaviour();
    s->used = true;  // a rewarded ad shows once, whatever happens next
    if (b.failToShow) return fail(kAdErrorShowFailed, "The ad failed to show");
    {
        std::lock_guard<std::mutex> l(FS().m);
        if (FS().ad) return fail(kAdErrorFullScreenBusy, "Another full-screen ad is showing");
        FS().ad = s;
        FS().rewarded = false;
        FS().countdownEnd = W().Now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(b.countdown));
    }
    RaiseRewarded(s, 0, [](RewardedAd& ad) {
        if (auto h = ad.OnAdOpening) h(ad);
    });
    // The reward comes with the end of the countdown, if the ad is still up then.
    W().Post(b.countdown, [s, autoClose = b.autoClose && !b.closeEarly] {
        {
            std::lock_guard<std::mutex> l(FS().m);
            if (FS().ad != s || FS().rewarded) return;
            FS().rewarded = true;
        }
        if (!s->cancelled && s->owner)
            if (auto h = s->owner->OnUserEarnedReward) h(*s->owner, AdReward{});
        if (autoClose) CloseRewarded(s);
    });
    if (b.closeEarly) W().Post(b.closeEarlySeconds < b.countdown ? b.closeEarlySeconds : b.countdown * 0.5f, [s] { CloseRewarded(s); });
}

// ---- BannerView

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : unit_(std::move(adUnitId)), size_(size), position_(position), state_(std::make_shared<BannerState>()) {
    state_->owner = this;
    state_->testAd = unit_ == AdNetwork::SampleBannerUnit();
    W().Start();
}

BannerView::~BannerView() { Destroy(); }

bool BannerView::isTestAd() const { return state_->testAd; }
bool BannerView::IsLoaded() const { return state_->loaded; }

void BannerView::LoadAd(const AdRequest&) {
    auto s = state_;
    // A destroyed banner has no owner, so none of its events could be delivered.
    if (s->cancelled) {
        Log::Warning("ads: LoadAd on a destroyed banner");
        return;
    }
    Behaviour b = ReadBehaviour();
    float rate = Settings::GetFloat("ads.bannerFillRate", b.fillRate);
    bool fill = !unit_.empty() && Filled(rate);
    bool bad = unit_.empty();
    {
        // A banner is shown by default once it loads, as vendor banners are.
        std::lock_guard<std::mutex> l(BS().m);
        // There is one slot, so the latest banner to load replaces the previous one without an
        // event.
        BS().shown = s;
        s->shown = true;
    }
    RaiseBanner(s, bad ? 0 : b.loadSeconds, [s, fill, bad](BannerView& v) {
        if (!fill) {
            // A failed reload also takes down a banner that was showing, since bannerShowing()
            // requires this flag.
            s->loaded = false;
            if (auto h = v.OnBannerAdLoadFailed)
                h(v, bad ? AdError{kAdErrorInvalidRequest, "Invalid request: empty ad unit"}
                                              : AdError{kAdErrorNoFill, "No fill"});
            return;
        }
        s->loaded = true;
        if (auto h = v.OnBannerAdLoaded) h(v);
    });
}

void BannerView::Show() {
    std::lock_guard<std::mutex> l(BS().m);
    // Tested under BS().m. Destroy sets cancelled before it takes that mutex, so either this test
    // sees it or Destroy removes the banner afterwards.
    if (state_->cancelled) return;
    BS().shown = state_;
    state_->shown = true;
}

void BannerView::Hide() {
    std::lock_guard<std::mutex> l(BS().m);
    state_->shown = false;
    // Another banner may hold the slot by now and must stay. The loaded flag is kept, so Show can
    // bring this one back.
    if (BS().shown == state_) BS().shown.reset();
}

// Can be called repeatedly, as the destructor calls it again. An open landing page goes with the
// banner, and no closed event follows.
void BannerView::Destroy() {
    Cancel(state_);
    std::lock_guard<std::mutex> l(BS().m);
    if (BS().shown == state_) {
        BS().shown.reset();
        BS().landing = false;
    }
}

}  // namespace engine
