#include "construction/TurretPanel.h"

#include "app/GameManager.h"
#include "construction/TurretValueScript.h"
#include "construction/UpdatePriceColor.h"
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

void PressButton(td::Button* button) {
    if (button && button->IsActiveAndEnabled() && button->IsInteractable()) button->InvokeOnClick();
}

std::string TranslatedName(const std::string& key) {
    const GameManager* manager = GameManager::Instance();
    const std::string* name = manager && !key.empty() ? manager->Translations.Get(key) : nullptr;
    return name ? *name : key;
}

}  // namespace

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
    if (const td::Text* label = upgradePriceLabel.Get()) priceColor = label->color;
    Close();
}

void TurretPanel::Update() {
    if (selected) {
        RefreshUpgradePrice();
        PlaceMark();
        if (td::Input::GetKeyDown(td::KeyCode::U)) PressButton(upgradeButton.Get());
        if (td::Input::GetKeyDown(td::KeyCode::T)) {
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
    if (turret && turret != selected.Get()) {
        Open(*turret);
    } else {
        Close();
    }
}

bool TurretPanel::OpenIsAllowed(const ButtonTurretSetter& grid) {
    const auto* gameMode = GameMode::InstanceAs<TurretDefenseGameMode>();
    return !grid.IsBuildViewOpen() && !(gameMode && gameMode->gameEnded);
}

bool TurretPanel::PointerOnPanel() const {
    const td::RectTransform* shown = panel.Get();
    const td::Graphic* hit = td::Engine::Get().ui().Raycast(td::Input::mousePosition());
    for (const td::Entity* at = hit ? &hit->entity() : nullptr; at && shown; at = at->parent()) {
        if (at == &shown->entity()) return true;
    }
    return false;
}

bool TurretPanel::CoinTakesTheTap(td::Vector2 world) {
    const td::Physics2D& physics = td::Engine::Get().physics();
    const td::Collider2D* hit = physics.OverlapPoint(world, physics.GetMask({kCoinLayer}));
    const auto* coin = hit ? hit->entity().GetComponent<CollectCoinScript>() : nullptr;
    return coin && coin->TakesTheTap();
}

void TurretPanel::Open(td::Entity& turret) {
    const auto* behaviour = turret.GetComponent<TurretBase>();
    if (!behaviour) return;
    Close();
    selected = &turret;
    const auto* price = turret.GetComponent<TurretValueScript>();
    FillLabels(*behaviour, price ? price->value : 0);
    behaviour->ShowRange(true);
    if (td::RectTransform* shown = panel.Get()) shown->entity().SetActive(true);
    PlaceBeside(turret);
}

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
    const bool faster = next && next->missileSpeed > 0 && next->missileSpeed != launcher->missileSpeed;
    if (td::Text* label = nextMissileSpeedLabel.Get())
        label->text = faster ? fmt::format("\u2192 {:g}", next->missileSpeed) : "";
}

void TurretPanel::FillPriority(const TurretBase& turret) const {
    const bool chooses = turret.ChoosesTargets();
    if (td::Entity* row = priorityRow.Get()) row->SetActive(chooses);
    const auto index = static_cast<size_t>(turret.Priority());
    static constexpr const char* kKeys[kTargetPriorityCount] = {"targethold", "targetfirst", "targetlast",
                                                                "targetstrongest", "targetclosest"};
    if (td::Text* label = priorityLabel.Get(); label && index < std::size(kKeys))
        label->text = TranslatedName(kKeys[index]);
    if (td::Image* mark = priorityMark.Get()) {
        mark->entity().SetActive(chooses && index < priorityMarks.size());
        if (index < priorityMarks.size()) mark->sprite = priorityMarks[index];
    }
    PlaceMark();
}

// At the top right corner of the turret's tile, so it follows the map when it is moved.
void TurretPanel::PlaceMark() const {
    td::Image* mark = priorityMark.Get();
    const td::Entity* turret = selected.Get();
    const td::Camera* camera = MainCamera();
    const auto* canvas = mark ? mark->entity().GetComponentInParent<td::Canvas>() : nullptr;
    if (!mark || !turret || !camera || !canvas || !mark->entity().activeSelf()) return;
    const td::Vector3 corner =
        turret->position() + ButtonTurretSetter::kPreviewOffset + td::Vector3{0.4f, 0.4f, 0};
    auto* rect = mark->entity().GetComponent<td::RectTransform>();
    if (rect) rect->SetAnchoredPosition(camera->WorldToScreenPoint(corner).xy() / canvas->scaleFactor());
}
static std::string TierText(const TurretBase& turret) {
    const GameManager* manager = GameManager::Instance();
    const std::string* pattern = manager ? manager->Translations.Get("turrettier") : nullptr;
    const int tiers = static_cast<int>(turret.upgrades.size()) + 1;
    const int tier = turret.Tier() + 1;
    if (!pattern) return fmt::format("{}/{}", tier, tiers);
    try {
        return fmt::format(fmt::runtime(*pattern), fmt::arg("tier", tier), fmt::arg("tiers", tiers));
    } catch (const fmt::format_error&) {
        return fmt::format("{}/{}", tier, tiers);
    }
}

void TurretPanel::FillNextTier(const TurretBase& turret) const {
    const TurretTier* next = turret.NextTier();
    if (td::Text* label = tierLabel.Get()) label->text = TierText(turret);
    const TurretBase::Figures now = turret.CurrentFigures();
    const TurretBase::Figures then = turret.NextFigures();
    const auto fill = [next](const td::Ref<td::Text>& ref, float from, float to, const char* pattern) {
        td::Text* label = ref.Get();
        if (!label) return;
        label->text = next && to != from ? fmt::format(fmt::runtime(pattern), to) : "";
    };
    fill(nextDamageLabel, now.damage, then.damage, "\u2192 {:g}");
    fill(nextRateLabel, now.interval > 0 ? 1 / now.interval : 0, then.interval > 0 ? 1 / then.interval : 0,
         "\u2192 {:.1f}");
    fill(nextRangeLabel, now.radius, then.radius, "\u2192 {:g}");
    if (td::Button* button = upgradeButton.Get()) button->entity().SetActive(next != nullptr);
    if (td::Text* label = upgradePriceLabel.Get()) label->text = next ? fmt::format("{}", next->price) : "";
    RefreshUpgradePrice();
}

void TurretPanel::RefreshUpgradePrice() const {
    const td::Entity* turret = selected.Get();
    const auto* behaviour = turret ? turret->GetComponent<TurretBase>() : nullptr;
    const TurretTier* next = behaviour ? behaviour->NextTier() : nullptr;
    const auto* gameMode = GameMode::InstanceAs<TurretDefenseGameMode>();
    const bool covered = next && gameMode && gameMode->coins >= next->price;
    if (td::Text* label = upgradePriceLabel.Get())
        UpdatePriceColor::ShowPrice(*label, upgradeShortMark.Get(), covered || !next, priceColor, shortColor);
    if (td::Button* button = upgradeButton.Get()) button->interactable = covered;
}

// Beside the turret's tile, on the side with more room, inside the part of the screen the HUD
// leaves free.
void TurretPanel::PlaceBeside(const td::Entity& turret) const {
    td::RectTransform* rect = panel.Get();
    const td::Camera* camera = MainCamera();
    const auto* canvas = rect ? rect->entity().GetComponentInParent<td::Canvas>() : nullptr;
    if (!rect || !camera || !canvas) return;
    const float scale = canvas->scaleFactor();
    const td::Vector2 screen = canvas->size();
    const td::Vector3 tile = turret.position() + ButtonTurretSetter::kPreviewOffset;
    const td::Vector2 centre = camera->WorldToScreenPoint(tile).xy() / scale;
    const float tileHalf =
        (camera->WorldToScreenPoint(tile + td::Vector3{0.5f, 0, 0}).x - camera->WorldToScreenPoint(tile).x) /
        scale;
    const td::Vector2 half = rect->sizeDelta.get() / 2;
    const float reach = tileHalf + kGapToTurret + half.x;
    const float x = centre.x + reach + half.x <= screen.x - kSideMargin ? centre.x + reach : centre.x - reach;
    const float y = std::clamp(centre.y, kBottomBand + half.y,
                               std::max(kBottomBand + half.y, screen.y - kTopBand - half.y));
    rect->SetAnchoredPosition({std::clamp(x, kSideMargin + half.x, screen.x - kSideMargin - half.x), y});
}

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
    const auto next =
        static_cast<TargetPriority>((static_cast<int>(behaviour->Priority()) + 1) % kTargetPriorityCount);
    if (MatchCommands::ChoosePriority(*turret, next)) FillPriority(*behaviour);
}

// The panel stays open on the upgraded turret, with its new figures.
void TurretPanel::Upgrade() {
    td::Entity* turret = selected.Get();
    if (!turret || !MatchCommands::Upgrade(*turret)) return;
    const auto* behaviour = turret->GetComponent<TurretBase>();
    const auto* price = turret->GetComponent<TurretValueScript>();
    if (!behaviour) return;
    FillLabels(*behaviour, price ? price->value : 0);
    behaviour->ShowRange(true);
}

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
