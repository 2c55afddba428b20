#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace td {
namespace {
// Time comparisons forgive rounding of the accumulated frame times.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (Entry& entry : entries_) {
        if (entry.handle) entry.handle.destroy();
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    const RoutineId id = nextId_++;
    handle.resume();
    // The first step may have finished the routine or deactivated its owner.
    if (handle.done() || !owner.entity().activeInHierarchy()) {
        handle.destroy();
        return 0;
    }
    Arm(handle.promise());
    entries_.push_back({handle, &owner, id, false});
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& entry : entries_) {
        if (entry.id == id) entry.stopped = true;
    }
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (Entry& entry : entries_) {
        if (entry.owner.Get() == &owner) entry.stopped = true;
    }
}

void RoutineScheduler::Arm(Routine::promise_type& promise) const {
    // A step runs inside one frame, so the clocks read now are the ones of the step's await.
    switch (promise.wait) {
        case WaitKind::None:
            return;
        case WaitKind::NextFrame:
        case WaitKind::Until:
            promise.suspendedOnFrame = time_.frameCount;
            return;
        case WaitKind::GameTime:
            promise.deadline = time_.time + promise.waitSeconds;
            return;
        case WaitKind::RealTime:
            promise.deadline = time_.realtime + promise.waitSeconds;
            return;
        case WaitKind::GameTimeOrUntil:
            promise.deadline = time_.time + promise.waitSeconds;
            promise.suspendedOnFrame = time_.frameCount;
            return;
    }
}

bool RoutineScheduler::Ready(const Routine::promise_type& promise) const {
    switch (promise.wait) {
        case WaitKind::None:
            return true;
        case WaitKind::NextFrame:
            return time_.frameCount > promise.suspendedOnFrame;
        case WaitKind::GameTime:
            return time_.time + kTimeEpsilon >= promise.deadline;
        case WaitKind::RealTime:
            return time_.realtime + kTimeEpsilon >= promise.deadline;
        case WaitKind::Until:
            return time_.frameCount > promise.suspendedOnFrame && promise.condition();
        case WaitKind::GameTimeOrUntil:
            return time_.time + kTimeEpsilon >= promise.deadline ||
                   (time_.frameCount > promise.suspendedOnFrame && promise.condition());
    }
    return true;
}

void RoutineScheduler::ResumeAll() {
    // Routines started during this pass are appended and wait for the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // Copy what is needed: resuming may append to entries_ and move it.
        Routine::Handle handle = entries_[i].handle;
        if (entries_[i].stopped || !entries_[i].owner) {
            entries_[i].stopped = true;
            continue;
        }
        if (!Ready(handle.promise())) continue;
        handle.promise().wait = WaitKind::None;
        handle.resume();
        if (handle.done()) {
            entries_[i].stopped = true;
        } else {
            Arm(handle.promise());
        }
    }
    // A stopped routine's frame is freed only here, never while it runs.
    std::erase_if(entries_, [](Entry& entry) {
        if (!entry.stopped) return false;
        entry.handle.destroy();
        return true;
    });
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace td
