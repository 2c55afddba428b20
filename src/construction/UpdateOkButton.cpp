/*
 * Looks up the game mode and the Button on its own entity in Start, then sets the button's
 * interactable flag in each Update. If either is missing, Start logs it and the flag is left
 * untouched.
 */
#include "construction/UpdateOkButton.h"

#include "match/GameMode.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

namespace game {

void UpdateOkButton::Start() {
    tdgm = GameMode::InstanceAs<TurretDefenseGameMode>();
    button = GetComponent<td::Button>();
    if (!tdgm) td::Debug::LogError("No TurretDefenseGameMode");
    if (!button)
        td::Debug::Logf(td::LogLevel::Error, "UpdateOkButton '{}' has no Button on its entity",
                        entity().Path());
}

void UpdateOkButton::Update() {
    const TurretDefenseGameMode* gameMode = tdgm.Get();
    td::Button* ok = button.Get();
    // Equality counts as covered: 100 coins are enough for a cost of 100.
    if (gameMode && ok) ok->interactable = gameMode->coins >= gameMode->buildingCost;
}

void UpdateOkButton::Register(td::Registry& registry) {
    registry.Component<UpdateOkButton>("UpdateOkButton");
}

}  // namespace game
