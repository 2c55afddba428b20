/*
 * Shows the figures of a built turret that was tapped, and lets the player upgrade it, sell it or
 * change which targets it prefers. Update() turns a press on the map into opening or closing, and
 * the selected reference is the shared state that the price, the mark and the actions read.
 * Opening closes the previous selection first, sets the new one, fills the labels and then looks
 * for a place on the screen that covers little of the HUD. The actions go through MatchCommands,
 * and the labels are filled again only when a command succeeds.
 */
#include "construction/TurretPanel.h"

#include "app/GameManager.h"
#include "construction/TurretValueScript.h"
#include "construction/UpdatePriceColor.h"
#include "enemies/CallRoundButton.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/MatchCommands.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/CollectCoinScript.h"
#include "turrets/MissileLauncherTurret.h"
#include "turrets/TurretBase.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace game {

namespace {

constexpr const char* kCoinLayer = "Coin";

const td::Camera* MainCamera() {
    return td::Engine::Get().cameras().main();
}

td::Vector2 PointerInWorld(const td::Camera& camera) {
    const td::Vector2 pointer = td::Input::mousePosition();
    return camera.ScreenToWorldPoint({pointer.x, pointer.y, 0}).xy();
}

// Holds a shortcut to what a tap could do: a hidden, disabled or non-interactable button is not
// pressed.
void PressButton(td::Button* button) {
    if (button && button->IsActiveAndEnabled() && button->IsInteractable()) button->InvokeOnClick();
}

// Falls back to the key itself when there is no manager, no key or no translation, so a label
// shows the raw key rather than nothing.
std::string TranslatedName(const std::string& key) {
    const GameManager* manager = GameManager::Instance();
    const std::string* name = manager && !key.empty() ? manager->Translations.Get(key) : nullptr;
    return name ? *name : key;
}

}  // namespace

// The edit view, a pause and both ends of a match close the panel. OnDisable() has to undo the
// same four pairs of event and handler.
void TurretPanel::OnEnable() {
    GameEventSystem::OnStartEditView.Subscribe<&TurretPanel::Close>(*this);
    GameEventSystem::OnPauseGame.Subscribe<&TurretPanel::Close>(*this);
    GameEventSystem::OnYouWin.Subscribe<&TurretPanel::Close>(*this);
    GameEventSystem::OnGameOver.Subscribe<&TurretPanel::Close>(*this);
}

void TurretPanel::OnDisable() {
    GameEventSystem::OnStartEditView.Unsubscribe<&TurretPanel::Close>(*this);
    GameEventSystem::OnPauseGame.Unsubscribe<&TurretPanel::Close>(*this);
    GameEventSystem::OnYouWin.Unsubscribe<&TurretPanel::Close>(*this);
    GameEventSystem::OnGameOver.Unsubscribe<&TurretPanel::Close>(*this);
}

void TurretPanel::Start() {
    if (!buildGrid || !panel)
        td::Debug::Logf(td::LogLevel::Error, "TurretPanel '{}' needs its buildGrid and panel",
                        entity().Path());
    // Taken before RefreshUpgradePrice() first hands the label to ShowPrice(), so this is the
    // colour the scene gave it, kept as the one for a price the coins cover.
    if (const td::Text* label = upgradePriceLabel.Get()) priceColor = label->color;
    Close();
}

