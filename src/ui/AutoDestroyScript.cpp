/*
 * Start hands the wait to a routine, which sleeps for `time` seconds and then asks the world to
 * destroy the whole entity, not just this component.
 */
#include "ui/AutoDestroyScript.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

namespace game {

void AutoDestroyScript::Start() {
    StartRoutine(DestroyAfterTime());
}

td::Routine AutoDestroyScript::DestroyAfterTime() {
    co_await td::WaitForSeconds{time};
    td::Engine::Get().world().Destroy(&entity());
}

void AutoDestroyScript::Register(td::Registry& registry) {
    registry.Component<AutoDestroyScript>("AutoDestroyScript")
        .Field("time", &AutoDestroyScript::time)
        .Reusable();
}

}  // namespace game
