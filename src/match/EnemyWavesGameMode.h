#pragma once
// The game mode of every level scene: a tower-defence match whose lives come from the level's
// data asset and whose score is the lives left when the level is won.

#include "match/TurretDefenseGameMode.h"

#include <string>

namespace game {

class EnemyWavesGameMode : public TurretDefenseGameMode {
  public:
    std::int32_t lives = 0;      // never below 0
    std::int32_t livesLost = 0;  // over the whole match, continues included

    // "LevelData/0" + world + "-0" + level: world 1, level 3 gives "LevelData/01-03".
    static std::string LevelDataPath(std::int32_t world, std::int32_t level);

    // Called with 1 by each enemy that reaches the end of the path; every call that leaves the
    // lives at 0 ends the match again.
    void SubstractLives(int num);
    void UpdateGameScore() override;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    static void Register(td::Registry& registry);
};

}  // namespace game
