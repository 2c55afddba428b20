#pragma once
// What every turret kind shares: a preview while the player is building, then a built turret that
// takes the first matching collider reported in its circular range as its target, keeps it until
// it leaves the range or dies, turns its head towards it and hands over to the kind's firing.
//
// Template layout: the turret entity carries the kind's component, an audio source, a circle
// trigger and the price; child 1 is the head that turns; the last child is the range indicator.

#include "enemies/TargetStamp.h"
#include "powerups/PowerUp.h"
#include "turrets/TurretTier.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace td {
class Registry;
}

namespace game {

// Which unit in range a built turret shoots. Hold is what every turret did before the choice
// existed: the first unit to come into range, held until it leaves the range or dies. The others
// look again every frame.
enum class TargetPriority : std::int32_t {
    Hold = 0,
    First = 1,      // furthest along the road
    Last = 2,       // least far along the road
    Strongest = 3,  // most health left
    Closest = 4,    // nearest to the turret
};
constexpr int kTargetPriorityCount = 5;

// "Hold", "First", ...: the name content and the trace use.
const char* TargetPriorityName(TargetPriority priority);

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
    std::string nameKey;               // translation key of the turret's name, as the turret panel shows it
    std::vector<TurretTier> upgrades;  // in order; a built turret climbs them one by one
    td::Ref<td::SpriteRenderer> tierMark;    // shows the mark of the turret's tier over its base
    td::Ref<td::Entity> nextRangeIndicator;  // the next tier's range, beside today's, with the panel

    // Builds a preview; turrets built before are not touched again.
    void PlaceTurret();
    // Removes a preview; built turrets stay.
    void CancelTurret();

    // The interval between shots this kind starts each target with (the laser shortens it while
    // it holds a target).
    virtual float StartingInterval() const { return rateOfFire; }
    // Shows or hides the range indicator of a built turret (the turret panel shows it), and with
    // it the next tier's range when that tier reaches further.
    void ShowRange(bool shown) const;
    // Removes a built turret from the map with everything it launched.
    virtual void Dismantle();

    // The turret keeps its choice for its life; kinds that pick no units (the coin collector) have
    // none.
    virtual bool ChoosesTargets() const { return true; }
    TargetPriority Priority() const { return priority; }
    void SetPriority(TargetPriority chosen) { priority = chosen; }
    // The units of this turret's target tag now in its range, as the overlap reports gave them.
    static constexpr size_t kMostCandidates = 64;

    // 0 as built, then the number of upgrades taken.
    std::int32_t Tier() const { return tier; }
    // The upgrade the turret can take next, or none at its last tier.
    const TurretTier* NextTier() const;
    // The price of the turret and of every upgrade it took.
    std::int32_t Paid(std::int32_t price) const;
    // Takes the next upgrade's figures and look (the match's upgrade command pays for it).
    void TakeNextTier();
    // The figures the turret would have after its next upgrade (its own at its last tier).
    struct Figures {
        float damage = 0;
        float interval = 0;
        float radius = 0;
    };
    Figures CurrentFigures() const;
    Figures NextFigures() const;

    // Its stays do nothing while it holds a target: the physics reads that without calling it.
    TurretBase() { StayIdleWhileSet(targetEnemy); }

    State CurrentState() const { return state; }
    // What the turret has done in this match: units killed and health taken (its missiles' too).
    std::int32_t Kills() const { return kills; }
    float DamageDealt() const { return damageDealt; }
    void CountHit(float health, bool killed) {
        damageDealt += health;
        kills += killed ? 1 : 0;
    }
    td::Entity* TargetEnemy() const { return targetEnemy.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Returns at once while `targetEnemy` is set (what the physics relies on to skip the call).
    void OnTriggerStay2D(td::Collider2D& other) final;
    void OnTriggerEnter2D(td::Collider2D& other) override;
    void OnTriggerExit2D(td::Collider2D& other) override;

    static void Register(td::Registry& registry);

  protected:
    virtual void Init();
    virtual void TurretBehaviour() = 0;
    virtual void TurretBehaviourElse() {}
    virtual void CustomTriggerStay() {}
    virtual void CustomTriggerExit() {}
    // After an upgrade changed the figures: the kinds keep what they derived from them.
    virtual void TierTaken(const TurretTier& /*taken*/) {}

    // Plays the hit sound (a looping sound is left alone) and damages the enemy the collider
    // entity `enemy` belongs to.
    void HitEnemy(td::Entity* enemy);

    bool IntervalElapsed() const;
    td::Entity* Head() const;

    bool dontLooseTarget = false;
    std::int32_t kills = 0;
    float damageDealt = 0;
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

    void SetRadius(float range);
    // With a priority other than Hold: takes the best candidate as the target.
    void ChooseTarget();
    float Score(const ZombieMovementBehavior& unit) const;
    void ForgetCandidate(const td::Entity& collider);

    struct Candidate {
        td::Ref<td::Entity> collider;
        TargetStamp stamp;
    };
    std::vector<Candidate> candidates;  // capacity kMostCandidates, reserved at the start
    TargetPriority priority = TargetPriority::Hold;

    State state = State::Placed;
    const td::EntityTemplate* particlesPrefab = nullptr;
    std::int32_t tier = 0;
    float powerUpMultiplier = 1;  // what the power-up of the turret's creation multiplies its damage by
};

}  // namespace game
