/*
 * Runs the hints as a small state machine held in step_, with GoTo as the one way to change it.
 * Match events report picking, placing and cancelling, while Update polls the rest: the open
 * button, the building cost and the coins. After any step change, Update works out afresh whether
 * the panel shows and where it sits. Start enters Done at once for a level already won.
 */
#include "ui/FirstLevelHints.h"

#include "app/GameManager.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"

#include "platform/core/Registry.h"

#include <fmt/format.h>

namespace game {

void FirstLevelHints::OnEnable() {
    GameEventSystem::OnStartEditView.Subscribe<&FirstLevelHints::TurretPicked>(*this);
    GameEventSystem::OnPlaceTurrets.Subscribe<&FirstLevelHints::TurretsPlaced>(*this);
    GameEventSystem::OnCancelTurrets.Subscribe<&FirstLevelHints::TurretsCancelled>(*this);
}

void FirstLevelHints::OnDisable() {
    GameEventSystem::OnStartEditView.Unsubscribe<&FirstLevelHints::TurretPicked>(*this);
    GameEventSystem::OnPlaceTurrets.Unsubscribe<&FirstLevelHints::TurretsPlaced>(*this);
    GameEventSystem::OnCancelTurrets.Unsubscribe<&FirstLevelHints::TurretsCancelled>(*this);
}

void FirstLevelHints::Start() {
    // The mode has to be found first, as both LevelEverWon and GoTo read it.
    tdgm_ = GameMode::InstanceAs<TurretDefenseGameMode>();
    if (const td::Entity* hint = panel.Get()) {
        // Taken before PlacePanel first writes to the same rectangle; later the authored place
        // could no longer be read from it.
        if (const auto* rect = hint->GetComponent<td::RectTransform>())
            home_ = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition()};
    }
    GoTo(LevelEverWon() ? Step::Done : Step::OpenMenu);
}

bool FirstLevelHints::LevelEverWon() const {
    const GameManager* manager = GameManager::Instance();
    const TurretDefenseGameMode* mode = tdgm_.Get();
    if (!manager || !mode) return false;
    // Worlds and levels count from 1, the vectors from 0. A number of 0 turns into a huge size_t
    // and fails the range check below, so no separate lower bound is needed. A level outside the
    // saved progress counts as not won.
    const auto world = static_cast<size_t>(mode->currentWorld - 1);
    const auto level = static_cast<size_t>(mode->currentLevel - 1);
    const std::vector<WorldProgress>& worlds = manager->progress.worlds;
    if (world >= worlds.size() || level >= worlds[world].levels.size()) return false;
    return worlds[world].levels[level].Completed();
}

void FirstLevelHints::Update() {
    const TurretDefenseGameMode* mode = tdgm_.Get();
    const td::Entity* open = openButton.Get();
    switch (step_) {
        case Step::OpenMenu:
            if (open && !open->activeSelf()) GoTo(Step::PickTurret);
            break;
        case Step::PickTurret:
            if (open && open->activeSelf()) GoTo(Step::OpenMenu);  // closed again without a pick
            break;
        case Step::TapTile:
            // A cost above 0 is taken as the sign that a tile has been chosen.
            if (mode && mode->buildingCost > 0) GoTo(Step::Confirm);
            break;
        case Step::TapCoins:
            // Compared with the count stored on entering the step: with 50 stored, 50 keeps the
            // hint up and 60 ends it.
            if (mode && mode->coins > coinsBeforeCollecting_) GoTo(Step::Done);
            break;
        // Confirm is left only through the placing and cancelling events; nothing leaves Done.
        case Step::Confirm:
        case Step::Done:
            break;
    }
    const EnemyWarningBanner* warning = banner.Get();
    // Worked out on every frame, so the panel comes back by itself once the banner or the other
    // panel has gone.
    ShowPanel(step_ != Step::Done && !(warning && warning->Shown()) && !PanelAboveShown());
    PlacePanel();
}

bool FirstLevelHints::PanelAboveShown() const {
    for (const td::Ref<td::Entity>& other : panelsAbove) {
        if (const td::Entity* shown = other.Get(); shown && shown->activeInHierarchy()) return true;
    }
    return false;
}

bool FirstLevelHints::MenuOpen() const {
    const td::Entity* open = openButton.Get();
    const td::Entity* view = buildView.Get();
    return open && !open->activeSelf() && !(view && view->activeInHierarchy());
}

void FirstLevelHints::PlacePanel() const {
    td::Entity* hint = panel.Get();
    auto* rect = hint ? hint->GetComponent<td::RectTransform>() : nullptr;
    if (!rect) return;
    const td::RectTransform* menu = MenuOpen() ? menuPlace.Get() : nullptr;
    // Without a menuPlace the panel stays at its authored place even while the menu is open.
    const Place place =
        menu ? Place{menu->anchorMin, menu->anchorMax, menu->pivot, menu->anchoredPosition()} : home_;
    // Assigning an unchanged layout value leaves the layout as it was.
    rect->anchorMin = place.anchorMin;
    rect->anchorMax = place.anchorMax;
    rect->pivot = place.pivot;
    if (rect->anchoredPosition() != place.position) rect->SetAnchoredPosition(place.position);
}

void FirstLevelHints::ShowPanel(bool shown) const {
    td::Entity* hint = panel.Get();
    if (hint && hint->activeSelf() != shown) hint->SetActive(shown);
}

void FirstLevelHints::TurretPicked() {
    // Relies on the order of Step: only OpenMenu and PickTurret come before TapTile, so a pick
    // during a later step changes nothing.
    if (step_ < Step::TapTile) GoTo(Step::TapTile);
}

void FirstLevelHints::TurretsPlaced() {
    if (step_ == Step::Confirm) GoTo(Step::TapCoins);
}

void FirstLevelHints::TurretsCancelled() {
    // Once the turrets are placed, a cancel no longer sends the player back to the menu.
    if (step_ == Step::TapTile || step_ == Step::Confirm) GoTo(Step::OpenMenu);
}

void FirstLevelHints::GoTo(Step step) {
    step_ = step;
    // Update needs this starting count to notice that coins have come in.
    if (step == Step::TapCoins) coinsBeforeCollecting_ = tdgm_ ? tdgm_->coins : 0;
    if (step == Step::Done) {
        ShowPanel(false);
        return;
    }
    const GameManager* manager = GameManager::Instance();
    // The step's number forms the key, so PickTurret reads "hint1"; reordering Step would mix up
    // the texts. A missing translation leaves the label as it was.
    const std::string* text =
        manager ? manager->Translations.Get(fmt::format("hint{}", StepIndex())) : nullptr;
    if (td::Text* label = hintText.Get(); label && text) label->text = *text;
}

void FirstLevelHints::Register(td::Registry& registry) {
    registry.Component<FirstLevelHints>("FirstLevelHints")
        .Field("hintText", &FirstLevelHints::hintText)
        .Field("openButton", &FirstLevelHints::openButton)
        .Field("panel", &FirstLevelHints::panel)
        .Field("banner", &FirstLevelHints::banner)
        .Field("buildView", &FirstLevelHints::buildView)
        .Field("menuPlace", &FirstLevelHints::menuPlace)
        .Field("panelsAbove", &FirstLevelHints::panelsAbove)
        .Property("step", &FirstLevelHints::StepIndex);
}

}  // namespace game
