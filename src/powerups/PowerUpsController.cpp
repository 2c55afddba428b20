/*
 * Keeps a catalogue of power-ups and a list of the running ones. Activating copies a catalogue
 * entry into the running list with the current time; it leaves by DeactivatePowerUp or when
 * CheckPowerUpsStatus finds its time over. Queries do not look at the clock, so an expired
 * power-up counts as active until the next check.
 */
#include "powerups/PowerUpsController.h"

#include "powerups/Epoch.h"

#include "platform/core/Debug.h"

#include <algorithm>

namespace game {
namespace {

std::vector<PowerUp> Catalogue() {
    return {
        PowerUp(PUType::MachineGunDamage, "MachineGun Damage", 20, 1.3f),
        PowerUp(PUType::MissileLauncherDamage, "Missile Launcher Damage", 20, 1.3f),
        PowerUp(PUType::AntiAirDamage, "Anti-Air Damage", 20, 1.3f),
        PowerUp(PUType::LaserDamage, "Laser Damage", 20, 1.3f),
    };
}

// Minutes x 60 as the game has always computed it: a 32-bit product, wrapping, then widened.
std::int64_t LimitInSeconds(std::int32_t durationInMinutes) {
    // Unsigned arithmetic wraps where a signed product would be undefined. 20 minutes give 1200;
    // 35791395 minutes give 2147483700, which becomes -2147483596, a limit that any elapsed time
    // exceeds.
    const std::uint32_t product = static_cast<std::uint32_t>(durationInMinutes) * 60u;
    return static_cast<std::int32_t>(product);
}

}  // namespace

// With false both lists stay empty, and ActivatePowerUp finds nothing to activate.
PowerUpsController::PowerUpsController(bool initialized) {
    if (initialized) availablePowerUps_ = Catalogue();
}

PowerUpsController::PowerUpsController(std::vector<PowerUp> availablePowerUps,
                                       std::vector<PowerUp> activePowerUps)
    : availablePowerUps_(std::move(availablePowerUps)), activePowerUps_(std::move(activePowerUps)) {}

void PowerUpsController::ActivatePowerUp(PUType desiredType) {
    for (const PowerUp& entry : availablePowerUps_) {
        if (entry.Type() != desiredType) continue;
        // Asked anew for each match: if the catalogue lists a type twice, the first activation
        // makes the second one stop here.
        if (IsPowerUpActive(desiredType) != nullptr) {
            td::Debug::Log("PowerUp already active");
            continue;
        }
        td::Debug::Log("Activating " + entry.Name());
        // The time is set on a copy, so the catalogue entry stays unstamped and can be activated
        // again later.
        PowerUp copy(entry);
        copy.SetLastActivationTimeInSeconds(Epoch::Current());
        activePowerUps_.push_back(std::move(copy));
    }
}

const PowerUp* PowerUpsController::IsPowerUpActive(PUType desiredType) const {
    const auto found = std::find_if(activePowerUps_.begin(), activePowerUps_.end(),
                                    [desiredType](const PowerUp& p) { return p.Type() == desiredType; });
    // Points into the running list, so it holds only until an entry is added or removed.
    return found == activePowerUps_.end() ? nullptr : &*found;
}

// Removes the first entry of the type; a further one from a loaded list stays active.
bool PowerUpsController::DeactivatePowerUp(PUType desiredType) {
    const auto found = std::find_if(activePowerUps_.begin(), activePowerUps_.end(),
                                    [desiredType](const PowerUp& p) { return p.Type() == desiredType; });
    if (found == activePowerUps_.end()) return false;
    RemoveActiveAt(static_cast<std::size_t>(found - activePowerUps_.begin()));
    return true;
}

void PowerUpsController::RemoveActiveAt(std::size_t index) {
    // Copied before the erase, which overwrites or destroys the entry that owns the name.
    const std::string name = activePowerUps_[index].Name();
    activePowerUps_.erase(activePowerUps_.begin() + static_cast<std::ptrdiff_t>(index));
    td::Debug::Log(name + " deactivated");
}

// In minutes, and from the catalogue rather than the running entry; 0 for a type it does not list.
std::int64_t PowerUpsController::GetPowerUpDuration(PUType desiredType) const {
    const auto found = std::find_if(availablePowerUps_.begin(), availablePowerUps_.end(),
                                    [desiredType](const PowerUp& p) { return p.Type() == desiredType; });
    return found == availablePowerUps_.end() ? 0 : found->DurationInMinutes();
}

void PowerUpsController::CheckPowerUpsStatus() {
    std::size_t i = 0;
    while (i < activePowerUps_.size()) {
        const PowerUp& p = activePowerUps_[i];
        const std::int64_t elapsed = Epoch::SecondsElapsed(p.LastActivationTimeInSeconds());
        // Strictly more: a 20-minute power-up is kept at 1200 seconds and removed at 1201. The
        // elapsed time is a distance, so a clock set back far enough also ends it.
        if (elapsed > LimitInSeconds(p.DurationInMinutes())) {
            // This very entry, even when a damaged file lists its type twice. The entries after
            // it move down by one; look at i again.
            RemoveActiveAt(i);
        } else {
            ++i;
        }
    }
}

}  // namespace game
