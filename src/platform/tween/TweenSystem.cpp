/*
 * Keeps running tweens as records in one deque and moves them forward once per Advance. The
 * starting methods append a record and return a Builder, which changes that record through its id.
 * Advance waits out the delay, fixes the start point, eases the value, applies it and then runs
 * the completion callback. Cancelling and finishing both just set the cancelled flag, and flagged
 * records are erased at the end of the pass. Callbacks may therefore start or cancel tweens, but
 * they must not call Advance, whose erase would shift the records under the outer loop.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/Entity.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace td {

TweenSystem::TweenSystem(const TimeState& time) : time_(time) {}

// Each setter looks the record up again by id, so it does nothing once the tween has been erased.
TweenSystem::Builder& TweenSystem::Builder::SetEase(Ease ease) {
    if (Tween* tween = system_.Find(id_)) tween->ease = ease;
    return *this;
}

TweenSystem::Builder& TweenSystem::Builder::SetIgnoreTimeScale(bool ignore) {
    if (Tween* tween = system_.Find(id_)) tween->ignoreTimeScale = ignore;
    return *this;
}

TweenSystem::Builder& TweenSystem::Builder::SetDelay(float seconds) {
    // A negative delay counts as none.
    if (Tween* tween = system_.Find(id_)) tween->delay = std::max(0.0f, seconds);
    return *this;
}

TweenSystem::Builder& TweenSystem::Builder::OnUpdate(std::function<void(Vector3)> callback) {
    if (Tween* tween = system_.Find(id_)) tween->onUpdate = std::move(callback);
    return *this;
}

TweenSystem::Builder& TweenSystem::Builder::OnComplete(std::function<void()> callback) {
    if (Tween* tween = system_.Find(id_)) tween->onComplete = std::move(callback);
    return *this;
}

TweenSystem::Builder TweenSystem::Start(Entity& owner, Target target, int axis, Vector3 from, Vector3 to,
                                        float seconds) {
    Tween tween;
    tween.id = nextId_++;
    tween.owner = &owner;
    tween.target = target;
    tween.axis = axis;
    tween.from = from;
    tween.to = to;
    // A zero or negative time becomes 0, which Advance treats as finished on the tween's first
    // step.
    tween.duration = std::max(0.0f, seconds);
    tweens_.push_back(std::move(tween));
    return Builder(*this, tweens_.back().id);
}

TweenSystem::Builder TweenSystem::Value(Entity& owner, Vector3 from, Vector3 to, float seconds) {
    TweenSystem::Builder builder = Start(owner, Target::Value, -1, from, to, seconds);
    // Marked as started so that Advance skips StartFrom, which would overwrite the given range
    // with the owner's position.
    Find(builder.id())->started = true;
    return builder;
}

TweenSystem::Builder TweenSystem::Value(Entity& owner, Vector2 from, Vector2 to, float seconds) {
    return Value(owner, Vector3(from), Vector3(to), seconds);
}

TweenSystem::Builder TweenSystem::Value(Entity& owner, float from, float to, float seconds) {
    // A single number travels in x; update callbacks read it from there.
    return Value(owner, Vector3{from, 0, 0}, Vector3{to, 0, 0}, seconds);
}

TweenSystem::Builder TweenSystem::MoveLocalX(Entity& owner, float to, float seconds) {
    // The empty start and the zeros on the other axes are placeholders that StartFrom replaces. An
    // entity at (3, 5, 0) moved to x = 10 goes from (3, 5, 0) to (10, 5, 0).
    return Start(owner, Target::LocalPosition, 0, {}, {to, 0, 0}, seconds);
}

TweenSystem::Builder TweenSystem::MoveLocalY(Entity& owner, float to, float seconds) {
    return Start(owner, Target::LocalPosition, 1, {}, {0, to, 0}, seconds);
}

TweenSystem::Builder TweenSystem::MoveLocalZ(Entity& owner, float to, float seconds) {
    return Start(owner, Target::LocalPosition, 2, {}, {0, 0, to}, seconds);
}

TweenSystem::Builder TweenSystem::MoveLocal(Entity& owner, Vector3 to, float seconds) {
    return Start(owner, Target::LocalPosition, -1, {}, to, seconds);
}

TweenSystem::Builder TweenSystem::Scale(Entity& owner, Vector3 to, float seconds) {
    return Start(owner, Target::LocalScale, -1, {}, to, seconds);
}

// Linear search. The pointer is good only until the record is erased, so callers use it at once
// and keep the id instead.
TweenSystem::Tween* TweenSystem::Find(TweenId id) {
    for (Tween& tween : tweens_) {
        if (tween.id == id) return &tween;
    }
    return nullptr;
}

void TweenSystem::Cancel(TweenId id) {
    // Only flags the record: erasing here would shift the deque if a callback cancels during
    // Advance.
    if (Tween* tween = Find(id)) tween->cancelled = true;
}

void TweenSystem::CancelFor(const Entity& owner) {
    for (Tween& tween : tweens_) {
        if (tween.owner.Get() == &owner) tween.cancelled = true;
    }
}

bool TweenSystem::IsTweening(const Entity& owner) const {
    // Flagged records stay in the deque until the next pass ends, so the queries have to skip
    // them.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return !t.cancelled && t.owner.Get() == &owner; });
}

bool TweenSystem::IsRunning(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.id == id && !t.cancelled; });
}

size_t TweenSystem::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.cancelled; }));
}

// Movement tweens start from where the entity is when they first advance, so that a tween
// started right after another one continues from the current place.
void TweenSystem::StartFrom(Tween& tween) {
    tween.started = true;
    Entity* owner = tween.owner.Get();
    // Value tweens never get here, so any target other than the scale is the position.
    const Vector3 current = tween.target == Target::LocalScale ? owner->localScale() : owner->localPosition();
    Vector3 to = current;
    if (tween.axis < 0) {
        to = tween.to;
    } else if (tween.axis == 0) {
        to.x = tween.to.x;
    } else if (tween.axis == 1) {
        to.y = tween.to.y;
    } else {
        to.z = tween.to.z;
    }
    tween.from = current;
    tween.to = to;
}

// The entity is changed before onUpdate runs, so the callback sees the new place or scale. For a
// Value tween the callback is the only effect.
void TweenSystem::Apply(Tween& tween, Vector3 value) {
    Entity* owner = tween.owner.Get();
    if (tween.target == Target::LocalPosition) owner->SetLocalPosition(value);
    if (tween.target == Target::LocalScale) owner->SetLocalScale(value);
    if (tween.onUpdate) tween.onUpdate(value);
}

void TweenSystem::Advance() {
    // Callbacks may start tweens (appended, first advanced next frame) or cancel any.
    const size_t count = tweens_.size();
    // Indexes up to the count taken at the start: iterators would not survive an append to the
    // deque.
    for (size_t i = 0; i < count; ++i) {
        if (tweens_[i].cancelled) continue;
        // The owner is gone, so the tween ends without calling back.
        if (!tweens_[i].owner) {
            tweens_[i].cancelled = true;
            continue;
        }
        const float delta = tweens_[i].ignoreTimeScale ? time_.unscaledDeltaTime : time_.deltaTime;
        if (tweens_[i].delay > 0) {
            tweens_[i].delay -= delta;
            // The frame that uses up the delay does not move the tween, and the excess is not
            // carried over. With a delay of 0.1 and frames of 0.06, two frames wait and the third
            // is the first to move.
            continue;
        }
        if (!tweens_[i].started) StartFrom(tweens_[i]);
        tweens_[i].elapsed += delta;
        const float fraction = tweens_[i].duration > 0 ? tweens_[i].elapsed / tweens_[i].duration : 1.0f;
        // The small tolerance lets a sum of frame times that rounds to just under the duration
        // still finish. The last value is then exactly the end point, with no easing or
        // interpolation error.
        const bool finished = fraction >= 1.0f - 1e-6f;
        const Vector3 value =
            finished ? tweens_[i].to
                     : Vector3::Lerp(tweens_[i].from, tweens_[i].to, Evaluate(tweens_[i].ease, fraction));
        Apply(tweens_[i], value);
        // onUpdate may have cancelled this tween, in which case completion must not run.
        if (!finished || tweens_[i].cancelled) continue;
        // Flagged before the callback, so inside onComplete IsRunning already reports false for
        // this tween.
        tweens_[i].cancelled = true;
        // Move the callback out: the record goes at the end of this pass.
        std::function<void()> complete = std::move(tweens_[i].onComplete);
        if (complete) complete();
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.cancelled; });
}

}  // namespace td