// Runs in two parts: upkeep and shortcuts for an open panel, then the press of this frame, if
// there is one. Each way through the second part ends in opening, closing or leaving the panel as
// it is.
void TurretPanel::Update() {
    if (selected) {
        // Coins change while the panel is open, so the price is checked each frame. It comes
        // before the U key because it also sets the interactable flag that PressButton() tests.
        RefreshUpgradePrice();
        PlaceMark();
        if (td::Input::GetKeyDown(td::KeyCode::U)) PressButton(upgradeButton.Get());
        if (td::Input::GetKeyDown(td::KeyCode::T)) {
            // The key works only while the priority row is showing, which FillPriority() allows
            // only for turrets that choose their targets.
            const td::Entity* row = priorityRow.Get();
            if (row && row->activeInHierarchy()) NextPriority();
        }
    }
    if (!ButtonTurretSetter::PrimaryPointerPressed()) return;
    if (!ButtonTurretSetter::PointerPressedOnMap()) {
        // The panel's own buttons work on it; any other widget is a tap elsewhere.
        if (!PointerOnPanel()) Close();
        return;
    }
    const ButtonTurretSetter* grid = buildGrid.Get();
    const td::Camera* camera = MainCamera();
    if (!grid || !camera || !OpenIsAllowed(*grid)) {
        Close();
        return;
    }
    const td::Vector2 world = PointerInWorld(*camera);
    // A tap on a coin collects the coin; it is not meant for the turret under it. A coin already
    // flying to the purse is not tapped again and leaves the tap to the turret.
    if (CoinTakesTheTap(world)) return;
    td::Entity* turret = grid->BuiltTurretAt(world);
    // A second tap on the selected turret closes the panel, as does a tap where no built turret
    // stands.
    if (turret && turret != selected.Get()) {
        Open(*turret);
    } else {
        Close();
    }
}

// No panel during a build view or after the end of a match. Without a TurretDefenseGameMode the
// match counts as still running.
bool TurretPanel::OpenIsAllowed(const ButtonTurretSetter& grid) {
    const auto* gameMode = GameMode::InstanceAs<TurretDefenseGameMode>();
    return !grid.IsBuildViewOpen() && !(gameMode && gameMode->gameEnded);
}

// The raycast may hit a label or an icon deep inside the panel, so the search climbs from the hit
// graphic through its parents until it meets the panel. No hit, or no panel, gives false.
bool TurretPanel::PointerOnPanel() const {
    const td::RectTransform* shown = panel.Get();
    const td::Graphic* hit = td::Engine::Get().ui().Raycast(td::Input::mousePosition());
    for (const td::Entity* at = hit ? &hit->entity() : nullptr; at && shown; at = at->parent()) {
        if (at == &shown->entity()) return true;
    }
    return false;
}

// The query is limited to the coin layer, so a turret's own collider at the same point cannot hide
// the coin.
bool TurretPanel::CoinTakesTheTap(td::Vector2 world) {
    const td::Physics2D& physics = td::Engine::Get().physics();
    const td::Collider2D* hit = physics.OverlapPoint(world, physics.GetMask({kCoinLayer}));
    const auto* coin = hit ? hit->entity().GetComponent<CollectCoinScript>() : nullptr;
    return coin && coin->TakesTheTap();
}

void TurretPanel::Open(td::Entity& turret) {
    const auto* behaviour = turret.GetComponent<TurretBase>();
    if (!behaviour) return;
    // Switches off the range of the turret shown before, which Close() can reach only while
    // selected still refers to it.
    Close();
    // Must be set before FillLabels(): RefreshUpgradePrice() and PlaceMark(), called from there,
    // read selected and not the turret passed in.
    selected = &turret;
    const auto* price = turret.GetComponent<TurretValueScript>();
    // A turret without a price component counts as bought for 0.
    FillLabels(*behaviour, price ? price->value : 0);
    behaviour->ShowRange(true);
    if (td::RectTransform* shown = panel.Get()) shown->entity().SetActive(true);
    PlaceBeside(turret);
}

// Fills every row from the turret's present state, so Open() and Upgrade() share it. The rate is
// shots per second, the inverse of the interval: 0.5 gives "2.0", and an interval of zero or less
// gives "-". The refund is worked out from what Paid() returns for the base price.
void TurretPanel::FillLabels(const TurretBase& turret, std::int32_t price) const {
    const float interval = turret.StartingInterval();
    if (td::Text* label = nameLabel.Get()) label->text = TranslatedName(turret.nameKey);
    if (td::Text* label = damageLabel.Get()) label->text = fmt::format("{:g}", turret.damage);
    if (td::Text* label = rateLabel.Get())
        label->text = interval > 0 ? fmt::format("{:.1f}", 1 / interval) : "-";
    if (td::Text* label = rangeLabel.Get()) label->text = fmt::format("{:g}", turret.radius);
    if (td::Text* label = refundLabel.Get())
        label->text = fmt::format("{}", MatchCommands::Refund(turret.Paid(price)));
    FillNextTier(turret);
    FillMissileSpeed(turret);
    FillPriority(turret);
}

