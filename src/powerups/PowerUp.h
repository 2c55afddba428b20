#pragma once
// A timed damage multiplier for one turret family. Catalogue entries describe what can be earned;
// an active entry is a copy carrying the moment it was activated.

#include <cstdint>
#include <memory>
#include <string>

namespace game {

namespace saved {
struct Tables;
}

class PowerUp {
  public:
    // The turret family a power-up affects; stored as a 32-bit integer.
    enum class PUType : std::int32_t {
        None = 0,
        MachineGunDamage = 1,
        MissileLauncherDamage = 2,
        AntiAirDamage = 3,
        LaserDamage = 4,
    };

    using Text = std::shared_ptr<const std::string>;

    PowerUp();
    PowerUp(PUType type, std::string name, std::int32_t durationInMinutes, float multiplier);
    // As read back from the save file; the name text may be shared with other entries.
    PowerUp(PUType type, Text name, std::int32_t durationInMinutes, float multiplier,
            std::int64_t lastActivationTimeInSeconds);
    // A copy shares the name text with its original.
    PowerUp(const PowerUp&) = default;
    PowerUp& operator=(const PowerUp&) = default;

    PUType Type() const { return type_; }
    const std::string& Name() const { return *name_; }
    const Text& SharedName() const { return name_; }
    std::int32_t DurationInMinutes() const { return durationInMinutes_; }
    float Multiplier() const { return multiplier_; }
    std::int64_t LastActivationTimeInSeconds() const { return lastActivationTimeInSeconds_; }

    void SetLastActivationTimeInSeconds(std::int64_t seconds) { lastActivationTimeInSeconds_ = seconds; }

    // The save files' member table (app/SavedClasses.h) names the private members.
    friend struct saved::Tables;

  private:
    PUType type_;
    Text name_;
    std::int32_t durationInMinutes_;
    float multiplier_;
    std::int64_t lastActivationTimeInSeconds_;
};

using PUType = PowerUp::PUType;

}  // namespace game
