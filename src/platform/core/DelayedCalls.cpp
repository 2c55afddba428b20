/*
 * Keeps calls with their due times and runs them through the Registry by operation name, once
 * their clock gets there.
 */
#include "platform/core/DelayedCalls.h"

#include "platform/core/Time.h"

namespace td {

void DelayedCalls::Add(Component& target, std::string_view operation, float seconds, bool realTime,
                       OperationArgument argument) {
    // The due time belongs to the chosen clock: at game time 10, a delay of 2.5 is due at 12.5.
    const double now = realTime ? time_.realtime : time_.time;
    calls_.push_back({&target, std::string(operation), std::move(argument), now + seconds, realTime});
}

void DelayedCalls::CancelAll(const Component& target) {
    std::erase_if(calls_, [&](const Call& call) { return call.target.Get() == &target; });
}

void DelayedCalls::RunDue() {
    if (calls_.empty()) return;
    // Move the due calls out first: a call may schedule new ones.
    running_.clear();
    std::erase_if(calls_, [&](Call& call) {
        const double now = call.realTime ? time_.realtime : time_.time;
        if (now + 1e-9 < call.due) return false;
        running_.push_back(std::move(call));
        return true;
    });
    for (Call& call : running_) {
        // The target is looked up just before its call, since an earlier call may have destroyed
        // it. Calls added meanwhile wait in calls_ for the next RunDue.
        if (Component* target = call.target.Get()) Registry::Call(*target, call.operation, call.argument);
    }
    running_.clear();
}

}  // namespace td
