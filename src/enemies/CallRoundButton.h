#pragma once
// The call button on the next-enemy box: while the countdown runs and between rounds it shows what
// calling the next round now pays ("+12", the wave director's bonus for the seconds saved), and a
// press (a tap, a click, the keyboard focus or the N key) calls it through
// MatchCommands::CallNextRound. It is hidden while no round waits, while paused and once the match
// has ended.
//
// The component sits on an entity that stays active; `button` is the part that shows.

#include "enemies/EnemyWaveMaker.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"

#include <cstdint>

namespace td {
class Registry;
}

namespace game {

class CallRoundButton : public td::Component {
  public:
    static constexpr const char* kDirectorTag = "WaveDirector";

    td::Ref<td::Button> button;
    td::Ref<td::Text> bonusText;

    // The button's action.
    void CallNextRound();

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    bool RoundMayBeCalled() const;
    void Show(bool shown);
    void ShowBonus(std::int32_t bonus);

    td::Ref<EnemyWaveMaker> director_;
    bool shown_ = true;
    std::int32_t shownBonus_ = -1;
};

}  // namespace game
