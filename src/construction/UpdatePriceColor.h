#pragma once
// A turret button's price label, refreshed every frame: it shows the price in `shortColor` while
// the coins do not cover it, and in its authored colour otherwise; `shortMark` (a lock over the
// coin) shows meanwhile too, so the price does not read by its colour alone. The button stays
// pickable either way (placing is not limited by the coins; the confirm button is).

#include "match/TurretDefenseGameMode.h"

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

#include <cstdint>

namespace td {
class Registry;
}

namespace game {

class UpdatePriceColor : public td::Component {
  public:
    td::Color shortColor{0.659f, 0.196f, 0.227f, 1};  // the palette's dark red, readable on orange
    td::Ref<td::Entity> shortMark;                    // shown while the coins do not cover the price

    std::int32_t Price() const { return price; }
    // A price as the player reads it: `label` in `coveredColor` while the coins cover it, else in
    // `short_` with `mark` shown (the turret panel's upgrade price reads the same way).
    static void ShowPrice(td::Text& label, td::Entity* mark, bool covered, td::Color coveredColor,
                          td::Color short_);

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    td::Ref<TurretDefenseGameMode> tdgm;
    td::Ref<td::Text> label;
    td::Color coveredColor;
    std::int32_t price = 0;
};

}  // namespace game
