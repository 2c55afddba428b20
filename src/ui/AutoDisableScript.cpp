#include "ui/AutoDisableScript.h"

#include "platform/content/Registry.h"
#include "platform/core/Entity.h"

namespace game {

void AutoDisableScript::Start() {
    entity().SetActive(false);
}

void AutoDisableScript::Register(td::Registry& registry) {
    registry.Component<AutoDisableScript>("AutoDisableScript");
}

}  // namespace game
