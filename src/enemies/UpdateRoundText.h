#pragma once
// The round label of the HUD: "Round 2/5" (translated), the round being played or coming next, out
// of the level's rounds. Reads the wave director (the entity tagged "WaveDirector") and rewrites
// the label only when the round changes.

#include "enemies/EnemyWaveMaker.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

#include <string>

namespace td {
class Registry;
}

namespace game {

class UpdateRoundText : public td::Component {
  public:
    static constexpr const char* kDirectorTag = "WaveDirector";
    static constexpr const char* kRoundKey = "round";

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void TakeWord();

    td::Ref<EnemyWaveMaker> director_;
    td::Ref<td::Text> text_;
    std::string word_ = "Round";
    int shownRound_ = -1;
    int shownRounds_ = -1;
    int wordGeneration_ = -1;
};

}  // namespace game
