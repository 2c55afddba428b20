#include "match/TurretDefenseGameMode.h"

#include "app/GameManager.h"
#include "match/GameEventSystem.h"
#include "platform/core/Registry.h"

namespace game {

void TurretDefenseGameMode::ConfirmPurchase() {
    coins -= buildingCost;
    buildingCost = 0;
}

void TurretDefenseGameMode::UnlockNextLevel() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    UpdateGameScore();
    manager->progress.UnlockNextLevel(PlayedLevel{.currentWorld = currentWorld, .currentLevel = currentLevel},
                                      &GameManager::Log);
    manager->SaveProgress();
}

void TurretDefenseGameMode::OnEnable() {
    GameEventSystem::OnGameOver.Subscribe<&TurretDefenseGameMode::EndGame>(*this);
    GameEventSystem::OnYouWin.Subscribe<&TurretDefenseGameMode::EndGame>(*this);
    GameEventSystem::OnYouWin.Subscribe<&TurretDefenseGameMode::UnlockNextLevel>(*this);
}

void TurretDefenseGameMode::OnDisable() {
    GameEventSystem::OnGameOver.Unsubscribe<&TurretDefenseGameMode::EndGame>(*this);
    GameEventSystem::OnYouWin.Unsubscribe<&TurretDefenseGameMode::EndGame>(*this);
    GameEventSystem::OnYouWin.Unsubscribe<&TurretDefenseGameMode::UnlockNextLevel>(*this);
}

void TurretDefenseGameMode::Register(td::Registry& registry) {
    registry.Component<TurretDefenseGameMode>("TurretDefenseGameMode")
        .Inherits<GameModeBase>()
        .Field("currentWorld", &TurretDefenseGameMode::currentWorld)
        .Field("currentLevel", &TurretDefenseGameMode::currentLevel)
        .Field("coins", &TurretDefenseGameMode::coins)
        .Field("enemySpeedMultiplier", &TurretDefenseGameMode::enemySpeedMultiplier)
        .Field("gameEnded", &TurretDefenseGameMode::gameEnded)
        .Field("buildingCost", &TurretDefenseGameMode::buildingCost)
        .Operation("AddToBuildingCost", &TurretDefenseGameMode::AddToBuildingCost)
        .Operation("ConfirmPurchase", &TurretDefenseGameMode::ConfirmPurchase)
        .Operation("CancelPurchase", &TurretDefenseGameMode::CancelPurchase)
        .Operation("AddCoins", &TurretDefenseGameMode::AddCoins)
        .Operation("EndGame", &TurretDefenseGameMode::EndGame)
        .Operation("RestartGame", &TurretDefenseGameMode::RestartGame)
        .Operation("UnlockNextLevel", &TurretDefenseGameMode::UnlockNextLevel);
}

}  // namespace game
