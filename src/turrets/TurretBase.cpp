/*
 * Supplies what the turrets share: targeting, turning, tiers, range display and reactions to match
 * events. Trigger callbacks fill targetEnemy and the candidate list; Update then drops a dead
 * target, lets ChooseTarget pick by priority, and calls TurretBehaviour or TurretBehaviourElse of
 * the derived class. Derived turrets test IntervalElapsed and deal damage through HitEnemy or
 * their own projectiles. targetEnemy and targetStamp belong together and must be set together,
 * since the stamp tells whether the pooled unit is still the one acquired.
 */
#include "turrets/TurretBase.h"

#include "enemies/ZombieMovementBehavior.h"
#include "match/GameEventSystem.h"
#include "turrets/TurretPowerUps.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/physics/CircleCollider2D.h"

namespace game {

const char* TargetPriorityName(TargetPriority priority) {
    switch (priority) {
        case TargetPriority::Hold:
            return "Hold";
        case TargetPriority::First:
            return "First";
        case TargetPriority::Last:
            return "Last";
        case TargetPriority::Strongest:
            return "Strongest";
        case TargetPriority::Closest:
            return "Closest";
    }
    // Reached only by a value outside the enum.
    return "Hold";
}

// These events reach every enabled turret, so each handler checks for itself whether it applies.
// Winning and losing stop the turret just as a pause does.
void TurretBase::OnEnable() {
    GameEventSystem::OnPlaceTurrets.Subscribe<&TurretBase::PlaceTurret>(*this);
    GameEventSystem::OnCancelTurrets.Subscribe<&TurretBase::CancelTurret>(*this);
    GameEventSystem::OnPauseGame.Subscribe<&TurretBase::StopBehaviour>(*this);
    GameEventSystem::OnYouWin.Subscribe<&TurretBase::StopBehaviour>(*this);
    GameEventSystem::OnGameOver.Subscribe<&TurretBase::StopBehaviour>(*this);
    GameEventSystem::OnUnPauseGame.Subscribe<&TurretBase::RestartBehaviour>(*this);
}

// Mirrors OnEnable one for one; a subscription added there needs its counterpart here.
void TurretBase::OnDisable() {
    GameEventSystem::OnPlaceTurrets.Unsubscribe<&TurretBase::PlaceTurret>(*this);
    GameEventSystem::OnCancelTurrets.Unsubscribe<&TurretBase::CancelTurret>(*this);
    GameEventSystem::OnPauseGame.Unsubscribe<&TurretBase::StopBehaviour>(*this);
    GameEventSystem::OnYouWin.Unsubscribe<&TurretBase::StopBehaviour>(*this);
    GameEventSystem::OnGameOver.Unsubscribe<&TurretBase::StopBehaviour>(*this);
    GameEventSystem::OnUnPauseGame.Unsubscribe<&TurretBase::RestartBehaviour>(*this);
}

// Run it once per turret: ApplyPowerUp multiplies damage in place, and damage is not restored here
// first. Derived classes call this before setting their own values, because it resets
// rotationSpeed and the targeting state.
void TurretBase::Init() {
    rotationSpeed = kDefaultRotationSpeed;
    wasPlayingSound = false;
    stopBehaviour = false;
    audioSource = GetComponent<td::AudioSource>();
    targetEnemy = nullptr;
    fireTime = 0;
    dontLooseTarget = false;
    state = startingState;
    ReportMissingParts();
    tier = 0;
    powerUpMultiplier = 1;
    candidates.clear();
    // The reserved capacity is also the limit OnTriggerEnter2D checks, so the list does not
    // reallocate during play.
    candidates.reserve(kMostCandidates);
    // Passing the field to its own setter copies the configured range to the trigger and the
    // indicator.
    SetRadius(radius);
    particlesPrefab = td::Engine::Get().resources().LoadTemplate(kPlacementEffectPath);
    if (!particlesPrefab) td::Debug::LogError("Particles prefab is null");
    if (type != PUType::None) ApplyPowerUp();
}

// Once, when the turret is created: later activations and expiries do not change its damage.
void TurretBase::ApplyPowerUp() {
    if (const PowerUp* powerUp = ActivePowerUpFor(type)) {
        // The multiplier is kept so that the damage of later tiers gets it too. With a multiplier
        // of 2, a damage of 10 becomes 20.
        powerUpMultiplier = powerUp->Multiplier();
        damage *= powerUpMultiplier;
    }
}

// The range lives in three places: the field, the trigger that detects enemies and the indicator
// the player sees. Change it through this method to keep them equal.
void TurretBase::SetRadius(float range) {
    radius = range;
    if (auto* trigger = GetComponent<td::CircleCollider2D>()) trigger->radius = range;
    if (td::Entity* indicator = RangeIndicator()) indicator->SetLocalScale({range, range, 0});
}

// tier counts the tiers taken, which makes it the index of the next one. With three upgrades, tier
// 0 gives the first and tier 3 gives null.
const TurretTier* TurretBase::NextTier() const {
    return tier >= 0 && static_cast<size_t>(tier) < upgrades.size() ? &upgrades[static_cast<size_t>(tier)]
                                                                    : nullptr;
}

// Adds the prices of the tiers already taken to the given price. For 100 and upgrades of 50 and
// 80, tier 1 gives 150 and tier 2 gives 230.
std::int32_t TurretBase::Paid(std::int32_t price) const {
    for (std::int32_t taken = 0; taken < tier && static_cast<size_t>(taken) < upgrades.size(); ++taken)
        price += upgrades[static_cast<size_t>(taken)].price;
    return price;
}

TurretBase::Figures TurretBase::CurrentFigures() const {
    // The interval comes from a virtual method because a laser's rateOfFire shrinks while it
    // fires; its starting value is the one worth comparing.
    return {.damage = damage, .interval = StartingInterval(), .radius = radius};
}

// A tier's figures replace the current ones, and a figure of 0 or less keeps what the turret has.
// A tier damage of 30 with a multiplier of 1.5 gives 45. Without a next tier the result equals the
// current figures.
TurretBase::Figures TurretBase::NextFigures() const {
    Figures next = CurrentFigures();
    if (const TurretTier* upgrade = NextTier()) {
        if (upgrade->damage > 0) next.damage = upgrade->damage * powerUpMultiplier;
        if (upgrade->rateOfFire > 0) next.interval = upgrade->rateOfFire;
        if (upgrade->radius > 0) next.radius = upgrade->radius;
    }
    return next;
}

void TurretBase::TakeNextTier() {
    const TurretTier* upgrade = NextTier();
    if (!upgrade) return;
    // Must be computed before tier is raised, since NextFigures looks up the tier through it.
    const Figures next = NextFigures();
    damage = next.damage;
    // Taken from the tier and not from next.interval, which holds the starting interval and would
    // undo a laser's shortened one when the tier brings none.
    if (upgrade->rateOfFire > 0) rateOfFire = upgrade->rateOfFire;
    SetRadius(next.radius);
    ++tier;
    if (td::SpriteRenderer* mark = tierMark.Get(); mark && upgrade->mark) {
        mark->sprite = upgrade->mark;
        mark->entity().SetActive(true);
    }
    // Called last, so derived classes see the new figures already in place.
    TierTaken(*upgrade);
}

void TurretBase::ReportMissingParts() const {
    if (!GetComponent<td::CircleCollider2D>())
        td::Debug::Logf(td::LogLevel::Error, "Turret '{}' has no circle trigger for its range",
                        entity().Path());
    if (entity().childCount() <= kHeadChild)
        td::Debug::Logf(td::LogLevel::Error, "Turret '{}' has no head (child {}) and no range indicator",
                        entity().Path(), kHeadChild);
}

td::Entity* TurretBase::Head() const {
    return entity().childCount() > kHeadChild ? entity().GetChild(kHeadChild) : nullptr;
}

// The indicator is the last child, whatever the number of children, so a child appended after it
// would be scaled and hidden in its place.
td::Entity* TurretBase::RangeIndicator() const {
    return entity().childCount() > kHeadChild ? entity().GetChild(entity().childCount() - 1) : nullptr;
}

void TurretBase::Update() {
    // State::Placed is the preview before building: it neither turns nor fires. A stopped turret
    // also keeps its target untouched.
    if (state == State::Placed || stopBehaviour) return;
    // Dropping comes before choosing so that a replacement for a dead target counts as a fresh
    // start and gets a full interval before its first shot.
    DropDeadTarget();
    if (priority != TargetPriority::Hold && ChoosesTargets()) ChooseTarget();
    if (targetEnemy) {
        SmoothLookAt();
        TurretBehaviour();
    } else {
        TurretBehaviourElse();
    }
}

// A killed enemy, or one that left the path, has its root entity deactivated; a pooled unit that
// was killed and sent out again since it was acquired is a new unit at the spawn point.
void TurretBase::DropDeadTarget() {
    const td::Entity* target = targetEnemy.Get();
    if (!target) return;
    const td::Entity* root = target->parent();
    if ((root && !root->activeSelf()) || targetStamp.UnitLeftField()) targetEnemy = nullptr;
}

// The head closes the same fraction of the remaining turn every frame; firing does not wait for it.
void TurretBase::SmoothLookAt() {
    td::Entity* head = Head();
    if (!head) return;
    const td::Vector3 target = targetEnemy->position();
    const td::Vector3 wanted = td::Vector3{target.x, target.y, 0} - head->position();
    // With a speed of 0.3, a turn of 90 degrees has 63 left after one frame and about 44 after
    // two. The turn therefore depends on the frame rate.
    head->SetUp(td::Vector3::Slerp(head->up(), wanted, rotationSpeed));
}

void TurretBase::OnTriggerStay2D(td::Collider2D& other) {
    // An existing target is kept, so this picks the first matching collider reported while the
    // turret has none.
    if (targetEnemy) return;
    td::Entity& candidate = other.entity();
    if (!candidate.CompareTag(targetTag) || state != State::Active) return;
    targetEnemy = &candidate;
    targetStamp.Take(candidate);
    // The interval starts at acquisition: a target taken at second 10 with an interval of 2 is
    // first hit at second 12.
    fireTime = td::Time::time();
    CustomTriggerStay();
}

// Units are remembered from the start, while the turret is still a preview: a unit already in range
// when the turret is built reports no new entry.
void TurretBase::OnTriggerEnter2D(td::Collider2D& other) {
    td::Entity& candidate = other.entity();
    if (!ChoosesTargets() || !candidate.CompareTag(targetTag)) return;
    // Removing an older entry first keeps one entry per collider and gives a pooled unit that
    // enters again a fresh stamp.
    ForgetCandidate(candidate);
    if (candidates.size() >= candidates.capacity()) return;  // more than a range ever holds
    Candidate& added = candidates.emplace_back();
    added.collider = &candidate;
    added.stamp.Take(candidate);
}

void TurretBase::ForgetCandidate(const td::Entity& collider) {
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].collider.Get() == &collider) {
            // The last entry fills the gap, which avoids shifting the rest. The order of the list
            // changes, and nothing but ties in ChooseTarget depends on it.
            candidates[i] = candidates.back();
            candidates.pop_back();
            return;
        }
    }
}

