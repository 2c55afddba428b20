#pragma once
// An enemy unit, ground unit or aircraft: walks the path point by point at its speed times the
// match's speed factor, takes a life at the end of the path, is tinted and weakened by hits and
// drops a coin when killed. Units are pooled: leaving the field deactivates the unit's entity.
//
// The unit's template provides a first child named "Sprite" with a white sprite renderer (turned
// to face the way the unit walks) and a child with the collider that turrets hit.

#include "enemies/EnemyHealthBar.h"
#include "enemies/PathController.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"

#include <cstdint>
#include <vector>

namespace game {

// The path points still to walk to, first in first out. Kept in one buffer whose capacity
// survives a respawn, so a pooled unit allocates nothing when it is sent out again.
class PositionsQueue {
  public:
    void Clear() {
        points_.clear();
        head_ = 0;
    }
    void Enqueue(td::Vector3 point) { points_.push_back(point); }
    td::Vector3 Dequeue() { return points_[head_++]; }
    bool Empty() const { return head_ >= points_.size(); }
    size_t Count() const { return points_.size() - head_; }

  private:
    std::vector<td::Vector3> points_;
    size_t head_ = 0;
};

class ZombieMovementBehavior : public td::Component {
  public:
    static constexpr std::int32_t kDefaultPoints = 10;
    static constexpr float kArrivalDistance = 0.05f;
    static constexpr float kRoadPointWeight = 1000;  // longer than any stretch of road
    static constexpr float kSpriteOffsetRange = 0.8f;
    static constexpr float kTintRecoveryPerSecond = 0.8f;
    static constexpr td::Color kHitTint{1, 0.5f, 0.5f, 1};

    // What a walking unit reads every frame comes first, next to the engine's flags.
    float zombieSpeed = 0;  // world units per second of game time
    td::Ref<TurretDefenseGameMode> tdgm;
    td::Ref<td::SpriteRenderer> mySpriteRenderer;
    td::Vector3 currentTarget;
    bool ended = false;
    float health = 0;
    std::int32_t points = kDefaultPoints;
    float originHealth = 0;
    td::Ref<PathController> path;
    PositionsQueue positionsQueue;
    const td::EntityTemplate* coinPrefab = nullptr;
    td::Ref<EnemyHealthBar> healthBar;  // the child "HealthBar", if the template has one

    // Puts the unit at the path's spawn point and starts it on the path.
    void Reset();
    // What a hit did: the health it took (no more than the unit had) and whether it killed.
    struct Hit {
        float health = 0;
        bool killed = false;
    };
    Hit TakeDamage(float damage);
    void SetPath(PathController* path_) { path = path_; }
    void SetSpeed(float speed_) { zombieSpeed = speed_; }
    // How much of the road is still ahead: the points left to walk to, then the distance to the
    // next one. Smaller is further along; every unit of a level walks the same points.
    float RoadLeft() const {
        return static_cast<float>(positionsQueue.Count()) * kRoadPointWeight +
               td::Vector3::Distance(entity().position(), currentTarget);
    }
    // Counts the times the unit has left the field (killed or arrived), so a pooled unit sent out
    // again is told apart from its earlier life.
    std::uint32_t SpawnGeneration() const { return spawnGeneration; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Register(td::Registry& registry);

  private:
    void Init(td::Vector3 spawnPosition);
    void GoToNextPosition();
    void OnEnemyKilled();
    void Walk();
    void ArriveAtEnd();
    // Back to the pool: deactivated, and counted as a life that is over.
    void LeaveField();
    void RecoverFromHitTint();
    td::Entity* SpriteChild() const;

    std::uint32_t spawnGeneration = 0;
    // False once the sprite has been seen white: only a hit tints it, so until the next one the
    // renderer (elsewhere in memory) is not looked at every frame.
    bool mayShowHitTint = true;
};

}  // namespace game
