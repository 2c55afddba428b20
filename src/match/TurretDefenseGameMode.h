#pragma once
// The state of a tower-defence match: coins, the building cost of the previews not yet paid for,
// the enemies' speed factor, the end-of-match flag and which level this is; the purchase
// arithmetic; and the bookkeeping of a won match (score, next level, save).

#include "match/GameModeBase.h"

#include <cstdint>
#include <string_view>

namespace game {

// Why the coins of a match changed; each change is a "coins" line of the harness trace, so a
// run's economy (what the player had, collected and spent) can be read from outside.
enum class CoinChange { Start, Collected, Purchase, Refund, Continue, Upgrade, EarlyCall };

std::string_view CoinChangeName(CoinChange why);

class TurretDefenseGameMode : public GameModeBase {
  public:
    static constexpr std::int32_t kStartingCoins = 100;

    std::int32_t currentWorld = 0;  // from 1
    std::int32_t currentLevel = 0;  // from 1, within the world
    std::int32_t coins = kStartingCoins;
    float enemySpeedMultiplier = 1;
    bool gameEnded = false;
    std::int32_t buildingCost = 0;
    // The match's accounts, for its report: the points of the coins picked up, and what turrets
    // and upgrades cost less what sold turrets gave back.
    std::int32_t coinsCollected = 0;
    std::int32_t coinsSpent = 0;

    void AddToBuildingCost(int value) { buildingCost += value; }
    // No check that the coins suffice: the OK button is only enabled when they do.
    void ConfirmPurchase();
    void CancelPurchase() { buildingCost = 0; }
    // A collected coin's points.
    void AddCoins(int value) { ChangeCoins(value, CoinChange::Collected); }
    void ChangeCoins(int change, CoinChange why);
    // Reports the coins the match starts with (a change from nothing).
    void ReportStartingCoins() const;
    // Seconds of game time since the match began.
    double MatchSeconds() const;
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

  protected:
    void Account(CoinChange why, int change);

    double startedAt_ = 0;  // game time at the start of the match
};

}  // namespace game
