#pragma once
// The wave director, the match's main loop: counts down from 5 on screen, then plays the level's
// rounds one after the other, each round's hordes one after the other and each horde's units one
// by one at the horde's interval, while an icon shows the kind of enemy coming next. When every
// round has been played and no unit is left on the field, the match is won.

#include "enemies/EnemyManagerScript.h"
#include "enemies/Level.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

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
};

}  // namespace game
