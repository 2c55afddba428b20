#pragma once
// The price of a turret template in coins; the build grid adds it to the building cost.

#include "platform/core/Component.h"

#include <cstdint>

namespace td {
class Registry;
}

namespace game {

class TurretValueScript : public td::Component {
  public:
    std::int32_t value = 0;

    static void Register(td::Registry& registry);
};

}  // namespace game
