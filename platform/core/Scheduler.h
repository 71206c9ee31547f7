// Scheduler.h -- owns every running sequence's coroutine frame and resumes them each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Sequence.h"

namespace engine {

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Takes the frame, binds it to its host and owner, and runs it to its first await.
    SequenceHandle Start(Sequence seq, Handle hostObject, Handle ownerComponent);
    // Runs `child` under the same host as `parent`; true if it suspended (parent must wait).
    bool StartChild(Sequence::handle_type child, Sequence::handle_type parent);

    void Stop(SequenceHandle h);
    void StopAllOfHost(Handle hostObject);
    void StopAllOfOwner(Handle ownerComponent);
    void StopAll();
    bool IsRunning(SequenceHandle h) const;

    // The sequence phase: resumes every sequence whose wait is over, in start order.
    // Waits are measured against engine::Time and always last into a later frame.
    void Tick();
    size_t count() const;

private:
    struct Entry {
        Sequence::handle_type h;
        uint64_t id;
        Handle host, owner;
        bool dead = false;
    };
    Entry* Find(uint64_t id);
    void Kill(Entry& e);
    void Resume(Entry& e);
    bool Ready(const Sequence::promise_type& p) const;
    void Sweep();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;  // > 0 while a frame runs: destruction then waits for Sweep
    bool needSweep_ = false;
};

}  // namespace engine
