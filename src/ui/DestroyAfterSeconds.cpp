#include "ui/DestroyAfterSeconds.h"

#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"

namespace game {

void DestroyAfterSeconds::Update() {
    td::Engine::Get().world().Destroy(&entity(), timeToDestroy);
}

void DestroyAfterSeconds::Register(td::Registry& registry) {
    registry.Component<DestroyAfterSeconds>("DestroyAfterSeconds")
        .Field("timeToDestroy", &DestroyAfterSeconds::timeToDestroy);
}

}  // namespace game