// A launcher's upgrades make its missiles faster (the tier's missileSpeed): the row says so.
void TurretPanel::FillMissileSpeed(const TurretBase& turret) const {
    const auto* launcher = dynamic_cast<const MissileLauncherTurret*>(&turret);
    if (td::Entity* row = missileRow.Get()) row->SetActive(launcher != nullptr);
    if (!launcher) return;
    if (td::Text* label = missileSpeedLabel.Get()) label->text = fmt::format("{:g}", launcher->missileSpeed);
    const TurretTier* next = turret.NextTier();
    // A tier whose missileSpeed is zero or equal to the present one shows no arrow. The test is
    // for a different positive speed, so a lower one would be shown too.
    const bool faster = next && next->missileSpeed > 0 && next->missileSpeed != launcher->missileSpeed;
    if (td::Text* label = nextMissileSpeedLabel.Get())
        label->text = faster ? fmt::format("\u2192 {:g}", next->missileSpeed) : "";
}

void TurretPanel::FillPriority(const TurretBase& turret) const {
    const bool chooses = turret.ChoosesTargets();
    if (td::Entity* row = priorityRow.Get()) row->SetActive(chooses);
    const auto index = static_cast<size_t>(turret.Priority());
    // Indexed by the value of TargetPriority, so the keys must stay in the order of its
    // enumerators, and a new priority needs its key here.
    static constexpr const char* kKeys[kTargetPriorityCount] = {"targethold", "targetfirst", "targetlast",
                                                                "targetstrongest", "targetclosest"};
    if (td::Text* label = priorityLabel.Get(); label && index < std::size(kKeys))
        label->text = TranslatedName(kKeys[index]);
    if (td::Image* mark = priorityMark.Get()) {
        // The mark is shown only if the scene supplies a sprite for this priority; priorityMarks
        // follows the same order as the keys.
        mark->entity().SetActive(chooses && index < priorityMarks.size());
        if (index < priorityMarks.size()) mark->sprite = priorityMarks[index];
    }
    // Placed at once, since the mark may just have become active; PlaceMark() skips an inactive
    // one.
    PlaceMark();
}

// At the top right corner of the turret's tile, so it follows the map when it is moved.
void TurretPanel::PlaceMark() const {
    td::Image* mark = priorityMark.Get();
    const td::Entity* turret = selected.Get();
    const td::Camera* camera = MainCamera();
    const auto* canvas = mark ? mark->entity().GetComponentInParent<td::Canvas>() : nullptr;
    if (!mark || !turret || !camera || !canvas || !mark->entity().activeSelf()) return;
    // The preview offset leads from the turret to the centre of its tile, and 0.4 more on each
    // axis stops just inside the corner. A turret at (3, 2) has its tile centre at (3.5, 2.5) and
    // its mark at (3.9, 2.9).
    const td::Vector3 corner =
        turret->position() + ButtonTurretSetter::kPreviewOffset + td::Vector3{0.4f, 0.4f, 0};
    auto* rect = mark->entity().GetComponent<td::RectTransform>();
    // The camera answers in screen pixels while the anchored position is in canvas units: pixel
    // 800 at a scale factor of 2 becomes 400.
    if (rect) rect->SetAnchoredPosition(camera->WorldToScreenPoint(corner).xy() / canvas->scaleFactor());
}
static std::string TierText(const TurretBase& turret) {
    const GameManager* manager = GameManager::Instance();
    const std::string* pattern = manager ? manager->Translations.Get("turrettier") : nullptr;
    // The turret as built is a tier of its own and Tier() counts from zero. With two upgrades, one
    // of them bought, the text is "2/3".
    const int tiers = static_cast<int>(turret.upgrades.size()) + 1;
    const int tier = turret.Tier() + 1;
    if (!pattern) return fmt::format("{}/{}", tier, tiers);
    // The pattern comes from the translations, so its placeholders are checked only when it is
    // formatted. A malformed one throws, and the plain numbers are shown instead.
    try {
        return fmt::format(fmt::runtime(*pattern), fmt::arg("tier", tier), fmt::arg("tiers", tiers));
    } catch (const fmt::format_error&) {
        return fmt::format("{}/{}", tier, tiers);
    }
}