// The highest score wins, so measures where less is better are negated: with 5 and 12 units of
// road left, First compares -5 with -12 and takes the 5.
float TurretBase::Score(const ZombieMovementBehavior& unit) const {
    switch (priority) {
        case TargetPriority::First:
            return -unit.RoadLeft();
        case TargetPriority::Last:
            return unit.RoadLeft();
        case TargetPriority::Strongest:
            return unit.health;
        case TargetPriority::Closest:
            // Measured from the same offset point at which the placement effect appears, not from
            // the entity's origin.
            return -td::Vector3::Distance(unit.entity().position(),
                                          entity().position() + kPlacementEffectOffset);
        case TargetPriority::Hold:
            break;
    }
    return 0;
}

// Units that died or left the field since they came in range report no exit: they are dropped
// here. A new target is fired at on the current cadence; a turret that had none starts it now.
void TurretBase::ChooseTarget() {
    const Candidate* best = nullptr;
    float bestScore = 0;
    for (size_t i = 0; i < candidates.size();) {
        const Candidate& each = candidates[i];
        const td::Entity* collider = each.collider.Get();
        const ZombieMovementBehavior* unit = each.stamp.Unit();
        if (!collider || !unit || !unit->entity().activeSelf() || each.stamp.UnitLeftField()) {
            // The index stays, because the entry moved in from the end has not been checked yet.
            // The pointer in best remains valid: it refers to an earlier index, and only this slot
            // and the last one change.
            candidates[i] = candidates.back();
            candidates.pop_back();
            continue;
        }
        const float score = Score(*unit);
        // The first live candidate is taken whatever its score, since First and Closest give
        // scores of 0 or below. On a tie the one found earlier stays.
        if (!best || score > bestScore) {
            best = &each;
            bestScore = score;
        }
        ++i;
    }
    if (!best || best->collider.Get() == targetEnemy.Get()) return;
    const bool hadTarget = targetEnemy.Get() != nullptr;
    targetEnemy = best->collider.Get();
    // The stamp from the moment of entry is copied, not taken anew, so it still describes the unit
    // that came into range.
    targetStamp = best->stamp;
    // Switching between two living targets leaves fireTime alone, so changing targets neither
    // delays nor speeds up the next shot.
    if (!hadTarget) {
        fireTime = td::Time::time();
        CustomTriggerStay();
    }
}

