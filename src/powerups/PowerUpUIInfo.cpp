/*
 * Finds the button on its own entity at the start, then copies the active flag to it on each
 * update.
 */
#include "powerups/PowerUpUIInfo.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/widgets/Button.h"

namespace game {

void PowerUpUIInfo::Start() {
    button = GetComponent<td::Button>();
    if (!button) td::Debug::Logf(td::LogLevel::Error, "PowerUpUIInfo on '{}' has no Button", entity().Path());
}

void PowerUpUIInfo::Update() {
    // Without a button the update does nothing; the error was logged once in Start.
    if (td::Button* target = button.Get()) target->SetEnabled(active);
}

void PowerUpUIInfo::Register(td::Registry& registry) {
    registry.Component<PowerUpUIInfo>("PowerUpUIInfo")
        .Field("Type", &PowerUpUIInfo::Type)
        .Field("active", &PowerUpUIInfo::active);
}

}  // namespace game
