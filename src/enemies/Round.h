#pragma once
// One round of a level: its hordes, played one after the other.

#include "enemies/Horde.h"

#include <vector>

namespace game {

struct Round {
    std::vector<Horde> hordes;
};

}  // namespace game