void TurretBase::OnTriggerExit2D(td::Collider2D& other) {
    // Done before the early returns, so the list stays correct even when the turret is holding on
    // to its target or is still a preview.
    if (ChoosesTargets()) ForgetCandidate(other.entity());
    // While this flag is set, a target that leaves the range is kept.
    if (dontLooseTarget) return;
    if (targetEnemy.Get() != &other.entity() || state != State::Active) return;
    targetEnemy = nullptr;
    CustomTriggerExit();
}

bool TurretBase::IntervalElapsed() const {
    // Despite its name, rateOfFire is the number of seconds between shots, so smaller is faster.
    // With fireTime 10 and 0.5, the answer turns true at 10.5.
    return td::Time::time() - fireTime >= rateOfFire;
}

void TurretBase::HitEnemy(td::Entity* enemy) {
    // A looping sound is left to the derived class, which starts and stops it with the target, as
    // the laser does.
    if (td::AudioSource* sound = audioSource.Get(); sound && !sound->loop) sound->Play();
    if (!enemy) return;
    td::Entity* root = enemy->parent();
    auto* unit = root ? root->GetComponent<ZombieMovementBehavior>() : nullptr;
    if (!unit) {
        td::Debug::Logf(td::LogLevel::Error, "Turret '{}' hit '{}', whose parent is no enemy unit",
                        entity().Path(), enemy->Path());
        return;
    }
    const ZombieMovementBehavior::Hit hit = unit->TakeDamage(damage);
    // Missiles report through the same method, so kills and damage are counted alike for direct
    // hits and projectiles.
    CountHit(hit.health, hit.killed);
}

