#pragma once
// The lives label: shows the game mode's lives every frame. A life lost is seen as well as heard:
// the label turns red and swells, then eases back over a second and a bit of real time (so it
// shows during a pause too). No blinking, so it suits reduced motion as well.

#include "match/EnemyWavesGameMode.h"

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

namespace game {

class UpdateEnemyCounterScript : public td::Component {
  public:
    static constexpr float kLostLifeSeconds = 1.2f;
    static constexpr float kLostLifeScale = 1.35f;  // the label's size at the start of the cue

    td::Ref<EnemyWavesGameMode> ewGM;
    td::Ref<td::Text> text;

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void ShowLostLife(td::Text& label);

    int shownLives_ = 0;
    bool shown_ = false;
    float cueLeft_ = 0;  // real seconds of the lost-life cue still to run
    td::Color labelColor_;
};

}  // namespace game
