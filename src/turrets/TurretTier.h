#pragma once
// One upgrade of a turret kind, as its template describes it: what it costs and the figures the
// turret takes with it. A figure left at 0 keeps the turret's figure from before; the damage is
// the damage before any power-up, which the turret still multiplies by the power-up it was built
// with.

#include "platform/render/SpriteRef.h"

#include <cstdint>

namespace game {

struct TurretTier {
    std::int32_t price = 0;
    float damage = 0;
    float rateOfFire = 0;    // seconds between two shots
    float radius = 0;        // range; the coin collector's pull radius
    float missileSpeed = 0;  // the missile launcher's missiles, world units per second
    td::SpriteRef mark;      // drawn over the turret's base from this tier on
};

}  // namespace game
