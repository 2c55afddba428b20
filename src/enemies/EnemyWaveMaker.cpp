/*
 * Runs a match as a chain of coroutines in which a parent starts its child, raises a flag and
 * sleeps until the child clears it: roundRunning between rounds and hordes, hordeRunning between
 * hordes and spawns. The countdown comes first and starts the round loop when it ends. rIndex and
 * hIndex are shared cursors that the children read, so the parent moves them on after the child
 * has finished. A player's early call is just a flag, roundCalled_, that the countdown and the
 * waits before rounds watch.
 */
#include "enemies/EnemyWaveMaker.h"

#include "app/GameManager.h"
#include "enemies/ZombieMovementBehavior.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"

#include "platform/content/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

void EnemyWaveMaker::Start() {
    LoadLevel();
    eManager = GetComponent<EnemyManagerScript>();
    roundRunning = false;
    hordeRunning = false;
    // The due time is a forecast: at fade speed 1 it is now + 12 + 2 = 14 s. RoundController sets
    // it again from the clock once the countdown is really over. This comes before the countdown
    // routine, which reads the roundCalled_ flag that AwaitRound clears.
    AwaitRound(td::Time::timeAsDouble() + CountDownSeconds() + kWaitBeforeFirstRound);
    StartRoutine(CountDown());
    FindNextEnemyIcons();
    DisableImagesNexEnemy();
    if (RoundCount() > 0 && !CurrentRound().hordes.empty())
        ShowNextEnemyIcon(levelAsset->rounds.front().hordes.front().enemyType);
}

void EnemyWaveMaker::LoadLevel() {
    const std::string path =
        test ? std::string("LevelData/test") : "LevelData/" + td::Engine::Get().scenes().activeScene().name;
    levelAsset = td::Engine::Get().resources().Load<Level>(path);
    if (!levelAsset) td::Debug::Logf(td::LogLevel::Error, "No level data at {} (EnemyWaveMaker)", path);
}

void EnemyWaveMaker::FindNextEnemyIcons() {
    // Cleared first, so a scene without the tagged entity ends with an empty list and no icon is
    // shown. Icons are taken in child order, which has to match the enemy type values.
    nextEnemy.clear();
    td::Entity* ui = td::Engine::Get().world().FindWithTag("NextEnemyUI");
    nextEnemyUI = ui;
    if (!ui || ui->childCount() == 0) return;
    for (td::Entity* icon : ui->GetChild(0)->children()) nextEnemy.emplace_back(icon);
}

void EnemyWaveMaker::DisableImagesNexEnemy() {
    for (const td::Ref<td::Entity>& icon : nextEnemy) {
        if (td::Entity* shown = icon.Get()) shown->SetActive(false);
    }
}

void EnemyWaveMaker::ShowNextEnemyIcon(EnemyType type) {
    const auto index = static_cast<size_t>(type);
    if (index < nextEnemy.size() && nextEnemy[index]) nextEnemy[index]->SetActive(true);
}

// Gives 0 when no level was loaded, so code that tests it before CurrentRound() does not reach the
// null asset.
int EnemyWaveMaker::RoundCount() const {
    return levelAsset ? static_cast<int>(levelAsset->rounds.size()) : 0;
}

const Round& EnemyWaveMaker::CurrentRound() const {
    return levelAsset->rounds[static_cast<size_t>(rIndex)];
}

const Horde& EnemyWaveMaker::CurrentHorde() const {
    return CurrentRound().hordes[static_cast<size_t>(hIndex)];
}

void EnemyWaveMaker::AddToCountDownAlpha(float amount) {
    if (td::Text* label = countDownText.Get()) label->color.a += amount;
}

// A fade lasts 1 / speed seconds, so the 12 fades take 6 s at speed 2. A speed of 0 or less is
// reckoned as 1 to keep the division defined. Fades end on whole frames, which makes the real
// countdown slightly longer.
float EnemyWaveMaker::CountDownSeconds() const {
    constexpr float kFades = 2.0f * (kCountDownFrom + 1);
    return kFades / (fadeCountDownSpeed > 0 ? fadeCountDownSpeed : 1);
}

