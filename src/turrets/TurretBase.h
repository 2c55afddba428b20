#pragma once
// What every turret kind shares: a preview while the player is building, then a built turret that
// takes the first matching collider reported in its circular range as its target, keeps it until
// it leaves the range or dies, turns its head towards it and hands over to the kind's firing.
//
// Template layout: the turret entity carries the kind's component, an audio source, a circle
// trigger and the price; child 1 is the head that turns; the last child is the range indicator.

#include "enemies/TargetStamp.h"
#include "powerups/PowerUp.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace td {
class Registry;
}

namespace game {

class TurretBase : public td::Component {
  public:
    enum class State : std::int32_t {
        Placed = 0,  // a preview: neither targets nor fires; cancelling destroys it
        Active = 1,  // built
    };

    static constexpr float kDefaultRateOfFire = 0.1f;
    static constexpr float kDefaultRotationSpeed = 0.1f;
    static constexpr int kHeadChild = 1;
    static constexpr td::Vector3 kPlacementEffectOffset{0.5f, 0.5f, 0};
    static constexpr const char* kPlacementEffectPath = "Prefabs/TurretPlacingParticles";

    float radius = 0;
    float rateOfFire = kDefaultRateOfFire;  // seconds between two shots
    float damage = 0;
    State startingState = State::Placed;
    std::string targetTag;
    PUType type = PUType::None;
    std::string nameKey;  // translation key of the turret's name, as the turret panel shows it

    // Builds a preview; turrets built before are not touched again.
    void PlaceTurret();
    // Removes a preview; built turrets stay.
    void CancelTurret();

    // The interval between shots this kind starts each target with (the laser shortens it while
    // it holds a target).
    virtual float StartingInterval() const { return rateOfFire; }
    // Shows or hides the range indicator of a built turret (the turret panel shows it).
    void ShowRange(bool shown) const;
    // Removes a built turret from the map with everything it launched.
    virtual void Dismantle();

    // Its stays do nothing while it holds a target: the physics reads that without calling it.
    TurretBase() { StayIdleWhileSet(targetEnemy); }

    State CurrentState() const { return state; }
    td::Entity* TargetEnemy() const { return targetEnemy.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Returns at once while `targetEnemy` is set (what the physics relies on to skip the call).
    void OnTriggerStay2D(td::Collider2D& other) final;
    void OnTriggerExit2D(td::Collider2D& other) override;

    static void Register(td::Registry& registry);

  protected:
    virtual void Init();
    virtual void TurretBehaviour() = 0;
    virtual void TurretBehaviourElse() {}
    virtual void CustomTriggerStay() {}
    virtual void CustomTriggerExit() {}

    // Plays the hit sound (a looping sound is left alone) and damages the enemy the collider
    // entity `enemy` belongs to.
    void HitEnemy(td::Entity* enemy);

    bool IntervalElapsed() const;
    td::Entity* Head() const;

    bool dontLooseTarget = false;
    bool wasPlayingSound = false;
    bool stopBehaviour = false;
    float fireTime = 0;
    float rotationSpeed = kDefaultRotationSpeed;
    td::Ref<td::AudioSource> audioSource;
    td::Ref<td::Entity> targetEnemy;
    TargetStamp targetStamp;

  private:
    void SmoothLookAt();
    void StopBehaviour();
    void RestartBehaviour();
    void DropDeadTarget();
    void ApplyPowerUp();
    td::Entity* RangeIndicator() const;
    void ReportMissingParts() const;

    State state = State::Placed;
    const td::EntityTemplate* particlesPrefab = nullptr;
};

}  // namespace game
