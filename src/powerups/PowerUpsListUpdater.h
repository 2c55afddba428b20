#pragma once
// The power-up screen's panel. Every frame each button's label tells how many minutes its power-up
// would last, or how long the running one has left (and the button is switched off until it ends).
// Pressing the button of an inactive power-up asks for a rewarded advertisement; only one watched
// to its end activates the power-up of that type.

#include "powerups/PowerUp.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace td {
class Button;
class Registry;
class Text;
}  // namespace td

namespace game {

class PowerUpsController;
class TranslationManager;

class PowerUpsListUpdater : public td::Component {
  public:
    std::vector<td::Ref<td::Button>> powerUpsButtonList;

    void Update() override;

    // `id` is the PUType value of the pressed button (1 to 4).
    void ActivatePowerUp(int id);
    // The reward: runs only for an advertisement watched to its end.
    void ActivatePowerUpEvent();

    PUType nextType() const { return nextType_; }

    static void Register(td::Registry& registry);

  private:
    void UpdateButton(td::Button& button, const PowerUpsController& powerUps,
                      const TranslationManager& translations) const;

    PUType nextType_ = PUType::None;
    bool reportedNoManager_ = false;
};

// Seconds left of a running power-up; negative in the few seconds between the end of its time and
// the expiry check that removes it. In 64 bits from a duration of at least 0, so no duration and
// no clock can overflow it.
std::int64_t RemainingSeconds(const PowerUp& powerUp);
// Writes the label of a running power-up: minutes and seconds left, at least two digits each, then
// `suffix`; a time already up reads 00:00. Allocates nothing once the label has held such a text.
void WriteRemainingTime(td::Text& label, std::int64_t remainingSeconds, const std::string& suffix);
// Writes the label of an offered power-up: its minutes, then `suffix`.
void WriteDuration(td::Text& label, std::int64_t minutes, const std::string& suffix);

}  // namespace game
