#include "match/GameMode.h"

#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"

namespace game {

void GameMode::Awake() {
    if (Instance()) {
        td::Engine::Get().world().Destroy(&entity());
        return;
    }
    instance_ = GetComponent<GameModeBase>();
}

void GameMode::Register(td::Registry& registry) {
    registry.Component<GameMode>("GameMode");
}

}  // namespace game
