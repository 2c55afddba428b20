#pragma once
// The build view: the turret buttons (the direct children of this entity, in the order of
// turretPrefabs) pick a turret kind; while a kind is picked every press on a free build tile puts a
// preview of it there, takes the tile and adds the turret's price to the building cost; a press on
// a taken tile places nothing and shows the short refusal effect there. Confirming keeps the tiles
// taken; cancelling frees the tiles taken since the view opened.
//
// Keyboard shortcuts, only while the build view is open: Return presses the confirm button when it
// could be pressed (the coins cover the building cost), Backspace presses the cancel button. Going
// through the buttons keeps the payment of the building cost on the same path as a tap.

#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRef.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/widgets/Button.h"

#include <vector>

namespace td {
class Registry;
}

namespace game {

class ButtonTurretSetter : public td::Component {
  public:
    static constexpr const char* kTileLayer = "UITile";
    static constexpr const char* kTileTag = "UITile";
    // A preview stands half a tile below and left of its build tile.
    static constexpr td::Vector3 kPreviewOffset{0.5f, 0.5f, 0};
    // Closer than this, a turret stands on a tile's preview place.
    static constexpr float kSamePlace = 0.01f;

    td::Ref<td::Tilemap> UITileMap;  // the build tile map; only a reference for the scene's reader
    std::vector<td::TemplateRef> turretPrefabs;
    td::SpriteRef placeableSprite;
    td::SpriteRef nonplaceableSprite;
    td::TemplateRef refusedTileEffect;  // created on a taken tile that was pressed
    // The buttons that Return and Backspace press.
    td::Ref<td::Button> okButton;
    td::Ref<td::Button> cancelButton;

    // The click action of every turret button: opens the build view for the pressed button's kind.
    void SelectTurret();
    // Close the build view, keeping or freeing the tiles taken since it opened.
    void BuildTurrets();
    void CancelTurrets();
    // The end of a match (lost or won) closes an open build view: its previews go and their cost,
    // never paid, is dropped, so no end-of-match panel opens over it.
    void CloseBuildViewAtEnd();

    bool IsBuildViewOpen() const { return currentSelectedTurret != nullptr; }
    // The primary pointer (first touch or left mouse button) went down in this frame.
    static bool PrimaryPointerPressed();
    // The same, on the map rather than on a widget.
    static bool PointerPressedOnMap();
    // The built turret standing on the build tile at a world point, or none.
    td::Entity* BuiltTurretAt(td::Vector2 world) const;
    // Shows the tile a built turret stands on as free again, so it can be built on.
    void FreeTileOf(const td::Entity& turret) const;
    const std::vector<td::Ref<td::Entity>>& TurretList() const { return turretList; }
    const std::vector<td::Ref<td::SpriteRenderer>>& ChangedUITiles() const { return changedUITiles; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void HandlePointer();
    void HandleShortcuts();
    static bool FirstTouchBeganOverWidget();
    int PressedButtonIndex() const;
    void PlaceTurretPrefab();
    void RefuseTile(const td::Entity& tile) const;
    td::SpriteRenderer* TileAt(td::Vector2 world) const;
    td::Entity* CreatePreview(const td::Entity& tile);
    static bool CoinsCoverBuildingCost();
    static void Press(td::Button* button);
    td::TemplateRef SelectedTurret() const;

    // Every preview of this match, in order of creation; never emptied, so it numbers the previews.
    std::vector<td::Ref<td::Entity>> turretList;
    const td::TemplateRef* currentSelectedTurret = nullptr;
    std::vector<td::Ref<td::SpriteRenderer>> changedUITiles;
    int tileLayerMask = 0;
};

}  // namespace game