// On the last tier next is null: the arrows and the price become empty and the upgrade button is
// hidden.
void TurretPanel::FillNextTier(const TurretBase& turret) const {
    const TurretTier* next = turret.NextTier();
    if (td::Text* label = tierLabel.Get()) label->text = TierText(turret);
    const TurretBase::Figures now = turret.CurrentFigures();
    const TurretBase::Figures then = turret.NextFigures();
    const auto fill = [next](const td::Ref<td::Text>& ref, float from, float to, const char* pattern) {
        td::Text* label = ref.Get();
        if (!label) return;
        // An arrow appears only for a figure the upgrade changes; damage going from 10 to 15 shows
        // "→ 15", an unchanged radius shows nothing.
        label->text = next && to != from ? fmt::format(fmt::runtime(pattern), to) : "";
    };
    fill(nextDamageLabel, now.damage, then.damage, "\u2192 {:g}");
    // Rates are compared and shown, not intervals; an interval of zero or less counts as rate 0,
    // which avoids dividing by it.
    fill(nextRateLabel, now.interval > 0 ? 1 / now.interval : 0, then.interval > 0 ? 1 / then.interval : 0,
         "\u2192 {:.1f}");
    fill(nextRangeLabel, now.radius, then.radius, "\u2192 {:g}");
    if (td::Button* button = upgradeButton.Get()) button->entity().SetActive(next != nullptr);
    if (td::Text* label = upgradePriceLabel.Get()) label->text = next ? fmt::format("{}", next->price) : "";
    RefreshUpgradePrice();
}

// Works from selected alone, so Update() can call it each frame. Coins equal to the price are
// enough: 50 coins cover a price of 50.
void TurretPanel::RefreshUpgradePrice() const {
    const td::Entity* turret = selected.Get();
    const auto* behaviour = turret ? turret->GetComponent<TurretBase>() : nullptr;
    const TurretTier* next = behaviour ? behaviour->NextTier() : nullptr;
    const auto* gameMode = GameMode::InstanceAs<TurretDefenseGameMode>();
    const bool covered = next && gameMode && gameMode->coins >= next->price;
    // With no next tier the price is passed as covered, so it is not marked as short, yet the
    // button below still becomes non-interactable.
    if (td::Text* label = upgradePriceLabel.Get())
        UpdatePriceColor::ShowPrice(*label, upgradeShortMark.Get(), covered || !next, priceColor, shortColor);
    if (td::Button* button = upgradeButton.Get()) button->interactable = covered;
}

namespace {

// The area two rectangles share, or 0 if they are apart or only touch. For {0, 0, 4, 4} and {3, 2,
// 4, 4} the width is 4 - 3 = 1 and the height 4 - 2 = 2, so the area is 2. Both sides are tested
// because two negative ones would multiply to a positive area.
float OverlapArea(const td::Rect& a, const td::Rect& b) {
    const float width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return width > 0 && height > 0 ? width * height : 0;
}

td::Rect InCanvasUnits(const td::Rect& pixels, float scale) {
    return {pixels.x / scale, pixels.y / scale, pixels.width / scale, pixels.height / scale};
}

// Takes half sizes, so the rectangle is twice as wide and high as the second argument.
td::Rect RectAround(td::Vector2 centre, td::Vector2 half) {
    return {centre.x - half.x, centre.y - half.y, 2 * half.x, 2 * half.y};
}

// An entity counts as within itself, so the panel's own background is left out along with its
// children.
bool IsWithin(const td::Entity& entity, const td::Entity& ancestor) {
    for (const td::Entity* at = &entity; at; at = at->parent()) {
        if (at == &ancestor) return true;
    }
    return false;
}

// Faint tints and screen-wide layers (the damage flash, a transition) are not in the panel's way.
constexpr float kVisibleAlpha = 0.5f;
// A share of the area, not of one side: on a screen of 1000 by 600 units, anything from 360000
// square units up is treated as a backdrop.
constexpr float kBackdropShareOfScreen = 0.6f;
// Covering its own turret is worse than covering any widget: the panel is about that turret.
constexpr float kOwnTurretWeight = 100;

}  // namespace

