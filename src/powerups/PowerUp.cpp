/*
 * Builds power-ups, with every constructor ending in the one that takes shared name text.
 */
#include "powerups/PowerUp.h"

namespace game {

// The multiplier is 0 here, not a neutral 1.
PowerUp::PowerUp() : PowerUp(PUType::None, std::string(), 20, 0.0f) {}

PowerUp::PowerUp(PUType type, std::string name, std::int32_t durationInMinutes, float multiplier)
    : PowerUp(type, std::make_shared<const std::string>(std::move(name)), durationInMinutes, multiplier, 0) {}

// A null name becomes an empty string, because Name() dereferences the pointer unchecked.
PowerUp::PowerUp(PUType type, Text name, std::int32_t durationInMinutes, float multiplier,
                 std::int64_t lastActivationTimeInSeconds)
    : type_(type),
      name_(name ? std::move(name) : std::make_shared<const std::string>()),
      durationInMinutes_(durationInMinutes),
      multiplier_(multiplier),
      lastActivationTimeInSeconds_(lastActivationTimeInSeconds) {}

}  // namespace game
