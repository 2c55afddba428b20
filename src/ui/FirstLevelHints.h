#pragma once
// The first-time hints of the first level: while the level has never been won (read from the saved
// progress), a label walks the player through a first build, one step at a time: open the build
// menu, pick a turret, tap a free tile, confirm, tap the coins. Each step shows until the player
// has done it; cancelling the build starts again from the menu. Texts: translation keys "hint0"
// to "hint4". The component sits on the hints' canvas and shows the hint panel while the hints
// last; the panel steps aside while the enemy warning banner is up, which shares the bottom edge.
// The panel sits where it is authored, clear of the build view's buttons and cost; while the build
// menu is open (the open button hidden and the build view shut) it moves to `menuPlace`, above the
// menu, so that it never covers the turret cards and their prices. It also steps aside while any
// of `panelsAbove` shows (a built turret's panel, whose buttons it could lie over).

#include "enemies/EnemyWarningBanner.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

#include <cstdint>
#include <vector>

namespace td {
class Registry;
}

namespace game {

class FirstLevelHints : public td::Component {
  public:
    enum class Step : std::int32_t { OpenMenu = 0, PickTurret, TapTile, Confirm, TapCoins, Done };

    td::Ref<td::Text> hintText;
    td::Ref<td::Entity> openButton;  // the build menu's open button: hidden while the menu is open
    td::Ref<td::Entity> panel;       // the hint panel, holding the label
    td::Ref<EnemyWarningBanner> banner;
    td::Ref<td::Entity> buildView;         // the build view's buttons: active while it is open
    td::Ref<td::RectTransform> menuPlace;  // where the panel sits while the build menu is open
    std::vector<td::Ref<td::Entity>> panelsAbove;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void TurretPicked();
    void TurretsPlaced();
    void TurretsCancelled();
    void GoTo(Step step);
    void ShowPanel(bool shown) const;
    void PlacePanel() const;
    bool MenuOpen() const;
    bool PanelAboveShown() const;
    bool LevelEverWon() const;
    int StepIndex() const { return static_cast<int>(step_); }

    td::Ref<TurretDefenseGameMode> tdgm_;
    Step step_ = Step::OpenMenu;
    std::int32_t coinsBeforeCollecting_ = 0;
    // The panel's authored place, taken before the first frame.
    struct Place {
        td::Vector2 anchorMin, anchorMax, pivot, position;
    };
    Place home_{};
};

}  // namespace game
