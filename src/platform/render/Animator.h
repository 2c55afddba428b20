#pragma once
// Plays frame-by-frame clips from an AnimatorController on the SpriteRenderer of its entity (or on
// its UI Image when it has no SpriteRenderer). Time advances in the animator's per-frame update, in
// game time or, with UnscaledTime, in real time (so it runs while the game is paused).
//
// On activation the animator enters the controller's default state, unless a state was played
// while it was inactive. A trigger takes the first matching transition from the current state or
// from any state; a trigger that matches nothing stays pending until a state that uses it is
// entered, or until ResetTrigger.

#include "platform/core/Component.h"
#include "platform/render/AnimatorController.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace td {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
  public:
    AnimatorControllerRef controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1;

    // Starts a state from its first frame; a name the controller lacks is a warning in the log.
    void Play(std::string_view stateName);
    void SetTrigger(std::string_view triggerName);
    void ResetTrigger(std::string_view triggerName);

    // "" before the first state.
    const std::string& currentState() const;
    // Time in the current state / its clip's length: 1 at the end of the first pass; it keeps
    // growing with each loop (and after a held clip has ended).
    float normalizedTime() const;
    // The frame of the current state's clip on show; -1 before the first state.
    int currentFrame() const { return shownFrame_; }

    void Update() override;
    void OnEngineActivate() override;
    void OnEngineDeactivate() override;

  private:
    const AnimationState* state() const;
    void Enter(int stateIndex, double timeInState);
    void TakeTriggeredTransition();
    void FollowEndedClips();
    int FrameAt(double timeInState) const;
    void ShowFrame(int frame);

    int state_ = AnimatorController::kNoState;
    double stateTime_ = 0;
    int shownFrame_ = -1;
    uint64_t pendingTriggers_ = 0;
    bool playedWhileInactive_ = false;
};

}  // namespace td
