/*
 * Claims the static game-mode slot on Awake with the GameModeBase found through GetComponent, or
 * destroys its own entity when the slot is taken.
 */
#include "match/GameMode.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

namespace game {

void GameMode::Awake() {
    // A destroyed game mode reads as none, so the next scene's locator can take the slot.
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
