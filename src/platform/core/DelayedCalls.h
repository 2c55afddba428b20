#pragma once
// Calls of a component's named operation after a delay of game or real time.

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace td {

struct TimeState;

class DelayedCalls {
  public:
    explicit DelayedCalls(const TimeState& time) : time_(time) {}
    void Add(Component& target, std::string_view operation, float seconds, bool realTime,
             OperationArgument argument = {});
    void CancelAll(const Component& target);
    // Runs the calls that are due, in the order they were asked for.
    void RunDue();
    size_t PendingCount() const { return calls_.size(); }

  private:
    struct Call {
        Ref<Component> target;
        std::string operation;
        OperationArgument argument;
        double due;
        bool realTime;
    };
    const TimeState& time_;
    std::vector<Call> calls_;
    std::vector<Call> running_;
};

}  // namespace td
