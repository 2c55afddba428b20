#pragma once
// The wave director, the match's main loop: counts down from 5 on screen, then plays the level's
// rounds one after the other, each round's hordes one after the other and each horde's units one
// by one at the horde's interval, while an icon shows the kind of enemy coming next. When every
// round has been played and no unit is left on the field, the match is won.
//
// While the countdown runs and between rounds the player may call the next round now
// (MatchCommands::CallNextRound); the content's `earlyCallCoinsPerSecond` prices the seconds saved.

#include "enemies/EnemyManagerScript.h"
#include "enemies/Level.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

class EnemyWaveMaker : public td::Component {
  public:
    static constexpr int kCountDownFrom = 5;
    static constexpr float kWaitBeforeFirstRound = 2.0f;
    static constexpr float kDefaultWaitTimeHorde = 2.6f;

    td::Ref<EnemyManagerScript> eManager;
    float waitTimeHorde = kDefaultWaitTimeHorde;
    td::Ref<td::Text> countDownText;
    float fadeCountDownSpeed = 1;  // alpha per second of game time
    bool test = false;             // play "LevelData/test" instead of the scene's own level
    td::Ref<td::Entity> nextEnemyUI;
    std::vector<td::Ref<td::Entity>> nextEnemy;  // index = EnemyType value
    bool roundRunning = false;
    bool hordeRunning = false;
    int rIndex = 0;
    int hIndex = 0;
    const Level* levelAsset = nullptr;
    float earlyCallCoinsPerSecond = 0;  // the bonus for calling a round early, per second saved
    int roundsCalledEarly = 0;

    // The seconds of game time before the next round starts by itself, while it may be called
    // (during the countdown and between rounds); none otherwise.
    std::optional<float> SecondsToNextRound() const;
    // What calling the next round now pays: the seconds saved at `earlyCallCoinsPerSecond`,
    // rounded down; 0 when no round may be called.
    std::int32_t EarlyCallBonus() const;
    // Starts the next round at once (the game's next routine pass); false, and nothing changes,
    // when no round may be called. Only MatchCommands::CallNextRound calls this.
    bool StartNextRoundNow();
    // The index of the round the player would call.
    int CallableRound() const { return rIndex; }
    // The countdown's length as the warnings predict it: six labels, each fading in and out.
    float CountDownSeconds() const;

    void Start() override;

    static void Register(td::Registry& registry);

  private:
    td::Routine CountDown();
    td::Routine RoundController();
    td::Routine HordeController();
    td::Routine EnemySpawner();

    void LoadLevel();
    void FindNextEnemyIcons();
    void DisableImagesNexEnemy();
    void ShowNextEnemyIcon(EnemyType type);
    void SpawnEnemy(EnemyType type);
    void DeclareWin();
    bool AnyUnitOnTheField() const;
    bool MatchStandsLost() const;
    void AddToCountDownAlpha(float amount);
    int RoundCount() const;
    const Round& CurrentRound() const;
    const Horde& CurrentHorde() const;
    void AwaitRound(double dueAt);

    bool awaitingRound_ = false;  // the countdown or a wait between rounds is on
    bool roundCalled_ = false;    // the player called the awaited round
    double roundDueAt_ = 0;       // game time at which the awaited round starts by itself
};

}  // namespace game
