/*
 * Checks the names that link states, transitions and triggers and turns them into indices, so that
 * playback can move on without comparing strings. Reading a field loads the asset and calls
 * Prepare, which resolves the states first and the transitions after them. Next states and
 * triggers can be looked up only once that has succeeded. A trigger's index is also its bit in the
 * mask given to TransitionFrom.
 */
#include "platform/render/AnimatorController.h"

#include "platform/content/Resources.h"

#include <fmt/format.h>

#include <algorithm>

namespace td {

// In seconds: 6 frames at 12 a second last 0.5. Prepare rejects empty clips and rates of 0 or
// less, so a prepared state's length is above 0 and can be divided by.
float AnimationState::duration() const {
    return framesPerSecond > 0 ? static_cast<float>(frames.size()) / framesPerSecond : 0;
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return kNoState;
}

int AnimatorController::FindTrigger(std::string_view triggerName) const {
    const auto found = std::find(triggerNames_.begin(), triggerNames_.end(), triggerName);
    return found == triggerNames_.end() ? kNoState : static_cast<int>(found - triggerNames_.begin());
}

std::optional<std::string> AnimatorController::ResolveStates() {
    if (states.empty()) return "no states";
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimationState& state = states[i];
        if (state.name.empty()) return fmt::format("state {} has no name", i);
        // FindState returns the first match, so a repeated name shows up as a lower index: a
        // second "Open" at 2 finds 0.
        if (FindState(state.name) != static_cast<int>(i))
            return fmt::format("two states named '{}'", state.name);
        if (state.frames.empty()) return fmt::format("state '{}' has no frames", state.name);
        if (state.framesPerSecond <= 0)
            return fmt::format("state '{}' needs framesPerSecond above 0", state.name);
    }
    defaultIndex_ = defaultState.empty() ? 0 : FindState(defaultState);
    if (defaultIndex_ == kNoState) return fmt::format("defaultState '{}' is not a state", defaultState);
    // States without a next keep kNoState, which the animator takes as holding the last frame.
    nextIndex_.assign(states.size(), kNoState);
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].next.empty()) continue;
        nextIndex_[i] = FindState(states[i].next);
        if (nextIndex_[i] == kNoState) {
            return fmt::format("state '{}' goes on to '{}', which is not a state", states[i].name,
                               states[i].next);
        }
    }
    return std::nullopt;
}

std::optional<std::string> AnimatorController::ResolveTransitions() {
    // An earlier call that failed may have left part of its lists behind.
    triggerNames_.clear();
    resolved_.clear();
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimationTransition& transition = transitions[i];
        const int from = transition.from.empty() ? kNoState : FindState(transition.from);
        const int to = FindState(transition.to);
        // kNoState in from means any state, so a misspelt name must be refused here or it would
        // match everywhere.
        if (!transition.from.empty() && from == kNoState) {
            return fmt::format("transition {} leaves '{}', which is not a state", i, transition.from);
        }
        if (to == kNoState)
            return fmt::format("transition {} goes to '{}', which is not a state", i, transition.to);
        if (transition.trigger.empty()) return fmt::format("transition {} has no trigger", i);
        int trigger = FindTrigger(transition.trigger);
        if (trigger == kNoState) {
            // Indices are handed out at first use: Close, Reset, Close become 0, 1, 0. A 65th
            // distinct trigger would have no bit in the 64-bit mask.
            if (triggerNames_.size() == kMaxTriggers)
                return fmt::format("more than {} triggers", kMaxTriggers);
            trigger = static_cast<int>(triggerNames_.size());
            triggerNames_.push_back(transition.trigger);
        }
        resolved_.push_back({from, trigger, to});
    }
    return std::nullopt;
}

std::optional<std::string> AnimatorController::Prepare() {
    // Set only on success, so a faulty controller reports its problem at each call, while changes
    // made to a prepared one are not resolved again.
    if (prepared_) return std::nullopt;
    if (auto problem = ResolveStates()) return problem;
    if (auto problem = ResolveTransitions()) return problem;
    prepared_ = true;
    return std::nullopt;
}

int AnimatorController::TransitionFrom(int state, uint64_t pendingTriggers, int& trigger) const {
    // List order decides, not how specific a transition is: an any-state entry placed first wins
    // over a later one naming the state. With pending 0b10, only trigger 1 matches.
    for (const ResolvedTransition& transition : resolved_) {
        const bool leavesState = transition.from == kNoState || transition.from == state;
        if (leavesState && (pendingTriggers >> transition.trigger & 1u)) {
            trigger = transition.trigger;
            return transition.to;
        }
    }
    return kNoState;
}

void FieldCodec<AnimatorControllerRef>::Read(AnimatorControllerRef& v, const Json& j, ReadContext& c) {
    if (j.is_null()) {
        v = {};
        return;
    }
    ExpectType(j, Json::value_t::string, "an animator controller path", c);
    const std::string& path = j.get_ref<const std::string&>();
    Resources& resources = c.resources();
    // Looked up before loading so that a missing file and an unreadable one get different
    // messages.
    if (!resources.Find(path, {".json"}))
        c.Fail(fmt::format("no animator controller \"{}\" (a .json file under content/)", path));
    auto* controller = resources.Load<AnimatorController>(path);
    if (!controller)
        c.Fail(fmt::format("\"{}\" could not be read as an AnimatorController (see the log)", path));
    if (auto problem = controller->Prepare())
        c.Fail(fmt::format("animator controller \"{}\": {}", path, *problem));
    // Assigned last, so a non-null reference read here points to a prepared controller.
    v = {path, controller};
}

}  // namespace td
