/*
 * Builds one pool of inactive units per enemy template when the scene wakes, and later hands out
 * idle units from them. A unit's own active flag is the only record of whether it is busy: the
 * caller activates what GetEnemy returns, and deactivating a unit puts it back in the pool.
 */
#include "enemies/EnemyManagerScript.h"

#include "enemies/ZombieMovementBehavior.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"

#include <algorithm>

namespace game {

void EnemyManagerScript::Awake() {
    if (td::Entity* pathEntity = td::Engine::Get().world().FindWithTag("Path"))
        path = pathEntity->GetComponent<PathController>();
    // Units are created at the path's spawn point, so without a path no pool is built and GetEnemy
    // then reports an error for every kind.
    if (!path) {
        td::Debug::LogError("GameObject with tag 'Path' not found. (EnemyManagerScript)");
        return;
    }
    // A pool has 100 slots, so an amount of 150 is reported and cut to 100, and a negative one
    // becomes 0.
    const int units = std::clamp(amountEnemies, 0, EnemyArray::kSlots);
    if (units != amountEnemies) {
        td::Debug::Logf(td::LogLevel::Error,
                        "amountEnemies {} is outside 1 to {}; {} units per kind (EnemyManagerScript)",
                        amountEnemies, EnemyArray::kSlots, units);
    }
    enemyPoolList.reserve(enemyPrefabs.size());
    for (const td::TemplateRef& enemyPrefab : enemyPrefabs) BuildPool(enemyPrefab, units);
}

void EnemyManagerScript::BuildPool(const td::TemplateRef& enemyPrefab, int units) {
    // The pool is added before any unit is created, so a template that fails still takes its place
    // in the list and the later pools keep the index of their EnemyType.
    EnemyArray& pool = enemyPoolList.emplace_back();
    for (int k = 0; k < units; ++k) {
        td::Entity* unit = td::Instantiate(enemyPrefab, path->spawnPoint, 0, &entity());
        if (!unit) return;  // bad content, already reported by the engine
        pool.enemyArray[static_cast<size_t>(k)] = unit;
        if (auto* behaviour = unit->GetComponent<ZombieMovementBehavior>()) behaviour->path = path;
        unit->SetActive(false);
    }
}

td::Entity* EnemyManagerScript::GetEnemy(EnemyType type) const {
    const auto index = static_cast<size_t>(type);
    // A negative type turns into a huge unsigned index, so this one comparison rejects both ends
    // of the range.
    if (index >= enemyPoolList.size()) {
        td::Debug::Logf(td::LogLevel::Error, "No enemy pool for enemy type {} (EnemyManagerScript)",
                        static_cast<int>(type));
        return nullptr;
    }
    for (const td::Ref<td::Entity>& slot : enemyPoolList[index].enemyArray) {
        td::Entity* unit = slot.Get();
        if (!unit) break;  // the filled slots come first
        if (!unit->activeSelf()) return unit;
    }
    td::Debug::Log("Zero enemies  available (EnemyManagerScript).");
    return nullptr;
}

void EnemyManagerScript::Register(td::Registry& registry) {
    registry.Component<EnemyManagerScript>("EnemyManagerScript")
        .Field("enemyPrefabs", &EnemyManagerScript::enemyPrefabs)
        .Field("amountEnemies", &EnemyManagerScript::amountEnemies)
        .Field("path", &EnemyManagerScript::path);
}

}  // namespace game
