/*
 * Moves a pooled unit along a queue of path points and handles what ends its life on the field.
 * Reset fills the queue and places the unit; Update then walks towards currentTarget and takes the
 * next point on each arrival. Death and arrival at the end both finish in LeaveField, which
 * deactivates the entity for reuse. A new life needs another Reset, while the template's full
 * health, noted in Awake, comes back in OnDisable.
 */
#include "enemies/ZombieMovementBehavior.h"

#include "match/EnemyWavesGameMode.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "turrets/CollectCoinScript.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"

#include <algorithm>

namespace game {

void ZombieMovementBehavior::Awake() {
    originHealth = health;
    if (td::Entity* sprite = entity().Find("Sprite"))
        mySpriteRenderer = sprite->GetComponent<td::SpriteRenderer>();
    if (td::Entity* bar = entity().Find("HealthBar")) healthBar = bar->GetComponent<EnemyHealthBar>();
    coinPrefab = td::Engine::Get().resources().LoadTemplate("Prefabs/Coin");
}

void ZombieMovementBehavior::Start() {
    tdgm = GameMode::InstanceAs<TurretDefenseGameMode>();
    Reset();
}

void ZombieMovementBehavior::OnDisable() {
    health = originHealth;
}

td::Entity* ZombieMovementBehavior::SpriteChild() const {
    return entity().childCount() > 0 ? entity().GetChild(0) : nullptr;
}

// Drops what is left of the previous life's route before queueing the path again. The path found
// once is kept for later lives. Without a path or any point to walk to, ended stays true and
// Update does not move the unit.
void ZombieMovementBehavior::Reset() {
    positionsQueue.Clear();
    currentTarget = {};
    if (!path) {
        if (td::Entity* pathEntity = td::Engine::Get().world().FindWithTag("Path"))
            path = pathEntity->GetComponent<PathController>();
    }
    if (!path) {
        td::Debug::LogError("GameObject with tag 'Path' not found. (ZombieMovementBehavior)");
        ended = true;
        return;
    }
    Init(path->spawnPoint);
    for (const td::Vector3& point : path->pathPoints) positionsQueue.Enqueue(point);
    // Dequeue does not check for an empty queue, so this has to come before GoToNextPosition. Init
    // has just cleared ended, so it is set again here.
    if (positionsQueue.Empty()) {
        td::Debug::LogError("The path has no point besides the spawn point. (ZombieMovementBehavior)");
        ended = true;
        return;
    }
    GoToNextPosition();
}

void ZombieMovementBehavior::Init(td::Vector3 spawnPosition) {
    ended = false;
    entity().SetPosition(spawnPosition);
    if (td::Entity* sprite = SpriteChild()) {
        const float x = td::Random::Range(0.0f, kSpriteOffsetRange);
        const float y = td::Random::Range(0.0f, kSpriteOffsetRange);
        sprite->SetLocalPosition({x, y, 0});
        if (EnemyHealthBar* bar = healthBar.Get()) bar->FollowSprite({x, y, 0});
    }
    if (EnemyHealthBar* bar = healthBar.Get()) bar->Hide();
}

void ZombieMovementBehavior::GoToNextPosition() {
    currentTarget = positionsQueue.Dequeue();
    td::Entity* sprite = SpriteChild();
    if (!sprite) return;
    // The sprite stands off the unit by a random offset, so the same offset is added to the target
    // and the sprite walks parallel to the path. With the unit at (0, 0), an offset of (0.5, 0.2)
    // and a target of (3, 0), the heading is (3, 0), not (2.5, -0.2).
    const td::Vector3 heading = (currentTarget + sprite->localPosition()) - sprite->position();
    // The art is drawn nose up, so the sprite's up axis is the one that faces the way it walks.
    if (heading.x != 0 || heading.y != 0) sprite->SetUp(heading);
}

void ZombieMovementBehavior::Update() {
    if (!ended) Walk();
    RecoverFromHitTint();
}

void ZombieMovementBehavior::Walk() {
    const TurretDefenseGameMode* gameMode = tdgm.Get();
    const float speedFactor = gameMode ? gameMode->enemySpeedMultiplier : 1.0f;
    const td::Vector3 position = td::Vector3::MoveTowards(entity().position(), currentTarget,
                                                          speedFactor * zombieSpeed * td::Time::deltaTime());
    entity().SetPosition(position);
    if (td::Vector3::Distance(position, currentTarget) >= kArrivalDistance) return;
    if (positionsQueue.Empty()) {
        ArriveAtEnd();
    } else {
        // Closes the remaining gap of less than kArrivalDistance, so that the next stretch starts
        // exactly on the path point and the gaps do not add up.
        entity().SetPosition(currentTarget);
        GoToNextPosition();
    }
}

void ZombieMovementBehavior::ArriveAtEnd() {
    ended = true;
    // The cast gives null for a game mode without enemy waves; the unit then leaves without
    // costing a life.
    if (auto* waves = dynamic_cast<EnemyWavesGameMode*>(tdgm.Get())) waves->SubstractLives(1);
    GameEventSystem::BroadcastPlayDamageEffect();
    LeaveField();
}

void ZombieMovementBehavior::LeaveField() {
    // A TargetStamp taken earlier no longer matches after this, even if the unit is active again
    // by the time the turret looks.
    ++spawnGeneration;
    entity().SetActive(false);
}

void ZombieMovementBehavior::RecoverFromHitTint() {
    if (!mayShowHitTint) return;
    td::SpriteRenderer* renderer = mySpriteRenderer.Get();
    if (!renderer) return;
    if (renderer->color == td::Color::White()) {
        mayShowHitTint = false;
        return;
    }
    const float recovered = kTintRecoveryPerSecond * td::Time::deltaTime();
    // Green and blue climb from 0.5 to 1 at 0.8 a second, about 0.63 s after a hit. The cap at 1
    // lets the colour equal white exactly, which is what ends the check above.
    renderer->color = {1, std::min(1.0f, renderer->color.g + recovered),
                       std::min(1.0f, renderer->color.b + recovered), 1};
}

ZombieMovementBehavior::Hit ZombieMovementBehavior::TakeDamage(float damage) {
    if (health - damage <= 0) {
        // Taken before OnEnemyKilled, because leaving the field restores the health. A hit of 50
        // on a unit with 30 left reports 30; one that takes exactly what is left kills too.
        const Hit killing{std::max(0.0f, health), true};
        OnEnemyKilled();
        return killing;
    }
    if (td::SpriteRenderer* renderer = mySpriteRenderer.Get()) {
        renderer->color = kHitTint;
        mayShowHitTint = true;
    }
    health -= damage;
    if (EnemyHealthBar* bar = healthBar.Get(); bar && originHealth > 0) bar->Show(health / originHealth);
    return {damage, false};
}

void ZombieMovementBehavior::OnEnemyKilled() {
    td::Entity* sprite = SpriteChild();
    // The coin appears where the unit is seen, which can be up to kSpriteOffsetRange away from the
    // entity on each axis. If no coin can be made, the unit still leaves the field.
    const td::Vector3 where = sprite ? sprite->position() : entity().position();
    if (!coinPrefab) {
        td::Debug::LogError("No coin template at Prefabs/Coin (ZombieMovementBehavior)");
    } else if (td::Entity* coin = td::Instantiate(*coinPrefab, where)) {
        if (auto* script = coin->GetComponent<CollectCoinScript>()) script->SetUp(points);
    }
    LeaveField();
}

void ZombieMovementBehavior::Register(td::Registry& registry) {
    registry.Component<ZombieMovementBehavior>("ZombieMovementBehavior")
        .Field("zombieSpeed", &ZombieMovementBehavior::zombieSpeed)
        .Field("health", &ZombieMovementBehavior::health)
        .Field("points", &ZombieMovementBehavior::points)
        .State("originHealth", &ZombieMovementBehavior::originHealth)
        .Field("path", &ZombieMovementBehavior::path)
        .State("currentTarget", &ZombieMovementBehavior::currentTarget)
        .State("ended", &ZombieMovementBehavior::ended)
        .Operation("Reset", &ZombieMovementBehavior::Reset);
}

}  // namespace game
