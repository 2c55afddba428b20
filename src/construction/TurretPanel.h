#pragma once
// The panel of a built turret. Outside the build view a tap on a built turret opens it beside the
// turret: the turret's name and tier, its damage per hit (an active power-up included, as the
// turret took it when it was built), its shots per second and its range, whose ring is shown while
// the panel is open (for the missile launcher also its missiles' speed), each with the figure of
// the next tier beside it; an Upgrade button with the
// next tier's price (in dark red, with a lock over its coin, while the coins do not cover it; U
// presses it) and a Sell button
// that refunds 60 % of all that was paid for the turret (rounded down) and frees its build tile;
// for a turret that shoots, which unit in range it shoots (T, or the target button, goes to the
// next choice), also shown as a mark on the turret while the panel is open. A tap
// anywhere else (on the map or on another widget) closes it, and so do the build view, a pause and the end of
// the match; it never opens during the build view or once the match has ended.
//
// The component sits on an entity that stays active (it watches the taps); `panel` is the part
// that shows. The panel opens beside the turret between the HUD's top row and bottom corner; where
// that would cover a HUD widget (the call button, the pause and speed buttons, the coins and lives)
// or the turret itself, it goes beside, above or below the turret where it covers least.

#include "construction/ButtonTurretSetter.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

#include <cstdint>
#include <vector>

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
    td::Ref<td::Text> tierLabel;
    td::Ref<td::Text> nextDamageLabel;
    td::Ref<td::Text> nextRateLabel;
    td::Ref<td::Text> nextRangeLabel;
    td::Ref<td::Entity> missileRow;  // the missile launcher's missile speed; hidden for other kinds
    td::Ref<td::Text> missileSpeedLabel;
    td::Ref<td::Text> nextMissileSpeedLabel;
    td::Ref<td::Button> upgradeButton;
    td::Ref<td::Text> upgradePriceLabel;
    td::Color shortColor{0.659f, 0.196f, 0.227f, 1};  // the palette's dark red
    td::Ref<td::Entity> upgradeShortMark;             // a lock over the coin while the coins fall short
    td::Ref<td::Entity> priorityRow;                  // hidden for a turret that picks no units
    td::Ref<td::Text> priorityLabel;
    td::Ref<td::Image> priorityMark;           // over the turret's tile while the panel is open
    std::vector<td::SpriteRef> priorityMarks;  // one a priority, in the order of TargetPriority

    // The Sell button.
    void Sell();
    // The Upgrade button.
    void Upgrade();
    // The target button: the next priority, after the last one the first (T presses it).
    void NextPriority();
    void Close();
    td::Entity* SelectedTurret() const { return selected.Get(); }
    const td::Ref<td::Entity>& Selected() const { return selected; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

    // As a tap on the turret opens it (the content check opens it on turrets of its own).
    void Open(td::Entity& turret);

  private:
    void FillLabels(const TurretBase& turret, std::int32_t price) const;
    void FillNextTier(const TurretBase& turret) const;
    void FillMissileSpeed(const TurretBase& turret) const;
    void FillPriority(const TurretBase& turret) const;
    void PlaceMark() const;
    // The upgrade price's colour follows the coins while the panel is open.
    void RefreshUpgradePrice() const;
    void PlaceBeside(const td::Entity& turret) const;
    std::vector<td::Rect> WidgetsInTheWay(float scale, td::Vector2 screen) const;
    static bool OpenIsAllowed(const ButtonTurretSetter& grid);
    static bool CoinTakesTheTap(td::Vector2 world);
    bool PointerOnPanel() const;

    td::Ref<td::Entity> selected;
    td::Color priceColor{0.137f, 0.122f, 0.2f, 1};  // the authored colour, read at the start
};

}  // namespace game
