// Sequence.cpp -- the scheduler that owns coroutine frames, and the awaitables' suspension rules.
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

// Runs timed sequences as coroutines, each held in an entry with its host and owner, while the
// promise records what it waits for. Start and StartChild run a frame to its first suspension,
// Tick later resumes the entries that Ready accepts, and Resume passes control from a finished
// child up to its waiting parent. Stopping only marks entries dead; Sweep destroys the frames
// later, since a running frame must not be destroyed. An exception that escapes a sequence is
// logged here and then counts as a normal end, so a waiting parent goes on.
void Sequence::promise_type::unhandled_exception() {
    Log::Error("A timed sequence threw an exception; it has been ended.");
}

bool Sequence::await_suspend(handle_type awaiting) {
    Scheduler* s = awaiting.promise().scheduler;
    assert(s && "co_await on a sequence outside a running sequence");
    // release() hands the frame over, so the awaited temporary no longer destroys it. Returning
    // false lets the awaiting sequence continue at once.
    return s->StartChild(release(), awaiting);
}

static void SuspendFor(Sequence::handle_type h, WaitKind kind) {
    auto& p = h.promise();
    p.wait = kind;
    // Ready compares this with the current frame, so even a wait of 0 seconds lasts into a later
    // frame.
    p.suspendFrame = Time::frameCount();
}

void NextFrame::await_suspend(Sequence::handle_type h) const { SuspendFor(h, WaitKind::Frame); }

void WaitSeconds::await_suspend(Sequence::handle_type h) const {
    SuspendFor(h, WaitKind::Scaled);
    h.promise().until = Time::time() + static_cast<double>(seconds);
}

void WaitRealSeconds::await_suspend(Sequence::handle_type h) const {
    SuspendFor(h, WaitKind::Real);
    h.promise().until = Time::unscaledTime() + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(Sequence::handle_type h) {
    SuspendFor(h, WaitKind::Until);
    h.promise().predicate = std::move(predicate);
}

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
}

Scheduler::Entry* Scheduler::Find(uint64_t id) {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

SequenceHandle Scheduler::Start(Sequence seq, Handle host, Handle owner) {
    auto h = seq.release();
    if (!h) return {};
    uint64_t id = nextId_++;
    h.promise().scheduler = this;
    h.promise().id = id;
    entries_.push_back({h, id, host, owner});
    // The new sequence may finish and be swept in here, so the entry is not touched again and the
    // local id is returned.
    Resume(entries_.back());
    return {id};
}

bool Scheduler::StartChild(Sequence::handle_type child, Sequence::handle_type parent) {
    if (!child) return false;
    Entry* pe = Find(parent.promise().id);
    // The child takes the same host and owner, so StopAllOfHost and StopAllOfOwner reach both.
    Handle host = pe ? pe->host : Handle{}, owner = pe ? pe->owner : Handle{};
    uint64_t id = nextId_++;
    child.promise().scheduler = this;
    child.promise().id = id;
    child.promise().parent = parent;
    entries_.push_back({child, id, host, owner});
    ++depth_;
    child.resume();
    --depth_;
    if (child.done()) {
        if (Entry* ce = Find(id)) ce->dead = true;
        needSweep_ = true;
        return false;  // finished inline: the parent goes on without suspending
    }
    if (child.promise().stopped) {
        // Stopped during its first run: the parent resumes next frame.
        SuspendFor(parent, WaitKind::Frame);
        return true;
    }
    // Linked only once the child has really suspended. Ready never wakes a Child wait; Resume or
    // Kill does it through this link.
    parent.promise().child = child;
    parent.promise().wait = WaitKind::Child;
    return true;
}

void Scheduler::Resume(Entry& entry) {
    // Copied first: the resumed code may start sequences, and growth of entries_ would leave the
    // reference dangling.
    auto h = entry.h;
    uint64_t id = entry.id;
    ++depth_;
    h.promise().wait = WaitKind::None;
    h.resume();
    // A finished child hands control straight back to the sequence awaiting it.
    while (h.done()) {
        if (Entry* e = Find(id)) e->dead = true;
        needSweep_ = true;
        auto parent = h.promise().parent;
        // With A awaiting B awaiting C, the end of C resumes B and, if B then ends, A too, all in
        // one call. A stopped parent is left alone.
        if (!parent || parent.promise().stopped || parent.promise().child != h) break;
        parent.promise().child = {};
        parent.promise().wait = WaitKind::None;
        h = parent;
        id = parent.promise().id;
        h.resume();
    }
    --depth_;
    if (depth_ == 0 && needSweep_) Sweep();
}

bool Scheduler::Ready(const Sequence::promise_type& p) const {
    uint64_t frame = Time::frameCount();
    if (p.stopped) return false;
    switch (p.wait) {
        case WaitKind::None: return false;
        case WaitKind::Frame: return frame > p.suspendFrame;
        // The 1e-9 slack absorbs rounding: ten additions of 0.1 give 0.9999999999999999, which
        // should pass for 1.0.
        case WaitKind::Scaled: return frame > p.suspendFrame && Time::time() >= p.until - 1e-9;
        case WaitKind::Real: return frame > p.suspendFrame && Time::unscaledTime() >= p.until - 1e-9;
        case WaitKind::Until: return frame > p.suspendFrame && (!p.predicate || p.predicate());
        case WaitKind::Child: return false;
    }
    return false;
}

void Scheduler::Tick() {
    ++depth_;
    const size_t n = entries_.size();  // sequences started during this phase wait for a later frame
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || !e.h || e.h.done()) continue;
        if (!Ready(e.h.promise())) continue;
        // Indexed anew because a predicate called by Ready may start a sequence and move the
        // entries. Indexes stay valid, as depth_ above 0 defers sweeps.
        Resume(entries_[i]);
    }
    --depth_;
    if (needSweep_) Sweep();
}

