/*
 * Keeps the coin balance of a match together with its running accounts, and closes the match when
 * it is won or lost. A payment or gain changes the balance first, then the accounts, then writes a
 * trace line with the resulting balance. While enabled, the component listens for the game-over
 * and win events; a win also records the score, unlocks the next level and saves.
 */
#include "match/TurretDefenseGameMode.h"

#include "app/GameManager.h"
#include "match/GameEventSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace game {
namespace {

// `coins` is the balance after the change, so callers update it first.
void TraceCoins(CoinChange why, std::int32_t change, std::int32_t coins) {
    if (!td::Trace::IsOpen()) return;
    td::Trace::Write("coins", {{"why", CoinChangeName(why)}, {"change", change}, {"coins", coins}});
}

}  // namespace

std::string_view CoinChangeName(CoinChange why) {
    switch (why) {
        case CoinChange::Start:
            return "start";
        case CoinChange::Collected:
            return "collected";
        case CoinChange::Purchase:
            return "purchase";
        case CoinChange::Refund:
            return "refund";
        case CoinChange::Continue:
            return "continue";
        case CoinChange::Upgrade:
            return "upgrade";
        case CoinChange::EarlyCall:
            return "early call";
    }
    // Reached only by a value outside the named reasons; without a default case, compilers can
    // warn when a new reason has no name here.
    return "unknown";
}

void TurretDefenseGameMode::ConfirmPurchase() {
    // Copied because the field is cleared before the accounts and the trace use it. With 100 coins
    // and a cost of 70, the balance becomes 30 and the recorded change is -70.
    const std::int32_t cost = buildingCost;
    coins -= cost;
    buildingCost = 0;
    Account(CoinChange::Purchase, -cost);
    TraceCoins(CoinChange::Purchase, -cost, coins);
}

// `change` is signed as the balance sees it, so subtracting it turns a payment into spending: a
// purchase of -70 raises coinsSpent to 70, and a refund of 42 lowers it to 28. Starting, continue
// and early-call coins enter neither account.
void TurretDefenseGameMode::Account(CoinChange why, int change) {
    switch (why) {
        case CoinChange::Collected:
            coinsCollected += change;
            return;
        case CoinChange::Purchase:
        case CoinChange::Upgrade:
        case CoinChange::Refund:
            coinsSpent -= change;
            return;
        case CoinChange::Start:
        case CoinChange::Continue:
        case CoinChange::EarlyCall:
            return;
    }
}

// EnemyWavesGameMode::Start sets startedAt_; until then it is 0 and the result is the whole game
// clock.
double TurretDefenseGameMode::MatchSeconds() const {
    return td::Time::timeAsDouble() - startedAt_;
}

// Sets no lower limit, so a caller that spends must check the balance first, as
// MatchCommands::Upgrade does.
void TurretDefenseGameMode::ChangeCoins(int change, CoinChange why) {
    coins += change;
    Account(why, change);
    TraceCoins(why, change, coins);
}

void TurretDefenseGameMode::ReportStartingCoins() const {
    TraceCoins(CoinChange::Start, coins, coins);
}

// The save comes last so that it holds both the new score and the unlocked level.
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
    // Handlers run in subscription order, so on a win gameEnded is already true when
    // UnlockNextLevel runs.
    GameEventSystem::OnYouWin.Subscribe<&TurretDefenseGameMode::EndGame>(*this);
    GameEventSystem::OnYouWin.Subscribe<&TurretDefenseGameMode::UnlockNextLevel>(*this);
}

// Mirrors OnEnable pair by pair. An event accepts the same pair twice, so a subscription left
// behind would make its handler run twice after the next enable.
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
        .State("coinsCollected", &TurretDefenseGameMode::coinsCollected)
        .State("coinsSpent", &TurretDefenseGameMode::coinsSpent);
}

}  // namespace game
