#pragma once
// The direct-hit turret with muzzle flashes: fires at a fixed interval and lights its flashes one
// after the other. The head's child 0 holds, at its child 0, the flash holder, whose children are
// the flashes in firing order.

#include "turrets/TurretBase.h"

#include <cstdint>
#include <vector>

namespace game {

class MachineGunTurret : public TurretBase {
  public:
    bool hasFireAnimation = true;  // without flashes the turret turns but never fires

    std::int32_t NumberOfFires() const { return numberOfFires; }
    std::int32_t CurrentFire() const { return currentFire; }

    void Start() override;

    static void Register(td::Registry& registry);

  protected:
    void Init() override;
    void TurretBehaviour() override;
    void CustomTriggerExit() override;

  private:
    td::Entity* FlashHolder() const;
    void ShowFire(std::int32_t index, bool shown) const;

    std::vector<td::Ref<td::Entity>> fires;
    std::int32_t numberOfFires = 0;
    std::int32_t currentFire = 0;
};

}  // namespace game