void EnemyWaveMaker::AwaitRound(double dueAt) {
    awaitingRound_ = true;
    roundCalled_ = false;
    roundDueAt_ = dueAt;
}

std::optional<float> EnemyWaveMaker::SecondsToNextRound() const {
    if (!awaitingRound_ || roundCalled_ || rIndex >= RoundCount()) return std::nullopt;
    // The countdown can outlast its forecast, so a due time already past gives 0 instead of a
    // negative number.
    return static_cast<float>(std::max(0.0, roundDueAt_ - td::Time::timeAsDouble()));
}

std::int32_t EnemyWaveMaker::EarlyCallBonus() const {
    const std::optional<float> seconds = SecondsToNextRound();
    if (!seconds || earlyCallCoinsPerSecond <= 0) return 0;
    return static_cast<std::int32_t>(std::floor(*seconds * earlyCallCoinsPerSecond));
}

// Raises the flag and leaves the start to the waiting routine. From then on SecondsToNextRound()
// is empty, so a second call in the same wait is refused and EarlyCallBonus() is 0: the bonus has
// to be read before this call.
bool EnemyWaveMaker::StartNextRoundNow() {
    if (!SecondsToNextRound()) return false;
    roundCalled_ = true;
    roundsCalledEarly += 1;
    return true;
}

// A called round cuts the countdown short: its label empties and the first round starts at once.
td::Routine EnemyWaveMaker::CountDown() {
    int countDown = kCountDownFrom;
    float timeAccum = 0;
    while (!roundCalled_) {
        if (td::Text* label = countDownText.Get())
            label->text = countDown <= 0 ? std::string("GO!") : fmt::format("{}", countDown);
        countDown -= 1;
        timeAccum = 0;
        while (!roundCalled_) {  // fade in
            const float step = fadeCountDownSpeed * td::Time::deltaTime();
            AddToCountDownAlpha(step);
            timeAccum += step;
            co_await td::NextFrame{};
            if (timeAccum >= 1) break;
        }
        timeAccum = 0;
        while (!roundCalled_) {  // fade out
            const float step = fadeCountDownSpeed * td::Time::deltaTime();
            AddToCountDownAlpha(-step);
            timeAccum += step;
            co_await td::NextFrame{};
            if (timeAccum >= 1) break;
        }
        if (roundCalled_) break;
        co_await td::NextFrame{};
        // The counter was lowered before the fades: after "1" it is 0 and one more pass shows
        // "GO!", after which it is -1 and the loop ends.
        if (countDown < 0) break;
    }
    if (td::Text* label = countDownText.Get()) {
        label->text.clear();
        if (roundCalled_) label->color.a = 0;
    }
    StartRoutine(RoundController());
    co_await td::NextFrame{};
}

td::Routine EnemyWaveMaker::RoundController() {
    // A call made during the countdown skips this pause. AwaitRound would also erase the call, so
    // the test comes first.
    if (!roundCalled_) {
        AwaitRound(td::Time::timeAsDouble() + kWaitBeforeFirstRound);
        co_await td::WaitForSecondsOrUntil{kWaitBeforeFirstRound, [this] { return roundCalled_; }};
    }
    awaitingRound_ = false;
    GameManager::Log("Starting");
    while (rIndex < RoundCount()) {
        hIndex = 0;
        StartRoutine(HordeController());
        roundRunning = true;
        co_await td::WaitUntil{[this] { return !roundRunning; }};
        // Moved on before the wait opens, so that CallableRound() names the coming round and a
        // finished last round leaves nothing to call.
        rIndex += 1;
        if (rIndex < RoundCount()) {
            const float wait = levelAsset->timeBetweenRounds;
            AwaitRound(td::Time::timeAsDouble() + wait);
            co_await td::WaitForSecondsOrUntil{wait, [this] { return roundCalled_; }};
            awaitingRound_ = false;
        }
    }
    td::Debug::Log("No more rounds left.");
    // A lost match is not won by an empty field; after a continue the check goes on.
    while (AnyUnitOnTheField() || MatchStandsLost()) co_await td::NextFrame{};
    DeclareWin();
}

