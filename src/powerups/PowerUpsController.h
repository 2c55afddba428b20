#pragma once
// The power-ups the player can earn (the catalogue) and those running now, at most one per type.
// Running power-ups end on the wall clock, so time with the app closed counts too.

#include "powerups/PowerUp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

class PowerUpsController {
  public:
    // With `initialized`, the catalogue holds the four damage power-ups; otherwise both lists are
    // empty and nothing can be activated.
    explicit PowerUpsController(bool initialized);
    // As read back from the save file.
    PowerUpsController(std::vector<PowerUp> availablePowerUps, std::vector<PowerUp> activePowerUps);

    const std::vector<PowerUp>& AvailablePowerUps() const { return availablePowerUps_; }
    const std::vector<PowerUp>& ActivePowerUps() const { return activePowerUps_; }

    // Starts a copy of the catalogue entry now; a running one keeps its start time.
    void ActivatePowerUp(PUType desiredType);
    // The running power-up of that type, or null. Valid until the active list next changes.
    const PowerUp* IsPowerUpActive(PUType desiredType) const;
    bool DeactivatePowerUp(PUType desiredType);
    // Minutes, from the catalogue; 0 when the catalogue has no such type.
    std::int64_t GetPowerUpDuration(PUType desiredType) const;
    // Ends every running power-up whose start lies more than its duration away from the clock,
    // in either direction: a clock set back ends it too.
    void CheckPowerUpsStatus();

  private:
    void RemoveActiveAt(std::size_t index);

    std::vector<PowerUp> availablePowerUps_;
    std::vector<PowerUp> activePowerUps_;
};

}  // namespace game