// What the screen draws now, but the panel, the turret's mark and bare texts, in canvas units: the
// HUD's panels and buttons the turret panel keeps clear of.
std::vector<td::Rect> TurretPanel::WidgetsInTheWay(float scale, td::Vector2 screen) const {
    std::vector<td::Rect> rects;
    const td::UISystem& ui = td::Engine::Get().ui();
    const td::RectTransform* shown = panel.Get();
    const td::Image* mark = priorityMark.Get();
    // The build menu's sheet, which holds the turret cards, slides away as a build ends: the panel
    // that opens then is placed for the screen as it is about to be.
    const ButtonTurretSetter* cards = buildGrid.Get();
    // The turret buttons are children of the grid's entity, so its parent is taken as the sheet
    // that holds them.
    const td::Entity* menu = cards ? cards->entity().parent() : nullptr;
    for (const td::Graphic* graphic : ui.DrawList()) {
        const td::Entity& entity = graphic->entity();
        if ((shown && IsWithin(entity, shown->entity())) || (mark && IsWithin(entity, mark->entity())) ||
            (menu && IsWithin(entity, *menu)))
            continue;
        if (graphic->color.a < kVisibleAlpha) continue;
        // A label's box is drawn under it; a bare text (the round's countdown) is read through.
        if (dynamic_cast<const td::Text*>(graphic)) continue;
        // ScreenRectOf() is scaled down like every other length here, so the rectangles compare
        // directly with the panel's size.
        const td::Rect rect = InCanvasUnits(ui.ScreenRectOf(entity), scale);
        if (rect.width * rect.height >= kBackdropShareOfScreen * screen.x * screen.y) continue;
        rects.push_back(rect);
    }
    // The call button comes and goes with the rounds' countdowns: its place is kept clear whether
    // it shows now or not, so that it never comes up under an open panel.
    for (const std::unique_ptr<td::Entity>& holder : td::Engine::Get().world().entities()) {
        // The holder has to be active, but its button need not be. A button that is also being
        // drawn can be in the list twice, which only makes covering it cost more.
        const auto* call =
            holder && holder->activeInHierarchy() ? holder->GetComponent<CallRoundButton>() : nullptr;
        if (const td::Button* button = call ? call->button.Get() : nullptr)
            rects.push_back(InCanvasUnits(ui.ScreenRectOf(button->entity()), scale));
    }
    return rects;
}

