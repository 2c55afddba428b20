/*
 * Hands one registry to the static Register of each construction component in turn. What a type
 * exposes is declared in that type's own Register, so this function only decides which types take
 * part, and a type without a call here is not registered by it.
 */
#include "construction/ConstructionRegistration.h"

#include "construction/ButtonTurretSetter.h"
#include "construction/MenuManager.h"
#include "construction/TurretPanel.h"
#include "construction/TurretValueScript.h"
#include "construction/UIGridSpawner.h"
#include "construction/UpdateBuildingCostText.h"
#include "construction/UpdateOkButton.h"
#include "construction/UpdatePriceColor.h"

#include "platform/core/Registry.h"

namespace game {

void RegisterConstructionTypes(td::Registry& registry) {
    TurretValueScript::Register(registry);
    UIGridSpawner::Register(registry);
    ButtonTurretSetter::Register(registry);
    MenuManager::Register(registry);
    UpdateOkButton::Register(registry);
    UpdateBuildingCostText::Register(registry);
    TurretPanel::Register(registry);
    UpdatePriceColor::Register(registry);
}

}  // namespace game
