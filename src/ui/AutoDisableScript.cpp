/*
 * Start deactivates the whole entity, not just this component, and nothing here turns it back on.
 */
#include "ui/AutoDisableScript.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

namespace game {

void AutoDisableScript::Start() {
    entity().SetActive(false);
}

void AutoDisableScript::Register(td::Registry& registry) {
    registry.Component<AutoDisableScript>("AutoDisableScript");
}

}  // namespace game