// Beside the turret's tile, on the side with more room, inside the part of the screen the HUD
// leaves free. Where that place covers a HUD widget or the turret itself (a short screen, a
// turret near a corner), the panel moves to the nearest place beside, above or below the turret
// that covers the least: slid just past each widget in turn, always whole on the screen.
void TurretPanel::PlaceBeside(const td::Entity& turret) const {
    // Called from Open() alone, so the panel keeps its place when the map moves or the turret is
    // upgraded, while PlaceMark() follows the map every frame.
    td::RectTransform* rect = panel.Get();
    const td::Camera* camera = MainCamera();
    const auto* canvas = rect ? rect->entity().GetComponentInParent<td::Canvas>() : nullptr;
    if (!rect || !camera || !canvas) return;
    const float scale = canvas->scaleFactor();
    const td::Vector2 screen = canvas->size();
    const td::Vector3 tile = turret.position() + ButtonTurretSetter::kPreviewOffset;
    const td::Vector2 centre = camera->WorldToScreenPoint(tile).xy() / scale;
    // Half a tile measured through the camera, so the zoom is included: with 64 pixels to a world
    // unit and a scale of 2, it is 32 / 2 = 16 canvas units.
    const float tileHalf =
        (camera->WorldToScreenPoint(tile + td::Vector3{0.5f, 0, 0}).x - camera->WorldToScreenPoint(tile).x) /
        scale;
    // The sums below take sizeDelta as the panel's full size and the anchored position as its
    // centre, counted from the canvas's zero corner. The panel's anchors and pivot in the scene
    // have to agree with that.
    const td::Vector2 half = rect->sizeDelta.get() / 2;
    // std::clamp needs a lower bound no greater than the upper one. On a screen too narrow for the
    // panel the std::max makes both equal, and the panel keeps its margin on the low side.
    const auto clampX = [&](float x) {
        return std::clamp(x, kSideMargin + half.x,
                          std::max(kSideMargin + half.x, screen.x - kSideMargin - half.x));
    };
    const auto clampY = [&](float y) {
        return std::clamp(y, kSideMargin + half.y,
                          std::max(kSideMargin + half.y, screen.y - kSideMargin - half.y));
    };
    const float reach = tileHalf + kGapToTurret + half.x;
    // The right side is taken if the whole panel fits there, otherwise the left. With a centre at
    // 500, a reach of 140 and a half width of 100, the right edge would be at 740; if that is
    // within the margin, x is 640.
    const float x = centre.x + reach + half.x <= screen.x - kSideMargin ? centre.x + reach : centre.x - reach;
    // The first choice also keeps out of the top and bottom bands; the later candidates keep only
    // the side margin and leave the rest to the cost.
    const float y = std::clamp(centre.y, kBottomBand + half.y,
                               std::max(kBottomBand + half.y, screen.y - kTopBand - half.y));
    const td::Vector2 first{clampX(x), y};

    const std::vector<td::Rect> widgets = WidgetsInTheWay(scale, screen);
    const td::Rect own = RectAround(centre, {tileHalf, tileHalf});
    // The covered area in square canvas units, with the turret's own tile weighted: 2 units of the
    // tile cost as much as 200 of a widget. Overlapping widgets each add their share.
    const auto cost = [&](td::Vector2 at) {
        const td::Rect placed = RectAround(at, half);
        float covered = kOwnTurretWeight * OverlapArea(placed, own);
        for (const td::Rect& widget : widgets) covered += OverlapArea(placed, widget);
        return covered;
    };
    td::Vector2 best = first;
    float bestCost = cost(first);
    const auto consider = [&](td::Vector2 at) {
        // A place that covers nothing ends the search, as no other can beat it.
        if (bestCost <= 0) return;
        const float covered = cost(at);
        // Strictly less, so of equal places the one tried first stays. The order of the loops
        // below is therefore the order of preference.
        if (covered < bestCost) {
            best = at;
            bestCost = covered;
        }
    };
    // Beside the turret (the side with more room first), at the turret's height or slid just
    // above or below each widget; then above and below it, slid just left or right of each.
    const float aside = tileHalf + kGapToTurret;
    // The second value mirrors x about the turret: with the centre at 500, 640 becomes 360.
    for (const float side : {x, 2 * centre.x - x}) {
        consider({clampX(side), clampY(centre.y)});
        for (const td::Rect& widget : widgets) {
            // Clamping can push a candidate back over the very widget it was meant to clear, so
            // the cost is taken after it, on the place the panel would really get.
            consider({clampX(side), clampY(widget.y - kGapToTurret - half.y)});
            consider({clampX(side), clampY(widget.y + widget.height + kGapToTurret + half.y)});
        }
    }
    // With n widgets the two loops offer up to 4 + 8n places, each measured against all n widgets.
    for (const float level : {centre.y + aside + half.y, centre.y - aside - half.y}) {
        consider({clampX(centre.x), clampY(level)});
        for (const td::Rect& widget : widgets) {
            consider({clampX(widget.x - kGapToTurret - half.x), clampY(level)});
            consider({clampX(widget.x + widget.width + kGapToTurret + half.x), clampY(level)});
        }
    }
    // If no place is wholly clear, this is the one with the lowest cost.
    rect->SetAnchoredPosition(best);
}

// Can be called with nothing open, as Start() and stray taps do. The range is switched off first,
// while selected still leads to the turret.
void TurretPanel::Close() {
    if (td::Entity* turret = selected.Get()) {
        if (const auto* behaviour = turret->GetComponent<TurretBase>()) behaviour->ShowRange(false);
    }
    selected = nullptr;
    if (td::RectTransform* shown = panel.Get()) shown->entity().SetActive(false);
    if (td::Image* mark = priorityMark.Get()) mark->entity().SetActive(false);
}

