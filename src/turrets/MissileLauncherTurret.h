#pragma once
// The turret that fires homing missiles from a fixed set docked in sockets on its head. It never
// launches the same missile twice in a row, so it needs two missiles to keep firing; each launch
// carries the launcher's damage at that moment.

#include "turrets/MissileScript.h"
#include "turrets/TurretBase.h"

#include <cstdint>
#include <vector>

namespace game {

class MissileLauncherTurret : public TurretBase {
  public:
    float missileSpeed = 0;                              // world units per second
    std::vector<td::Ref<MissileScript>> missileScripts;  // in the order the next one is picked

    std::int32_t PreviousMissileIndex() const { return previousMissileIndex; }

    void Start() override;
    // Missiles in flight go with the launcher.
    void Dismantle() override;

    static void Register(td::Registry& registry);

  protected:
    void Init() override;
    void TurretBehaviour() override;
    void CustomTriggerExit() override {}
    void TierTaken(const TurretTier& taken) override;

  private:
    // The lowest index of a docked missile other than the one launched last, or -1.
    std::int32_t NextMissileIndex() const;

    std::int32_t previousMissileIndex = -1;
};

}  // namespace game
