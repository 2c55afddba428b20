/*
 * Carries out the player's build, turret, round and continue actions against the registered game
 * mode, which each command looks up afresh. A command that is refused writes its reason to the
 * trace and returns false before any coins, lives or turret change. One that goes through changes
 * the match first and traces last, because the trace line reads coins, building cost and lives
 * from the match as they stand at that moment. Placing and removing previews is left to the
 * subscribers of the events raised here.
 */
#include "match/MatchCommands.h"

#include "construction/ButtonTurretSetter.h"
#include "construction/TurretValueScript.h"
#include "enemies/EnemyWaveMaker.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/TurretBase.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

namespace game {

namespace {

// CallNextRound finds the wave director by this tag; with no entity carrying it, the call is
// refused with "no wave director".
constexpr const char* kWaveDirectorTag = "WaveDirector";

// Null both when no game mode is registered and when the registered one is of another kind, so
// callers test it before use.
TurretDefenseGameMode* Match() {
    return GameMode::InstanceAs<TurretDefenseGameMode>();
}

// What every action on a built turret asks first; empty when it may go on.
std::string_view RefusalOnTurret(const TurretDefenseGameMode* match, const TurretBase* turret) {
    // The order matters: the match is tested before its flag is read. An empty answer also
    // guarantees that both pointers are set, and Sell, Upgrade and ChoosePriority dereference them
    // on that promise.
    if (!match) return "no game mode";
    if (match->gameEnded) return "match ended";
    if (!turret || turret->CurrentState() != TurretBase::State::Active) return "not built";
    return {};
}

}  // namespace

// An empty `refused` means the action was done. `change` is the coins gained or, when negative,
// paid; a null `turret` leaves out the turret's fields.
void MatchCommands::TraceAction(std::string_view action, std::string_view refused, const td::Entity* turret,
                                std::int32_t change, nlohmann::json details) {
    if (!td::Trace::IsOpen()) return;
    nlohmann::json line{{"action", action}, {"done", refused.empty()}, {"change", change}};
    // The default `details` is a JSON null, not an object, and adds nothing. Keys merged here
    // replace the three above, while the fields set below replace keys of the same name from
    // `details`.
    if (details.is_object()) line.update(details);
    if (!refused.empty()) line["refused"] = refused;
    if (turret) line["turret"] = turret->name();
    if (const auto* behaviour = turret ? turret->GetComponent<TurretBase>() : nullptr) {
        line["tier"] = behaviour->Tier();
        if (behaviour->ChoosesTargets()) line["priority"] = TargetPriorityName(behaviour->Priority());
    }
    if (const TurretDefenseGameMode* match = Match()) {
        line["coins"] = match->coins;
        line["buildingCost"] = match->buildingCost;
        if (const auto* waves = dynamic_cast<const EnemyWavesGameMode*>(match)) line["lives"] = waves->lives;
    }
    td::Trace::Write("action", std::move(line));
}

// Coins stay untouched until ConfirmBuild, so the traced change is 0 and only the building cost
// grows: a preview worth 70 on top of a cost of 50 makes it 120.
bool MatchCommands::Buy(const td::Entity& preview) {
    TurretDefenseGameMode* match = Match();
    if (!match) {
        td::Debug::LogError("No GameMode");
        TraceAction("buy", "no game mode", &preview, 0);
        return false;
    }
    const auto* price = preview.GetComponent<TurretValueScript>();
    if (!price) {
        td::Debug::Logf(td::LogLevel::Error, "Turret '{}' has no TurretValueScript: it costs nothing",
                        preview.name());
        TraceAction("buy", "no price", &preview, 0);
        return false;
    }
    match->AddToBuildingCost(price->value);
    TraceAction("buy", {}, &preview, 0);
    return true;
}

// The previews are built before the coins change, as the build view closes on that event.
bool MatchCommands::ConfirmBuild() {
    TurretDefenseGameMode* match = Match();
    // Strictly less, so coins equal to the cost are enough: 100 coins pay for previews worth 100
    // and leave 0.
    if (match && match->coins < match->buildingCost) {
        TraceAction("confirm", "coins short", nullptr, 0);
        return false;
    }
    GameEventSystem::BroadcastPlaceTurrets();
    if (!match) {
        td::Debug::LogError("No TurretDefenseGameMode");
        TraceAction("confirm", "no game mode", nullptr, 0);
        return true;
    }
    // Kept for the trace line, as ConfirmPurchase sets the building cost back to 0.
    const std::int32_t cost = match->buildingCost;
    match->ConfirmPurchase();
    TraceAction("confirm", {}, nullptr, -cost);
    return true;
}

// Nothing was paid for the previews, so there is nothing to refund. The event goes out even
// without a match, which is why that branch still returns true.
bool MatchCommands::CancelBuild() {
    GameEventSystem::BroadcastCancelTurrets();
    TurretDefenseGameMode* match = Match();
    if (!match) {
        td::Debug::LogError("No TurretDefenseGameMode");
        TraceAction("cancel", "no game mode", nullptr, 0);
        return true;
    }
    match->CancelPurchase();
    TraceAction("cancel", {}, nullptr, 0);
    return true;
}

bool MatchCommands::Sell(td::Entity& turret, const ButtonTurretSetter* grid) {
    TurretDefenseGameMode* match = Match();
    auto* behaviour = turret.GetComponent<TurretBase>();
    const std::string_view refused = RefusalOnTurret(match, behaviour);
    if (!refused.empty()) {
        TraceAction("sell", refused, &turret, 0);
        return false;
    }
    const auto* price = turret.GetComponent<TurretValueScript>();
    // A turret without a TurretValueScript enters Paid with a price of 0. The refund is cut to
    // whole coins: 115 paid gives 6900 / 100 = 69.
    const std::int32_t refund = Refund(behaviour->Paid(price ? price->value : 0));
    match->ChangeCoins(refund, CoinChange::Refund);
    if (grid) grid->FreeTileOf(turret);
    // Traced before Dismantle, as the line still reads the turret's name, tier and priority.
    TraceAction("sell", {}, &turret, refund);
    behaviour->Dismantle();
    return true;
}

bool MatchCommands::Upgrade(td::Entity& turret) {
    TurretDefenseGameMode* match = Match();
    auto* behaviour = turret.GetComponent<TurretBase>();
    const TurretTier* next = behaviour ? behaviour->NextTier() : nullptr;
    // The first reason found is kept, and each later test runs only while there is none. That
    // makes the price test sound: by then the match and the next tier are both known to exist.
    std::string_view refused = RefusalOnTurret(match, behaviour);
    if (refused.empty() && !next) refused = "last tier";
    if (refused.empty() && match->coins < next->price) refused = "coins short";
    if (!refused.empty()) {
        TraceAction("upgrade", refused, &turret, 0);
        return false;
    }
    // Read before TakeNextTier moves the turret on, since the trace line needs the price that was
    // paid.
    const std::int32_t price = next->price;
    match->ChangeCoins(-price, CoinChange::Upgrade);
    behaviour->TakeNextTier();
    TraceAction("upgrade", {}, &turret, -price);
    return true;
}

bool MatchCommands::ChoosePriority(td::Entity& turret, TargetPriority priority) {
    TurretDefenseGameMode* match = Match();
    auto* behaviour = turret.GetComponent<TurretBase>();
    std::string_view refused = RefusalOnTurret(match, behaviour);
    // Asked only after the general refusal came back empty, when `behaviour` cannot be null.
    if (refused.empty() && !behaviour->ChoosesTargets()) refused = "picks no units";
    if (!refused.empty()) {
        TraceAction("priority", refused, &turret, 0);
        return false;
    }
    behaviour->SetPriority(priority);
    TraceAction("priority", {}, &turret, 0);
    return true;
}

bool MatchCommands::CallNextRound() {
    TurretDefenseGameMode* match = Match();
    td::Entity* holder = td::Engine::Get().world().FindWithTag(kWaveDirectorTag);
    EnemyWaveMaker* director = holder ? holder->GetComponent<EnemyWaveMaker>() : nullptr;
    std::string_view refused;
    // The chain stops at the first reason, so the director is questioned only once it is known to
    // exist. The last test asks whether there is a countdown value, not whether it is zero.
    if (!match)
        refused = "no game mode";
    else if (match->gameEnded)
        refused = "match ended";
    else if (!director)
        refused = "no wave director";
    else if (td::Time::timeScale() == 0)
        refused = "paused";
    else if (!director->SecondsToNextRound())
        refused = "no round waiting";
    if (!refused.empty()) {
        TraceAction("call", refused, nullptr, 0);
        return false;
    }
    // Seconds, bonus and round are all read while the round is still waiting; StartNextRoundNow
    // ends that wait. The trace shows the round one higher than CallableRound returns, so 0 is
    // written as 1.
    const float saved = *director->SecondsToNextRound();
    const std::int32_t bonus = director->EarlyCallBonus();
    const int round = director->CallableRound();
    director->StartNextRoundNow();
    match->ChangeCoins(bonus, CoinChange::EarlyCall);
    GameEventSystem::BroadcastRoundCalled();
    TraceAction("call", {}, nullptr, bonus, {{"round", round + 1}, {"secondsSaved", saved}});
    return true;
}

// The coins are added to what is left, the lives are set outright: 30 coins and 0 lives become 180
// coins and 10 lives. A match that is no EnemyWavesGameMode has no lives to restore, but still
// gets the coins and returns true.
bool MatchCommands::ContinueAfterLoss() {
    TurretDefenseGameMode* match = Match();
    if (!match) {
        td::Debug::LogError("No GameMode");
        TraceAction("continue", "no game mode", nullptr, 0);
        return false;
    }
    match->gameEnded = false;
    match->ChangeCoins(kContinueCoins, CoinChange::Continue);
    if (auto* waves = dynamic_cast<EnemyWavesGameMode*>(match)) {
        waves->lives = kContinueLives;
    } else {
        td::Debug::LogError("Wrong GameModeBase class");
    }
    TraceAction("continue", {}, nullptr, kContinueCoins);
    return true;
}

}  // namespace game
