/*
 * Puts the global time scale and game speed back to 1 when a game mode is destroyed.
 */
#include "match/GameModeBase.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace game {

void GameModeBase::OnDestroy() {
    td::Time::SetTimeScale(1);
    td::Time::SetGameSpeed(1);
}

void GameModeBase::Register(td::Registry& registry) {
    registry.Component<GameModeBase>("GameModeBase");
}

}  // namespace game
