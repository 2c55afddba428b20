#pragma once
// The player's actions in a match, one function each: buying a preview, confirming or cancelling
// a build, selling, upgrading or choosing the target of a built turret, calling the next round early and
// continuing after a loss. Each
// checks its rule, changes the coins and lives, raises its events on the match's event bus and writes one
// "action" line to the harness trace (whether it was done or refused, and why). Widgets and keys only call
// these; the coins and lives change elsewhere only by collecting coins and by the match's own rules (an enemy
// at the end of the road).

#include "turrets/TurretBase.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

namespace td {
class Entity;
}

namespace game {

class ButtonTurretSetter;

class MatchCommands {
  public:
    static constexpr std::int32_t kContinueLives = 10;
    static constexpr std::int32_t kContinueCoins = 150;
    static constexpr std::int32_t kRefundPercent = 60;

    // 60 % of what was paid (the turret and its upgrades), rounded down.
    static std::int32_t Refund(std::int32_t paid) { return paid * kRefundPercent / 100; }

    // A preview was put on a free tile: its price joins the building cost. Placing is not limited
    // by the coins; confirming is.
    static bool Buy(const td::Entity& preview);
    // Builds every preview and pays the building cost; refused while the coins do not cover it.
    static bool ConfirmBuild();
    // Removes every preview and clears the building cost.
    static bool CancelBuild();
    // Takes a built turret off the map, frees its tile on `grid` and refunds 60 % of what was paid
    // for it; refused once the match has ended.
    static bool Sell(td::Entity& turret, const ButtonTurretSetter* grid);
    // Takes a built turret to its next tier for that tier's price; refused at the last tier, when
    // the coins do not cover it and once the match has ended.
    static bool Upgrade(td::Entity& turret);
    // Sets which unit in range a built turret shoots; refused for a turret that picks no units
    // (the coin collector) and once the match has ended.
    static bool ChoosePriority(td::Entity& turret, TargetPriority priority);
    // Starts the next round now, during the countdown or between rounds, and pays the wave
    // director's bonus for the seconds saved; refused when no round is waiting (also right after a
    // call: a second tap never calls a second round), while paused and once the match has ended.
    static bool CallNextRound();
    // A lost match goes on: 10 lives, 150 more coins, the match no longer ended.
    static bool ContinueAfterLoss();

    // The "action" trace line: the action, whether it was done (or why not), and the match's coins,
    // building cost and lives after it.
    static void TraceAction(std::string_view action, std::string_view refused, const td::Entity* turret,
                            std::int32_t change, nlohmann::json details = {});
};

}  // namespace game
