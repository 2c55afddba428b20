#pragma once
// Remembers which life of a pooled enemy unit a turret or missile took as its target. A unit that
// is killed and sent out again in the same frame is active once more when the turret next looks,
// so "its root is active" alone would keep aiming at the fresh unit at the spawn point; the stamp
// tells the two lives apart.

#include "enemies/ZombieMovementBehavior.h"

#include "platform/core/Entity.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace game {

class TargetStamp {
  public:
    // Stamps the unit that the collider entity `target` belongs to (nothing for a target that is
    // no part of an enemy unit, such as a coin).
    void Take(const td::Entity& target) {
        const td::Entity* root = target.parent();
        unit_ = root ? root->GetComponent<ZombieMovementBehavior>() : nullptr;
        generation_ = unit_ ? unit_->SpawnGeneration() : 0;
    }
    void Clear() { unit_ = nullptr; }
    // The stamped unit, or none.
    const ZombieMovementBehavior* Unit() const { return unit_.Get(); }
    // True when the stamped unit has left the field since it was stamped (it may be back).
    bool UnitLeftField() const {
        const ZombieMovementBehavior* unit = unit_.Get();
        return unit && unit->SpawnGeneration() != generation_;
    }

  private:
    td::Ref<ZombieMovementBehavior> unit_;
    std::uint32_t generation_ = 0;
};

}  // namespace game
