#pragma once
// The panel of a built turret. Outside the build view a tap on a built turret opens it beside the
// turret: the turret's name, its damage per hit (an active power-up included, as the turret took
// it when it was built), its shots per second and its range, whose ring is shown while the panel is
// open, and a Sell button that refunds 60 % of the turret's price (rounded down) and frees its
// build tile. A tap anywhere else (on the map or on another widget) closes it, and so do the build
// view, a pause and the end of the match; it never opens during the build view or once the match has ended.
//
// The component sits on an entity that stays active (it watches the taps); `panel` is the part
// that shows. The panel keeps clear of the HUD's top row and bottom corner.

#include "construction/ButtonTurretSetter.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

#include <cstdint>

namespace td {
class Registry;
}

namespace game {

class TurretBase;

class TurretPanel : public td::Component {
  public:
    // Canvas units kept free for the HUD: the top row of labels and buttons, the build button's
    // bottom band, and a margin at the sides.
    static constexpr float kTopBand = 180;
    static constexpr float kBottomBand = 160;
    static constexpr float kSideMargin = 16;
    static constexpr float kGapToTurret = 12;

    td::Ref<ButtonTurretSetter> buildGrid;  // the build view that owns the tiles and the turrets
    td::Ref<td::RectTransform> panel;
    td::Ref<td::Text> nameLabel;
    td::Ref<td::Text> damageLabel;
    td::Ref<td::Text> rateLabel;
    td::Ref<td::Text> rangeLabel;
    td::Ref<td::Text> refundLabel;
    td::Ref<td::AudioSource> sellSound;

    // The Sell button.
    void Sell();
    void Close();
    td::Entity* SelectedTurret() const { return selected.Get(); }
    const td::Ref<td::Entity>& Selected() const { return selected; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void Open(td::Entity& turret);
    void FillLabels(const TurretBase& turret, std::int32_t price) const;
    void PlaceBeside(const td::Entity& turret) const;
    static bool OpenIsAllowed(const ButtonTurretSetter& grid);
    static bool CoinAt(td::Vector2 world);
    bool PointerOnPanel() const;

    td::Ref<td::Entity> selected;
};

}  // namespace game