td::Routine EnemyWaveMaker::HordeController() {
    while (hIndex < static_cast<int>(CurrentRound().hordes.size())) {
        StartRoutine(EnemySpawner());
        hordeRunning = true;
        const int nextHorde = hIndex + 1;
        if (nextHorde < static_cast<int>(CurrentRound().hordes.size())) {
            DisableImagesNexEnemy();
            ShowNextEnemyIcon(CurrentRound().hordes[static_cast<size_t>(nextHorde)].enemyType);
        }
        co_await td::WaitUntil{[this] { return !hordeRunning; }};
        // This pause follows the last horde too, so the gap between rounds is waitTimeHorde plus
        // timeBetweenRounds. The first part cannot be cut short by a call, because awaitingRound_
        // is still false.
        co_await td::WaitForSeconds{waitTimeHorde};
        hIndex += 1;
    }
    DisableImagesNexEnemy();
    const int nextRound = rIndex + 1;
    if (nextRound < RoundCount()) {
        const Round& following = levelAsset->rounds[static_cast<size_t>(nextRound)];
        if (!following.hordes.empty()) ShowNextEnemyIcon(following.hordes.front().enemyType);
    }
    // Cleared last: RoundController then advances rIndex, which the code above still reads.
    roundRunning = false;
}

td::Routine EnemyWaveMaker::EnemySpawner() {
    int eIndex = 0;
    while (eIndex < CurrentHorde().enemyCount) {
        SpawnEnemy(CurrentHorde().enemyType);
        eIndex += 1;  // a spawn without an idle unit is lost, not retried
        // The interval also follows the last unit: 3 units at 2 s appear at 0, 2 and 4 s, and
        // hordeRunning clears at about 6 s.
        co_await td::WaitForSeconds{CurrentHorde().enemyTime};
    }
    hordeRunning = false;
}

void EnemyWaveMaker::SpawnEnemy(EnemyType type) {
    EnemyManagerScript* pools = eManager.Get();
    td::Entity* enem = pools ? pools->GetEnemy(type) : nullptr;
    if (!enem) return;
    enem->SetActive(true);
    if (auto* unit = enem->GetComponent<ZombieMovementBehavior>()) unit->Reset();
}

// Looks at this entity's direct children, so a unit counts only while it is parented here and
// active.
bool EnemyWaveMaker::AnyUnitOnTheField() const {
    for (const td::Entity* child : entity().children()) {
        if (child->activeSelf()) return true;
    }
    return false;
}

bool EnemyWaveMaker::MatchStandsLost() const {
    const auto* gameMode = GameMode::InstanceAs<EnemyWavesGameMode>();
    return gameMode && gameMode->lives == 0;
}

void EnemyWaveMaker::DeclareWin() {
    td::Debug::Log("YOU WIN");
    GameManager::Log("YOU WIN");
    GameEventSystem::BroadcastYouWin();
    GameManager::Log("BroadCastOnYouWin2");
}

void EnemyWaveMaker::Register(td::Registry& registry) {
    registry.Component<EnemyWaveMaker>("EnemyWaveMaker")
        .Field("waitTimeHorde", &EnemyWaveMaker::waitTimeHorde)
        .Field("countDownText", &EnemyWaveMaker::countDownText)
        .Field("fadeCountDownSpeed", &EnemyWaveMaker::fadeCountDownSpeed)
        .Field("test", &EnemyWaveMaker::test)
        .Field("earlyCallCoinsPerSecond", &EnemyWaveMaker::earlyCallCoinsPerSecond)
        .State("roundsCalledEarly", &EnemyWaveMaker::roundsCalledEarly)
        .State("roundRunning", &EnemyWaveMaker::roundRunning)
        .State("hordeRunning", &EnemyWaveMaker::hordeRunning)
        .State("rIndex", &EnemyWaveMaker::rIndex)
        .State("hIndex", &EnemyWaveMaker::hIndex);
}

}  // namespace game
