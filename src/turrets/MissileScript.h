#pragma once
// A homing missile of a launcher. Docked, it sits in its socket on the launcher; launched, it
// leaves the socket, flies straight at its target every frame, damages the first enemy collider
// it touches, explodes and docks again. A missile whose target dies explodes where it is; one
// that has flown for 10 seconds is recalled. Child 0 is the trail, shown only in flight.

#include "enemies/TargetStamp.h"
#include "turrets/TurretBase.h"

#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <optional>

namespace td {
class Registry;
}

namespace game {

class MissileScript : public td::Component {
  public:
    static constexpr float kMaximumFlightSeconds = 10;
    static constexpr const char* kEnemyTag = "Enemy";

    td::TemplateRef explosion;  // created where the missile explodes; removes itself

    // Prepares a docked missile: its current parent becomes its socket; its hits count for
    // `launcher`.
    void Init(float speed_, float damage_, TurretBase* launcher_ = nullptr);
    // Launches it at `target_`; the hit will deal `damage_`.
    void Activate(td::Entity* target_, float damage_);
    // Explodes (at `explosionPosition`, or where the missile is) and docks in the socket again.
    void Deactivate(std::optional<td::Vector3> explosionPosition = std::nullopt);

    bool Alive() const { return alive; }
    td::Entity* Target() const { return target.Get(); }
    td::Entity* Socket() const { return socket.Get(); }
    float Damage() const { return damage; }
    float Speed() const { return speed; }
    void SetSpeed(float speed_) { speed = speed_; }
    float TimeSinceAlive() const { return timeSinceAlive; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(td::Collider2D& other) override;

    static void Register(td::Registry& registry);

  private:
    void HitEnemy(td::Entity* enemy);
    void FlyTowardsTarget();
    void Dock();
    void ShowTrace(bool shown) const;

    bool alive = false;
    td::Ref<td::Entity> target;
    TargetStamp targetStamp;
    td::Ref<td::Entity> socket;
    td::Ref<TurretBase> launcher;
    float speed = 0;
    float damage = 0;
    float timeSinceAlive = 0;
    td::Ref<td::Entity> trace;
};

}  // namespace game