void Scheduler::Kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    needSweep_ = true;
    auto& p = e.h.promise();
    // Set before the child is killed, so the child's own Kill sees a stopped parent and does not
    // schedule it again.
    p.stopped = true;
    if (p.child) {
        if (Entry* c = Find(p.child.promise().id)) Kill(*c);
    }
    if (p.parent && !p.parent.promise().stopped && p.parent.promise().child == e.h) {
        // The awaiting sequence goes on next frame, as if its child had ended.
        p.parent.promise().child = {};
        SuspendFor(p.parent, WaitKind::Frame);
    }
}

void Scheduler::Stop(SequenceHandle h) {
    if (Entry* e = Find(h.id)) Kill(*e);
    if (depth_ == 0 && needSweep_) Sweep();
}

void Scheduler::StopAllOfHost(Handle host) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].host == host) Kill(entries_[i]);
    if (depth_ == 0 && needSweep_) Sweep();
}

void Scheduler::StopAllOfOwner(Handle owner) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner == owner) Kill(entries_[i]);
    if (depth_ == 0 && needSweep_) Sweep();
}

void Scheduler::StopAll() {
    for (size_t i = 0; i < entries_.size(); ++i) Kill(entries_[i]);
    if (depth_ == 0 && needSweep_) Sweep();
}

bool Scheduler::IsRunning(SequenceHandle h) const {
    for (auto& e : entries_)
        if (e.id == h.id) return !e.dead && !e.h.done();
    return false;
}

size_t Scheduler::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return !e.dead && !e.h.done(); }));
}

void Scheduler::Sweep() {
    needSweep_ = false;
    // Destroying a frame may destroy objects whose OnDestroy stops sequences: collect first.
    std::vector<Sequence::handle_type> doomed;
    // remove_if keeps the survivors in order, which Tick needs to resume in start order.
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](Entry& e) {
        if (e.dead || e.h.done()) {
            doomed.push_back(e.h);
            return true;
        }
        return false;
    });
    entries_.erase(it, entries_.end());
    // Raised so that a Stop called from a destructor only marks its entry, which then goes in a
    // later sweep.
    ++depth_;
    for (auto h : doomed) h.destroy();
    --depth_;
}

}  // namespace engine
