#pragma once
// The level's speed button: steps the game through normal speed, fast forward and slow motion
// (also with the F key; a controller's shoulders step it down and up) and shows the speed it is
// at. The speed is a factor of its own on top of the time scale, so pausing, resuming and the
// end-of-match ease keep their rules; leaving the level goes back to normal speed (the game mode
// does that when it goes).

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

namespace td {
class Registry;
}

namespace game {

class GameSpeedButton : public td::Component {
  public:
    static constexpr float kSlowSpeed = 0.5f;
    static constexpr float kNormalSpeed = 1;
    static constexpr float kFastSpeed = 2;

    td::Ref<td::Text> speedText;  // reads "0.5x", "1x" or "2x"

    // Button action: normal -> fast -> slow -> normal.
    void ToggleSpeed();

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void SetSpeed(float speed);
    void ShowSpeed();
};

}  // namespace game