void TurretBase::PlaceTurret() {
    // The placing event also reaches turrets built earlier; without this check they would show the
    // effect again.
    if (state == State::Active) return;
    state = State::Active;
    if (particlesPrefab) td::Instantiate(*particlesPrefab, entity().position() + kPlacementEffectOffset);
    if (td::Entity* indicator = RangeIndicator()) indicator->SetActive(false);
}

void TurretBase::ShowRange(bool shown) const {
    if (td::Entity* indicator = RangeIndicator()) indicator->SetActive(shown);
    if (td::Entity* next = nextRangeIndicator.Get()) {
        const float reach = NextFigures().radius;
        next->SetLocalScale({reach, reach, 0});
        // The second ring appears only if the next tier reaches farther: a radius of 3 with a next
        // one of 4 shows it, an equal one hides it.
        next->SetActive(shown && reach > radius);
    }
}

// Virtual so that a turret with detached parts can remove them before its own entity goes.
void TurretBase::Dismantle() {
    td::Engine::Get().world().Destroy(&entity());
}

void TurretBase::CancelTurret() {
    // Built turrets receive the cancel event too and must survive it; only the preview is removed.
    if (state == State::Placed) td::Engine::Get().world().Destroy(&entity());
}

void TurretBase::StopBehaviour() {
    td::AudioSource* sound = audioSource.Get();
    // Read before Stop, which would make the answer false. RestartBehaviour uses it to resume only
    // a sound that was interrupted.
    wasPlayingSound = sound && sound->isPlaying();
    if (sound) sound->Stop();
    stopBehaviour = true;
}

void TurretBase::RestartBehaviour() {
    if (td::AudioSource* sound = audioSource.Get(); sound && wasPlayingSound) sound->Play();
    stopBehaviour = false;
}

void TurretBase::Register(td::Registry& registry) {
    registry.Component<TurretBase>("TurretBase")
        .Field("radius", &TurretBase::radius)
        .Field("rateOfFire", &TurretBase::rateOfFire)
        .Field("damage", &TurretBase::damage)
        .Field("startingState", &TurretBase::startingState)
        .Field("targetTag", &TurretBase::targetTag)
        .Field("type", &TurretBase::type)
        .Field("nameKey", &TurretBase::nameKey)
        .Field("upgrades", &TurretBase::upgrades)
        .Field("tierMark", &TurretBase::tierMark)
        .Field("nextRangeIndicator", &TurretBase::nextRangeIndicator)
        .Property("tier", &TurretBase::Tier)
        .State("priority", &TurretBase::priority)
        .State("dontLooseTarget", &TurretBase::dontLooseTarget)
        .State("wasPlayingSound", &TurretBase::wasPlayingSound)
        .State("stopBehaviour", &TurretBase::stopBehaviour)
        .State("fireTime", &TurretBase::fireTime)
        .State("kills", &TurretBase::kills)
        .State("damageDealt", &TurretBase::damageDealt)
        .Field("rotationSpeed", &TurretBase::rotationSpeed)
        .State("audioSource", &TurretBase::audioSource)
        .State("targetEnemy", &TurretBase::targetEnemy)
        .Property("state", &TurretBase::CurrentState);
}

}  // namespace game
