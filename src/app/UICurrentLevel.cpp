/*
 * Start hands the game mode's currentLevel member and the label to ShowMatchNumber and keeps the
 * number it returns, which the registry reads through shown().
 */
#include "app/UICurrentLevel.h"

#include "app/MatchNumberLabel.h"

#include "platform/core/Registry.h"
#include "platform/widgets/Text.h"

namespace game {

void UICurrentLevel::Start() {
    temp = ShowMatchNumber(&TurretDefenseGameMode::currentLevel, currentLevel.Get(), *this);
}

void UICurrentLevel::Register(td::Registry& registry) {
    registry.Component<UICurrentLevel>("UICurrentLevel")
        .Field("currentLevel", &UICurrentLevel::currentLevel)
        .Property("temp", &UICurrentLevel::shown);
}

}  // namespace game
