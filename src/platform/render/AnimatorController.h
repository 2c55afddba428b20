#pragma once
// The states and transitions of an Animator, a data asset under content/Animations/:
//
//     {"type": "AnimatorController", "fields": {
//         "defaultState": "Open",
//         "states": [{"name": "Open", "frames": ["Sprites/Transitions/iris_00"]},
//                    {"name": "Closing", "frames": [...], "framesPerSecond": 12, "loop": false,
//                     "next": "Closed"}, ...],
//         "transitions": [{"from": "Open", "trigger": "Close", "to": "Closing"},
//                         {"from": "", "trigger": "Reset", "to": "Open"}]}}
//
// A transition with an empty "from" leaves any state. A non-looping state holds its last frame
// when it ends, or moves on to "next" when it names one.

#include "platform/core/Registry.h"
#include "platform/render/SpriteRef.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace td {

struct AnimationState {
    std::string name;
    std::vector<SpriteRef> frames;
    float framesPerSecond = 12;
    bool loop = true;
    std::string next;  // the state that follows when a non-looping clip ends; "" to hold

    float duration() const;
};

struct AnimationTransition {
    std::string from;  // "" for any state
    std::string trigger;
    std::string to;
};

class AnimatorController : public DataAsset {
  public:
    static constexpr int kNoState = -1;
    static constexpr int kMaxTriggers = 64;  // triggers are kept as bits

    std::string defaultState;
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;

    // Checks the names between states and transitions and resolves them to indices; an error
    // message when they do not fit together.
    std::optional<std::string> Prepare();

    int FindState(std::string_view stateName) const;
    int FindTrigger(std::string_view triggerName) const;
    int defaultStateIndex() const { return defaultIndex_; }
    int nextStateIndex(int state) const { return nextIndex_[static_cast<size_t>(state)]; }
    // The state that a pending trigger leads to from `state`, taking the first transition in list
    // order whose trigger is pending; kNoState when none. `trigger` receives the trigger taken.
    int TransitionFrom(int state, uint64_t pendingTriggers, int& trigger) const;

  private:
    struct ResolvedTransition {
        int from;  // kNoState: any state
        int trigger;
        int to;
    };
    std::optional<std::string> ResolveStates();
    std::optional<std::string> ResolveTransitions();

    bool prepared_ = false;
    int defaultIndex_ = kNoState;
    std::vector<int> nextIndex_;
    std::vector<std::string> triggerNames_;
    std::vector<ResolvedTransition> resolved_;
};

// A field naming a controller by resource path ("Animations/Iris"); checked when read.
struct AnimatorControllerRef {
    std::string path;
    AnimatorController* controller = nullptr;
    explicit operator bool() const { return controller != nullptr; }
};

template <>
struct FieldCodec<AnimatorControllerRef> {
    static constexpr const char* name = "AnimatorController";
    static void Read(AnimatorControllerRef& v, const Json& j, ReadContext& c);
    static Json Write(const AnimatorControllerRef& v, WriteContext&) {
        return v.controller ? Json(v.path) : Json(nullptr);
    }
    static uint64_t Digest(const AnimatorControllerRef& v, uint64_t d, WriteContext&) {
        return v.controller ? DigestText(DigestMix(d, 1), v.path) : DigestMix(d, 0);
    }
};

}  // namespace td
