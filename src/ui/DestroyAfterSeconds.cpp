/*
 * Hands the countdown to the world: Update passes `timeToDestroy` as the delay of a destroy
 * request and keeps no timer of its own.
 */
#include "ui/DestroyAfterSeconds.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

namespace game {

void DestroyAfterSeconds::Update() {
    td::Engine::Get().world().Destroy(&entity(), timeToDestroy);
}

void DestroyAfterSeconds::Register(td::Registry& registry) {
    registry.Component<DestroyAfterSeconds>("DestroyAfterSeconds")
        .Field("timeToDestroy", &DestroyAfterSeconds::timeToDestroy);
}

}  // namespace game
