/*
 * Runs the placing of turrets, from the choice of a button to the confirmed or cancelled build.
 * SelectTurret keeps the chosen template and announces the edit view; Update then turns a press on
 * a free tile into a preview, which is passed on to be bought. The place and cancel events end in
 * BuildTurrets and CancelTurrets, which both drop the selection. A tile's sprite is itself the
 * record of whether it is free, and changedUITiles remembers which tiles a cancel must give back.
 */
#include "construction/ButtonTurretSetter.h"

#include "construction/TurretValueScript.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/MatchCommands.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/TurretBase.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>

namespace game {

namespace {

// Sprites are resources: two handles show the same sprite when they name the same file.
bool SameSprite(const td::SpriteRef& a, const td::SpriteRef& b) {
    return a.path() == b.path();
}

}  // namespace

void ButtonTurretSetter::OnEnable() {
    // Each subscription needs its counterpart in OnDisable, or the event would go on calling a
    // component that is disabled.
    GameEventSystem::OnPlaceTurrets.Subscribe<&ButtonTurretSetter::BuildTurrets>(*this);
    GameEventSystem::OnCancelTurrets.Subscribe<&ButtonTurretSetter::CancelTurrets>(*this);
    GameEventSystem::OnGameOver.Subscribe<&ButtonTurretSetter::CloseBuildViewAtEnd>(*this);
    GameEventSystem::OnYouWin.Subscribe<&ButtonTurretSetter::CloseBuildViewAtEnd>(*this);
}

void ButtonTurretSetter::OnDisable() {
    GameEventSystem::OnPlaceTurrets.Unsubscribe<&ButtonTurretSetter::BuildTurrets>(*this);
    GameEventSystem::OnCancelTurrets.Unsubscribe<&ButtonTurretSetter::CancelTurrets>(*this);
    GameEventSystem::OnGameOver.Unsubscribe<&ButtonTurretSetter::CloseBuildViewAtEnd>(*this);
    GameEventSystem::OnYouWin.Unsubscribe<&ButtonTurretSetter::CloseBuildViewAtEnd>(*this);
}

void ButtonTurretSetter::Start() {
    turretList.clear();
    changedUITiles.clear();
    currentSelectedTurret = nullptr;
    // TileAt searches with this mask, so tile lookups depend on Start having run.
    tileLayerMask = td::Engine::Get().physics().GetMask({kTileLayer});
    // A missing button is no more than a warning: Press ignores null, so only the keyboard
    // shortcut is lost.
    if (!okButton)
        td::Debug::Logf(td::LogLevel::Warning, "ButtonTurretSetter '{}' has no okButton for the Return key",
                        entity().Path());
    if (!cancelButton)
        td::Debug::Logf(td::LogLevel::Warning,
                        "ButtonTurretSetter '{}' has no cancelButton for the Backspace key", entity().Path());
}

void ButtonTurretSetter::Update() {
    if (PrimaryPointerPressed()) {
        // A tap that lands on the interface belongs to the interface, keys included.
        if (FirstTouchBeganOverWidget()) return;
        HandlePointer();
    }
    HandleShortcuts();
}

bool ButtonTurretSetter::FirstTouchBeganOverWidget() {
    // Tested first because GetTouch(0) needs a touch to read.
    if (td::Input::touchCount() == 0) return false;
    const td::Touch touch = td::Input::GetTouch(0);
    return touch.phase == td::TouchPhase::Began &&
           td::Engine::Get().ui().IsPointerOverGameObject(touch.fingerId);
}

void ButtonTurretSetter::HandlePointer() {
    if (!td::Engine::Get().ui().IsPointerOverGameObject() && IsBuildViewOpen()) PlaceTurretPrefab();
}

void ButtonTurretSetter::HandleShortcuts() {
    // A Return that pressed the focused button (a turret chosen from the keyboard) builds nothing.
    if (IsBuildViewOpen() && td::Input::GetKeyDown(td::KeyCode::Return) && CoinsCoverBuildingCost() &&
        !td::Engine::Get().ui().focusPressedThisFrame())
        Press(okButton.Get());
    // The view is asked about again because the Return press above may have closed it. Cancelling
    // has no coin condition.
    if (IsBuildViewOpen() && td::Input::GetKeyDown(td::KeyCode::Backspace)) Press(cancelButton.Get());
}

// The confirm button's own rule, read now rather than from its last refresh, so a preview placed
// in this very frame counts.
bool ButtonTurretSetter::CoinsCoverBuildingCost() {
    const auto* gameMode = GameMode::InstanceAs<TurretDefenseGameMode>();
    // Having exactly the cost is enough, and without a turret defense game mode there is no limit.
    return !gameMode || gameMode->coins >= gameMode->buildingCost;
}

void ButtonTurretSetter::Press(td::Button* button) {
    // The keys go through the button's own click, so a button that is hidden, disabled or not
    // interactable silences its key as well.
    if (button && button->IsActiveAndEnabled() && button->IsInteractable()) button->InvokeOnClick();
}

void ButtonTurretSetter::SelectTurret() {
    // A turret button still in view as the match ends opens no build view over the end panels.
    if (const auto* gameMode = GameMode::InstanceAs<TurretDefenseGameMode>(); gameMode && gameMode->gameEnded)
        return;
    const int index = PressedButtonIndex();
    // Buttons and prefabs are paired by position: the third child selects turretPrefabs[2]. An
    // index past the prefabs is turned away before it is used.
    if (index >= static_cast<int>(turretPrefabs.size())) {
        td::Debug::Log("No associated button");
        return;
    }
    // This points into turretPrefabs, so that list must not be resized while a selection stands.
    // It is set before the broadcasts so that their handlers already find it.
    currentSelectedTurret = &turretPrefabs[static_cast<size_t>(index)];
    GameEventSystem::BroadcastClosePanel();
    GameEventSystem::BroadcastStartEditView();
}

// The position of the selected element among this entity's children; the child count when it is
// not one of them.
int ButtonTurretSetter::PressedButtonIndex() const {
    const td::Entity* pressed = td::Engine::Get().ui().currentSelectedGameObject();
    const std::vector<td::Entity*>& buttons = entity().children();
    int index = 0;
    while (index < static_cast<int>(buttons.size()) && buttons[static_cast<size_t>(index)] != pressed)
        ++index;
    return index;
}

void ButtonTurretSetter::PlaceTurretPrefab() {
    const td::Camera* camera = td::Engine::Get().cameras().main();
    if (!camera) {
        td::Debug::Logf(td::LogLevel::Error, "ButtonTurretSetter '{}': no main camera to find the tile",
                        entity().Path());
        return;
    }
    const td::Vector2 pointer = td::Input::mousePosition();
    td::SpriteRenderer* tile = TileAt(camera->ScreenToWorldPoint({pointer.x, pointer.y, 0}).xy());
    if (!tile) return;
    // A tile showing any other sprite counts as taken and answers with the refusal effect, whereas
    // a press that hits no tile passes without a sign.
    if (!SameSprite(tile->sprite, placeableSprite)) {
        RefuseTile(tile->entity());
        return;
    }

    // The tile is recorded and marked before the preview exists, so a failure below has to undo
    // both steps.
    changedUITiles.emplace_back(tile);
    tile->sprite = nonplaceableSprite;
    td::Entity* turret = CreatePreview(tile->entity());
    if (!turret) {
        // The template failed to build (already logged): the tile has nothing on it.
        tile->sprite = placeableSprite;
        // CreatePreview does not touch this list, so the last entry is still the one added above.
        changedUITiles.pop_back();
        return;
    }
    // Reached only with a preview standing, so a template that failed to build is never bought.
    MatchCommands::Buy(*turret);
}

td::SpriteRenderer* ButtonTurretSetter::TileAt(td::Vector2 world) const {
    const td::Collider2D* hit = td::Engine::Get().physics().OverlapPoint(world, tileLayerMask);
    // The layer mask alone does not make a tile: the collider hit must carry the tile tag too.
    if (!hit || !hit->entity().CompareTag(kTileTag)) return nullptr;
    return hit->entity().GetComponent<td::SpriteRenderer>();
}

void ButtonTurretSetter::RefuseTile(const td::Entity& tile) const {
    if (refusedTileEffect) td::Instantiate(refusedTileEffect, tile.position());
}

bool ButtonTurretSetter::PrimaryPointerPressed() {
    // The mouse button comes first; for touches, just the first one counts, and just in the frame
    // it begins.
    if (td::Input::GetMouseButtonDown(0)) return true;
    return td::Input::touchCount() > 0 && td::Input::GetTouch(0).phase == td::TouchPhase::Began;
}

bool ButtonTurretSetter::PointerPressedOnMap() {
    // Applies the same interface tests as Update and HandlePointer, but does not ask whether the
    // build view is open.
    return PrimaryPointerPressed() && !FirstTouchBeganOverWidget() &&
           !td::Engine::Get().ui().IsPointerOverGameObject();
}

td::Entity* ButtonTurretSetter::BuiltTurretAt(td::Vector2 world) const {
    const td::SpriteRenderer* tile = TileAt(world);
    if (!tile) return nullptr;
    // CreatePreview sets a turret at the tile's position minus kPreviewOffset, so the same
    // subtraction gives the place to compare with.
    const td::Vector3 previewPlace = tile->entity().position() - kPreviewOffset;
    for (const td::Ref<td::Entity>& turret : turretList) {
        td::Entity* built = turret.Get();
        // The list also keeps references whose turret is gone and previews not yet active; both
        // are passed over. Places are compared by distance because float positions need not match
        // exactly.
        const auto* behaviour = built ? built->GetComponent<TurretBase>() : nullptr;
        if (behaviour && behaviour->CurrentState() == TurretBase::State::Active &&
            td::Vector3::Distance(built->position(), previewPlace) < kSamePlace)
            return built;
    }
    return nullptr;
}

void ButtonTurretSetter::FreeTileOf(const td::Entity& turret) const {
    // Adding the offset undoes the shift made in CreatePreview and leads back to the tile. Its
    // placeable sprite is what lets PlaceTurretPrefab accept it again.
    if (td::SpriteRenderer* tile = TileAt((turret.position() + kPreviewOffset).xy()))
        tile->sprite = placeableSprite;
}

// Previews are numbered over the whole match, cancelled ones included.
td::Entity* ButtonTurretSetter::CreatePreview(const td::Entity& tile) {
    // Dereferences the selection without a test, so a turret must have been selected before any
    // preview is made.
    td::Entity* turret = td::Instantiate(*currentSelectedTurret, tile.position() - kPreviewOffset);
    if (!turret) return nullptr;
    // The number is the list's size before this turret joins it: the first is "Turret 0", and
    // after three previews comes "Turret 3". Removing entries from the list would make names
    // repeat.
    turret->SetName(fmt::format("Turret {}", turretList.size()));
    turretList.emplace_back(turret);
    return turret;
}

void ButtonTurretSetter::BuildTurrets() {
    GameEventSystem::BroadcastEndEditView();
    currentSelectedTurret = nullptr;
    // Forgets the tiles without restoring their sprites, which keeps them taken under the turrets
    // now built.
    changedUITiles.clear();
}

void ButtonTurretSetter::CancelTurrets() {
    GameEventSystem::BroadcastEndEditView();
    currentSelectedTurret = nullptr;
    for (const td::Ref<td::SpriteRenderer>& tile : changedUITiles) {
        // A tile may have gone since it was marked, so each reference is resolved first. Only the
        // tiles are given back here; the previews in turretList are left alone.
        if (td::SpriteRenderer* renderer = tile.Get()) renderer->sprite = placeableSprite;
    }
    changedUITiles.clear();
}

void ButtonTurretSetter::CloseBuildViewAtEnd() {
    // Subscribed to both the lost and the won match, so a build still open at either end is
    // cancelled, not confirmed.
    if (IsBuildViewOpen()) MatchCommands::CancelBuild();
}

td::TemplateRef ButtonTurretSetter::SelectedTurret() const {
    // Gives an empty template when nothing is selected, so readers of the property never meet the
    // null pointer.
    return currentSelectedTurret ? *currentSelectedTurret : td::TemplateRef{};
}

// BuildTurrets is not offered as an operation: it runs in answer to the place event.
void ButtonTurretSetter::Register(td::Registry& registry) {
    registry.Component<ButtonTurretSetter>("ButtonTurretSetter")
        .Field("UITileMap", &ButtonTurretSetter::UITileMap)
        .Field("turretPrefabs", &ButtonTurretSetter::turretPrefabs)
        .Field("placeableSprite", &ButtonTurretSetter::placeableSprite)
        .Field("nonplaceableSprite", &ButtonTurretSetter::nonplaceableSprite)
        .Field("refusedTileEffect", &ButtonTurretSetter::refusedTileEffect)
        .Field("okButton", &ButtonTurretSetter::okButton)
        .Field("cancelButton", &ButtonTurretSetter::cancelButton)
        .Property("turretList", &ButtonTurretSetter::TurretList)
        .Property("currentSelectedTurret", &ButtonTurretSetter::SelectedTurret)
        .Property("changedUITiles", &ButtonTurretSetter::ChangedUITiles)
        .Operation("SelectTurret", &ButtonTurretSetter::SelectTurret)
        .Operation("CancelTurrets", &ButtonTurretSetter::CancelTurrets);
}

}  // namespace game
