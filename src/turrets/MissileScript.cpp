/*
 * Moves a missile through a cycle of docked, in flight and docked again. Init records the socket
 * and the launcher, Activate detaches the missile and starts its clock, and Update steers it until
 * a collision, a lost target or the time limit calls Deactivate. That one method ends each flight:
 * it creates the explosion, clears the flight state and returns the missile to its socket. Hits
 * are reported to the launcher, which keeps the statistics.
 */
#include "turrets/MissileScript.h"

#include "enemies/ZombieMovementBehavior.h"
#include "turrets/TurretBase.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/engine/Instantiate.h"
#include "platform/physics/Collider2D.h"

#include <string>

namespace game {

void MissileScript::Start() {
    trace = entity().childCount() > 0 ? entity().GetChild(0) : nullptr;
    ShowTrace(false);
}

void MissileScript::Init(float speed_, float damage_, TurretBase* launcher_) {
    launcher = launcher_;
    speed = speed_;
    damage = damage_;
    // The resets put the missile in the docked state, in which Update does not move it.
    target = nullptr;
    alive = false;
    timeSinceAlive = 0;
    socket = entity().parent();
}

void MissileScript::Activate(td::Entity* target_, float damage_) {
    target = target_;
    // The stamp identifies the unit as it is now, so a pooled unit that is killed and sent out
    // again is not mistaken for the same target.
    if (target_) targetStamp.Take(*target_);
    damage = damage_;
    alive = true;
    timeSinceAlive = td::Time::time();
    // Leaving the socket while keeping the world position stops the turning head from dragging the
    // missile along.
    entity().SetParent(nullptr, true);
    ShowTrace(true);
}

void MissileScript::Update() {
    const td::Entity* aimedAt = target.Get();
    if (aimedAt) {
        const td::Entity* root = aimedAt->parent();
        if ((root && !root->activeSelf()) || targetStamp.UnitLeftField()) Deactivate();
    }
    // Deactivate may just have cleared both values above, so they are tested again before the
    // target is used.
    if (alive && target) FlyTowardsTarget();
}

void MissileScript::FlyTowardsTarget() {
    const td::Vector3 goal = target->position();
    const td::Vector3 position = entity().position();
    entity().SetUp(goal - position);
    // MoveTowards stops at the goal, so a large step cannot overshoot it. At speed 10 and a frame
    // of 0.02 seconds the step is at most 0.2 units.
    entity().SetPosition(td::Vector3::MoveTowards(position, goal, speed * td::Time::deltaTime()));
    if (td::Time::time() - timeSinceAlive < kMaximumFlightSeconds) return;
    td::Debug::Log("This missile [" + entity().name() +
                   "] has been alive for 10 seconds. Is something wrong? \nDeactivating automatically...");
    Deactivate();
}

// Whichever enemy collider the missile touches first takes the hit, docked or not.
void MissileScript::OnTriggerEnter2D(td::Collider2D& other) {
    td::Entity& touched = other.entity();
    if (!touched.CompareTag(kEnemyTag)) return;
    HitEnemy(&touched);
    // The explosion is placed at the enemy, not at the missile. Docking follows even if HitEnemy
    // found no unit to damage.
    Deactivate(touched.position());
}

void MissileScript::HitEnemy(td::Entity* enemy) {
    // The collider sits on a child entity, and the unit with the health is on its parent.
    td::Entity* root = enemy->parent();
    auto* unit = root ? root->GetComponent<ZombieMovementBehavior>() : nullptr;
    if (!unit) {
        td::Debug::Logf(td::LogLevel::Error, "Missile '{}' hit '{}', whose parent is no enemy unit",
                        entity().name(), enemy->Path());
        return;
    }
    const ZombieMovementBehavior::Hit hit = unit->TakeDamage(damage);
    // Init allows a missile without a launcher; its damage is dealt but counted for nobody.
    if (TurretBase* shooter = launcher.Get()) shooter->CountHit(hit.health, hit.killed);
}

void MissileScript::Deactivate(std::optional<td::Vector3> explosionPosition) {
    // This must precede Dock, which moves the missile and with it the fallback position of the
    // explosion.
    if (explosion) td::Instantiate(explosion, explosionPosition.value_or(entity().position()));
    target = nullptr;
    alive = false;
    timeSinceAlive = 0;
    Dock();
    ShowTrace(false);
}

void MissileScript::Dock() {
    td::Entity* home = socket.Get();
    // Without a socket the missile stays where it is, though it is no longer alive.
    if (!home) return;
    entity().SetParent(home, false);
    entity().SetRotation(home->rotation());
    entity().SetPosition(home->position());
}

void MissileScript::ShowTrace(bool shown) const {
    if (td::Entity* trail = trace.Get()) trail->SetActive(shown);
}

void MissileScript::Register(td::Registry& registry) {
    registry.Component<MissileScript>("MissileScript")
        .Field("explosion", &MissileScript::explosion)
        .State("alive", &MissileScript::alive)
        .State("target", &MissileScript::target)
        .Field("socket", &MissileScript::socket)
        .Field("speed", &MissileScript::speed)
        .Field("damage", &MissileScript::damage)
        .State("timeSinceAlive", &MissileScript::timeSinceAlive)
        .Field("trace", &MissileScript::trace);
}

}  // namespace game
