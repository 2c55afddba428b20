#pragma once
// The enemy pools (the Object Pool pattern): at scene start a fixed number of units of every
// kind is created, inactive, under this entity; spawning only activates an idle one.

#include "enemies/EnemyArray.h"
#include "enemies/EnemyType.h"
#include "enemies/PathController.h"

#include "platform/content/Resources.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <vector>

namespace game {

class EnemyManagerScript : public td::Component {
  public:
    std::vector<td::TemplateRef> enemyPrefabs;  // index = EnemyType value
    std::vector<EnemyArray> enemyPoolList;
    std::int32_t amountEnemies = 0;  // units per kind, 1 to EnemyArray::kSlots
    td::Ref<PathController> path;

    // The first idle unit of the kind, in slot order; not activated here. None when all are busy.
    td::Entity* GetEnemy(EnemyType type) const;

    void Awake() override;

    static void Register(td::Registry& registry);

  private:
    void BuildPool(const td::TemplateRef& enemyPrefab, int units);
};

}  // namespace game
