/*
 * Start hands the game mode's currentWorld member and the label to ShowMatchNumber and keeps the
 * number it returns, which the registry reads through shown().
 */
#include "app/UICurrentWorld.h"

#include "app/MatchNumberLabel.h"

#include "platform/core/Registry.h"
#include "platform/widgets/Text.h"

namespace game {

void UICurrentWorld::Start() {
    temp = ShowMatchNumber(&TurretDefenseGameMode::currentWorld, currentWorld.Get(), *this);
}

void UICurrentWorld::Register(td::Registry& registry) {
    registry.Component<UICurrentWorld>("UICurrentWorld")
        .Field("currentWorld", &UICurrentWorld::currentWorld)
        .Property("temp", &UICurrentWorld::shown);
}

}  // namespace game
