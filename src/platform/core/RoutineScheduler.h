#pragma once
// Runs the suspended timed routines of every component once a frame.

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <vector>

namespace td {

class Component;
struct TimeState;

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step now; keeps the routine if it waits. Returns its id (0 if it finished).
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAllOf(const Component& owner);
    // Resumes every routine whose wait is over; routines started during this pass wait for
    // their own condition from the next frame on.
    void ResumeAll();
    size_t RunningCount() const;

  private:
    struct Entry {
        Routine::Handle handle;
        Ref<Component> owner;
        RoutineId id;
        bool stopped;
    };
    // Dates the wait a step ended on from the clocks.
    void Arm(Routine::promise_type& promise) const;
    bool Ready(const Routine::promise_type& promise) const;
    void Remove(Entry& entry);

    const TimeState& time_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
};

}  // namespace td
