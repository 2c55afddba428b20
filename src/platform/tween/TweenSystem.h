#pragma once
// The tweening facility: animates a value over a time with an ease curve, calling back on every
// update and once on completion. Every tween belongs to an entity and ends with it.
//
//     tweens.MoveLocalX(panel, 0, 0.35f).SetEase(Ease::OutCirc).SetIgnoreTimeScale(true);
//     tweens.Value(coin, from, to, 0.5f).OnUpdate([&](Vector3 v) { ... }).OnComplete([&] { ... });

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace td {

class Entity;
struct TimeState;

using TweenId = uint64_t;

class TweenSystem {
  public:
    enum class Target { Value, LocalPosition, LocalScale };

    // A handle to set a tween up right after starting it; do not keep it past the frame.
    class Builder {
      public:
        Builder& SetEase(Ease ease);
        Builder& SetIgnoreTimeScale(bool ignore);
        Builder& SetDelay(float seconds);
        Builder& OnUpdate(std::function<void(Vector3)> callback);
        Builder& OnComplete(std::function<void()> callback);
        TweenId id() const { return id_; }

      private:
        friend class TweenSystem;
        Builder(TweenSystem& system, TweenId id) : system_(system), id_(id) {}
        TweenSystem& system_;
        TweenId id_;
    };

    explicit TweenSystem(const TimeState& time);

    Builder Value(Entity& owner, Vector3 from, Vector3 to, float seconds);
    Builder Value(Entity& owner, Vector2 from, Vector2 to, float seconds);
    Builder Value(Entity& owner, float from, float to, float seconds);
    // Moves the entity's local position on one axis (UI entities: their anchored position).
    Builder MoveLocalX(Entity& owner, float to, float seconds);
    Builder MoveLocalY(Entity& owner, float to, float seconds);
    Builder MoveLocalZ(Entity& owner, float to, float seconds);
    Builder MoveLocal(Entity& owner, Vector3 to, float seconds);
    Builder Scale(Entity& owner, Vector3 to, float seconds);

    void Cancel(TweenId id);
    // Ends the entity's tweens without their completion callbacks.
    void CancelFor(const Entity& owner);
    bool IsTweening(const Entity& owner) const;
    bool IsRunning(TweenId id) const;
    size_t RunningCount() const;

    // Frame step: advances every tween by the frame's game or real time.
    void Advance();

  private:
    struct Tween {
        TweenId id = 0;
        Ref<Entity> owner;
        Target target = Target::Value;
        int axis = -1;  // -1: all axes
        Vector3 from;
        Vector3 to;
        float duration = 0;
        float delay = 0;
        float elapsed = 0;
        Ease ease = Ease::Linear;
        bool ignoreTimeScale = false;
        bool cancelled = false;
        bool started = false;
        std::function<void(Vector3)> onUpdate;
        std::function<void()> onComplete;
    };
    Builder Start(Entity& owner, Target target, int axis, Vector3 from, Vector3 to, float seconds);
    Tween* Find(TweenId id);
    void Apply(Tween& tween, Vector3 value);
    void StartFrom(Tween& tween);

    const TimeState& time_;
    std::deque<Tween> tweens_;  // a deque: starting a tween inside a callback moves no running one
    TweenId nextId_ = 1;
};

}  // namespace td
