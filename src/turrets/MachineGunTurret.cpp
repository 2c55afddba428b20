/*
 * Lights the current flash while a target is held and, once the interval has passed, puts it out,
 * steps to the next one and deals the hit. Init gathers the flashes after the base has set up the
 * shared state, and leaves them all dark. TurretBase supplies the target and the clock, and its
 * Update calls TurretBehaviour while there is a target.
 */
#include "turrets/MachineGunTurret.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace game {

void MachineGunTurret::Start() {
    Init();
}

void MachineGunTurret::Init() {
    TurretBase::Init();
    if (!hasFireAnimation) return;
    fires.clear();
    numberOfFires = 0;
    if (const td::Entity* holder = FlashHolder()) {
        numberOfFires = holder->childCount();
        for (td::Entity* flash : holder->children()) fires.emplace_back(flash);
    } else {
        td::Debug::Logf(td::LogLevel::Error,
                        "Machine gun '{}' has no flash holder at child 0 of child 0 of its head",
                        entity().Path());
    }
    for (std::int32_t i = 0; i < numberOfFires; ++i) ShowFire(i, false);
    currentFire = 0;
}

td::Entity* MachineGunTurret::FlashHolder() const {
    const td::Entity* head = Head();
    const td::Entity* mount = head && head->childCount() > 0 ? head->GetChild(0) : nullptr;
    return mount && mount->childCount() > 0 ? mount->GetChild(0) : nullptr;
}

void MachineGunTurret::ShowFire(std::int32_t index, bool shown) const {
    // Without flashes currentFire is still 0 while the list is empty, so this check is what lets
    // such a gun go through its firing steps.
    if (index < 0 || index >= static_cast<std::int32_t>(fires.size())) return;
    if (td::Entity* flash = fires[static_cast<size_t>(index)].Get()) flash->SetActive(shown);
}

// A flash is lit from the frame after one shot up to the frame of the next; a gun whose holder has
// no flashes still fires, unlit.
void MachineGunTurret::TurretBehaviour() {
    if (!hasFireAnimation) return;
    ShowFire(currentFire, true);
    if (!IntervalElapsed()) return;
    ShowFire(currentFire, false);
    // With three flashes the index runs 0, 1, 2, 0; with none, 0 >= -1 holds and it stays 0.
    currentFire = currentFire >= numberOfFires - 1 ? 0 : currentFire + 1;
    fireTime = td::Time::time();
    HitEnemy(targetEnemy.Get());
}

void MachineGunTurret::CustomTriggerExit() {
    // The flash waiting for its shot is still lit when the target leaves. currentFire is kept, so
    // the next target continues with the same flash.
    for (std::int32_t i = 0; i < numberOfFires; ++i) ShowFire(i, false);
}

void MachineGunTurret::Register(td::Registry& registry) {
    registry.Component<MachineGunTurret>("MachineGunTurret")
        .Inherits<TurretBase>()
        .Field("hasFireAnimation", &MachineGunTurret::hasFireAnimation)
        .Property("numberOfFires", &MachineGunTurret::NumberOfFires)
        .Property("currentFire", &MachineGunTurret::CurrentFire);
}

}  // namespace game
