/*
 * Exposes a turret's price to the registry as the single field "value".
 */
#include "construction/TurretValueScript.h"

#include "platform/core/Registry.h"

namespace game {

void TurretValueScript::Register(td::Registry& registry) {
    registry.Component<TurretValueScript>("TurretValueScript").Field("value", &TurretValueScript::value);
}

}  // namespace game
