#pragma once
// The report on the won and lost panels: whenever the panel comes up it shows, for each turret on
// the field, its kind, tier, kills and damage dealt (the most damage first; when there are more
// turrets than rows, the last row sums up the rest), and for the match the coins collected, spent
// (turrets and upgrades, less what sales gave back) and left, the lives lost, the rounds reached and
// the game time played.
//
// Each entity of `rows` has the labels "Name", "Tier", "Kills" and "Damage" as children.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

#include <string>
#include <vector>

namespace td {
class Registry;
}

namespace game {

class LevelReport : public td::Component {
  public:
    static constexpr const char* kDirectorTag = "WaveDirector";
    static constexpr const char* kGridPath = "BuildCanvas/TurretMenu/Turrets";

    std::vector<td::Ref<td::Entity>> rows;
    td::Ref<td::Text> coinsCollected;
    td::Ref<td::Text> coinsSpent;
    td::Ref<td::Text> coinsLeft;
    td::Ref<td::Text> livesLost;
    td::Ref<td::Text> rounds;
    td::Ref<td::Text> time;
    td::Ref<td::Text> noTurrets;  // shown when no turret was built

    // "4:05": minutes and seconds of game time.
    static std::string ClockText(double seconds);

    void OnEnable() override;
    // The match goes on while the game slows to a standstill: the figures follow it.
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    // What the match's figures read now; the labels are rewritten only when it changes.
    struct Match {
        int collected = -1, spent = -1, left = -1, livesLost = -1, round = -1, rounds = -1;
        long long seconds = -1;
        bool operator==(const Match&) const = default;
    };
    static Match ReadMatch();
    void FillMatch();
    void FillTurrets() const;

    Match shown_;
};

}  // namespace game
