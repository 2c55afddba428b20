#pragma once
// The state of a tower-defence match: coins, the building cost of the previews not yet paid for,
// the enemies' speed factor, the end-of-match flag and which level this is; the purchase
// arithmetic; and the bookkeeping of a won match (score, next level, save).

#include "match/GameModeBase.h"

#include <cstdint>

namespace game {

class TurretDefenseGameMode : public GameModeBase {
  public:
    static constexpr std::int32_t kStartingCoins = 100;

    std::int32_t currentWorld = 0;  // from 1
    std::int32_t currentLevel = 0;  // from 1, within the world
    std::int32_t coins = kStartingCoins;
    float enemySpeedMultiplier = 1;
    bool gameEnded = false;
    std::int32_t buildingCost = 0;

    void AddToBuildingCost(int value) { buildingCost += value; }
    // No check that the coins suffice: the OK button is only enabled when they do.
    void ConfirmPurchase();
    void CancelPurchase() { buildingCost = 0; }
    void AddCoins(int value) { coins += value; }
    void EndGame() { gameEnded = true; }
    void RestartGame() { gameEnded = false; }

    // Records this match's result in the level's saved progress; nothing in this class.
    virtual void UpdateGameScore() {}
    // After a win: records the score, unlocks the next level and saves the progress, when the
    // application manager exists.
    void UnlockNextLevel();

    void OnEnable() override;
    void OnDisable() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