void TurretPanel::Sell() {
    td::Entity* turret = selected.Get();
    const bool sold = turret && MatchCommands::Sell(*turret, buildGrid.Get());
    // Dropped before Close(), so that Close() does not turn to a turret that has just been sold
    // and only hides the panel and the mark.
    selected = nullptr;
    if (sold) {
        if (td::AudioSource* sound = sellSound.Get()) sound->Play();
    }
    Close();
}

void TurretPanel::NextPriority() {
    td::Entity* turret = selected.Get();
    const auto* behaviour = turret ? turret->GetComponent<TurretBase>() : nullptr;
    if (!behaviour) return;
    // Steps to the next value and wraps round: from kTargetPriorityCount - 1 it goes back to 0.
    const auto next =
        static_cast<TargetPriority>((static_cast<int>(behaviour->Priority()) + 1) % kTargetPriorityCount);
    // The row and the mark change only if the command accepted the choice, so they keep showing
    // the priority in force.
    if (MatchCommands::ChoosePriority(*turret, next)) FillPriority(*behaviour);
}

// The panel stays open on the upgraded turret, with its new figures.
void TurretPanel::Upgrade() {
    td::Entity* turret = selected.Get();
    // A refused upgrade leaves the panel and its figures untouched.
    if (!turret || !MatchCommands::Upgrade(*turret)) return;
    const auto* behaviour = turret->GetComponent<TurretBase>();
    const auto* price = turret->GetComponent<TurretValueScript>();
    if (!behaviour) return;
    FillLabels(*behaviour, price ? price->value : 0);
    // Asked for again because the upgrade may have changed the radius.
    behaviour->ShowRange(true);
}

// The four operations are the actions that can be called by name. The selection is exposed as a
// property through Selected(), and priceColor is not registered because Start() reads it from the
// label.
void TurretPanel::Register(td::Registry& registry) {
    registry.Component<TurretPanel>("TurretPanel")
        .Field("buildGrid", &TurretPanel::buildGrid)
        .Field("panel", &TurretPanel::panel)
        .Field("nameLabel", &TurretPanel::nameLabel)
        .Field("damageLabel", &TurretPanel::damageLabel)
        .Field("rateLabel", &TurretPanel::rateLabel)
        .Field("rangeLabel", &TurretPanel::rangeLabel)
        .Field("refundLabel", &TurretPanel::refundLabel)
        .Field("sellSound", &TurretPanel::sellSound)
        .Field("tierLabel", &TurretPanel::tierLabel)
        .Field("nextDamageLabel", &TurretPanel::nextDamageLabel)
        .Field("nextRateLabel", &TurretPanel::nextRateLabel)
        .Field("nextRangeLabel", &TurretPanel::nextRangeLabel)
        .Field("upgradeButton", &TurretPanel::upgradeButton)
        .Field("upgradePriceLabel", &TurretPanel::upgradePriceLabel)
        .Field("shortColor", &TurretPanel::shortColor)
        .Field("upgradeShortMark", &TurretPanel::upgradeShortMark)
        .Field("missileRow", &TurretPanel::missileRow)
        .Field("missileSpeedLabel", &TurretPanel::missileSpeedLabel)
        .Field("nextMissileSpeedLabel", &TurretPanel::nextMissileSpeedLabel)
        .Field("priorityRow", &TurretPanel::priorityRow)
        .Field("priorityLabel", &TurretPanel::priorityLabel)
        .Field("priorityMark", &TurretPanel::priorityMark)
        .Field("priorityMarks", &TurretPanel::priorityMarks)
        .Property("selected", &TurretPanel::Selected)
        .Operation("Sell", &TurretPanel::Sell)
        .Operation("Upgrade", &TurretPanel::Upgrade)
        .Operation("NextPriority", &TurretPanel::NextPriority)
        .Operation("Close", &TurretPanel::Close);
}

}  // namespace game
