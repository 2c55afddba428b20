#pragma once
// A level's data asset: the lives the player starts with and the rounds of enemies, in order.

#include "enemies/Round.h"

#include "platform/core/Registry.h"

#include <cstdint>
#include <vector>

namespace game {

class Level : public td::DataAsset {
  public:
    std::vector<Round> rounds;
    float timeBetweenRounds = 0;  // seconds of game time between two rounds
    std::int32_t lives = 0;
};

}  // namespace game
