/*
 * Moves an entity through the states of a controller and copies the frame due into its sprite
 * component. Enter and Update both set the time in the state, then follow ended clips, show the
 * frame and look for a waiting trigger, in that order. The playing position lives here as a state
 * index, a time, the frame last shown and a bit set of triggers; the controller is only read.
 */
#include "platform/render/Animator.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/SpriteHolder.h"
#include "platform/render/SpriteRenderer.h"

#include <cmath>

namespace td {
namespace {

// Keeps a frame boundary reached by summing frame times from falling just short of it.
constexpr double kFrameEpsilon = 1e-6;

}  // namespace

// Null until a state is entered and again after deactivation; the private steps below dereference
// it unchecked, so they may run only while state_ is set.
const AnimationState* Animator::state() const {
    if (!controller || state_ == AnimatorController::kNoState) return nullptr;
    return &controller.controller->states[static_cast<size_t>(state_)];
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    const AnimationState* current = state();
    return current ? current->name : kNone;
}

float Animator::normalizedTime() const {
    const AnimationState* current = state();
    return current ? static_cast<float>(stateTime_ / current->duration()) : 0;
}

int Animator::FrameAt(double timeInState) const {
    const AnimationState& current = *state();
    const int count = static_cast<int>(current.frames.size());
    // At 12 frames a second, 0.25 s gives 3, and a sum that reaches only 2.9999999 still gives 3.
    // With four frames, frame 5 then shows as 1 in a looping clip and as 3 in a held one.
    const int frame = static_cast<int>(std::floor(timeInState * current.framesPerSecond + kFrameEpsilon));
    return current.loop ? frame % count : std::min(frame, count - 1);
}

void Animator::ShowFrame(int frame) {
    // Compares indices, not sprites: a change of state must first set shownFrame_ to -1, or frame
    // 0 of the new clip would be skipped while frame 0 of the old one is showing.
    if (frame == shownFrame_) return;
    shownFrame_ = frame;
    const SpriteRef& sprite = state()->frames[static_cast<size_t>(frame)];
    if (auto* renderer = GetComponent<SpriteRenderer>()) {
        renderer->sprite = sprite;
    } else if (auto* holder = GetComponent<SpriteHolder>()) {
        holder->heldSprite() = sprite;
    }
}

void Animator::Enter(int stateIndex, double timeInState) {
    state_ = stateIndex;
    stateTime_ = timeInState;
    shownFrame_ = -1;
    FollowEndedClips();
    ShowFrame(FrameAt(stateTime_));
    // This may call Enter again; the nesting ends because each round uses up one pending trigger.
    TakeTriggeredTransition();
}

void Animator::FollowEndedClips() {
    // Bounded: a chain of short clips could otherwise pass a long frame time around a cycle.
    for (size_t hops = 0; hops < controller.controller->states.size(); ++hops) {
        const AnimationState& current = *state();
        const double duration = current.duration();
        const int next = controller.controller->nextStateIndex(state_);
        if (current.loop || next == AnimatorController::kNoState || stateTime_ + kFrameEpsilon < duration)
            return;
        state_ = next;
        // The overshoot carries over: 0.6 s in a 0.5 s clip starts the next one at 0.1 s. The
        // clamp is for a clip ended by the epsilon alone, where the difference is slightly
        // negative.
        stateTime_ = std::max(0.0, stateTime_ - duration);
        shownFrame_ = -1;
    }
}

void Animator::TakeTriggeredTransition() {
    int trigger = AnimatorController::kNoState;
    const int to = controller.controller->TransitionFrom(state_, pendingTriggers_, trigger);
    if (to == AnimatorController::kNoState) return;
    // Cleared before Enter, which looks for transitions again and would otherwise take an
    // any-state transition endlessly.
    pendingTriggers_ &= ~(uint64_t{1} << trigger);
    Enter(to, 0);
}

void Animator::Play(std::string_view stateName) {
    const int index = controller ? controller.controller->FindState(stateName) : AnimatorController::kNoState;
    if (index == AnimatorController::kNoState) {
        Debug::Logf(LogLevel::Warning, "Animator '{}' has no state '{}'", entity().Path(), stateName);
        return;
    }
    // Makes OnEngineActivate keep this state instead of entering the default one.
    if (!IsActiveAndEnabled()) playedWhileInactive_ = true;
    Enter(index, 0);
}

void Animator::SetTrigger(std::string_view triggerName) {
    const int trigger =
        controller ? controller.controller->FindTrigger(triggerName) : AnimatorController::kNoState;
    if (trigger == AnimatorController::kNoState) {
        Debug::Logf(LogLevel::Warning, "Animator '{}' has no trigger '{}'", entity().Path(), triggerName);
        return;
    }
    pendingTriggers_ |= uint64_t{1} << trigger;
    // Without a state the bit just waits for the next Enter.
    if (state_ != AnimatorController::kNoState) TakeTriggeredTransition();
}

void Animator::ResetTrigger(std::string_view triggerName) {
    const int trigger =
        controller ? controller.controller->FindTrigger(triggerName) : AnimatorController::kNoState;
    if (trigger != AnimatorController::kNoState) pendingTriggers_ &= ~(uint64_t{1} << trigger);
}

void Animator::Update() {
    if (!state()) return;
    const TimeState& time = world().services().Get<TimeState>();
    const float delta =
        updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    stateTime_ += static_cast<double>(delta * speed);
    const int before = state_;
    FollowEndedClips();
    ShowFrame(FrameAt(stateTime_));
    // SetTrigger has already tried the state it found, so waiting triggers need another look only
    // when a clip has led elsewhere. States merely passed through are not tried.
    if (state_ != before) TakeTriggeredTransition();
}

void Animator::OnEngineActivate() {
    if (!controller) return;
    if (playedWhileInactive_ && state_ != AnimatorController::kNoState) {
        playedWhileInactive_ = false;
        return;
    }
    Enter(controller.controller->defaultStateIndex(), 0);
}

void Animator::OnEngineDeactivate() {
    state_ = AnimatorController::kNoState;
    shownFrame_ = -1;
    // Triggers set before deactivation are dropped; those set afterwards survive until activation.
    pendingTriggers_ = 0;
    playedWhileInactive_ = false;
}

}  // namespace td
