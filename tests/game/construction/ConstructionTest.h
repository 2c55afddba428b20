/*
 * Turns a few options into a scene written as JSON text, loads it and gives tests short ways to
 * act on it and read it back. Load has to come first: it makes the event recorder, builds the
 * scene and plays one frame, and the accessors dereference what they find without a check. A test
 * then picks a turret, taps tiles and presses buttons, and reads the tiles, the coins, the turrets
 * and the recorder's journal. Entity paths tie the parts together: the button targets, the
 * component fields and the accessors all use the names given in the JSON text.
 */
#pragma once
// A small build scene for the construction tests: a camera, a game mode with a chosen amount of
// coins, a build tile map with chosen painted cells, the build menu with its turret buttons, the
// OK and Cancel buttons in the bottom-left corner and the building-cost label. Helpers tap the
// map, press keys and record the build events in the order they were raised.

#include "construction/ButtonTurretSetter.h"
#include "construction/MenuManager.h"
#include "game/match/MatchTest.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/TurretBase.h"

#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace game::test {

// The expected coins and costs in the tests are worked out from these prices, so a new price in a
// template means new numbers there.
inline constexpr const char* kMachineGun = "Prefabs/Turrets/MachineGun";  // priced 50
inline constexpr const char* kLaser = "Prefabs/Turrets/Laser";            // priced 120

// The defaults give 100 coins, enough for two machine guns but not for a laser. Tests override
// single fields with designated initializers, which must keep the order of declaration.
struct BuildSceneOptions {
    int coins = 100;
    // When false the GameMode entity is left out altogether and coins has no effect.
    bool withGameMode = true;
    // The x and y of each painted cell. Tile and TileTaken look tiles up by these numbers, so a
    // test should keep to cells listed here.
    std::vector<std::pair<int, int>> cells = {{0, 0}, {2, 1}, {-2, -1}, {1, -2}, {-8, -4}};
    std::vector<std::string> turretPrefabs = {kMachineGun, kLaser};
    // Counted apart from turretPrefabs, so a longer or shorter prefab list does not change the
    // number of buttons.
    int turretButtons = 2;
};

// Records the five build events.
class BuildEventRecorder : public td::Component {
  public:
    std::vector<std::string> journal;

    // The events are static and can outlast this component, so each subscription made here has its
    // counterpart in OnDisable. A new event needs a line in both and a handler below.
    void OnEnable() override {
        GameEventSystem::OnStartEditView.Subscribe<&BuildEventRecorder::StartEditView>(*this);
        GameEventSystem::OnEndEditView.Subscribe<&BuildEventRecorder::EndEditView>(*this);
        GameEventSystem::OnClosePanel.Subscribe<&BuildEventRecorder::ClosePanel>(*this);
        GameEventSystem::OnPlaceTurrets.Subscribe<&BuildEventRecorder::PlaceTurrets>(*this);
        GameEventSystem::OnCancelTurrets.Subscribe<&BuildEventRecorder::CancelTurrets>(*this);
    }
    // Without this, an event raised after the recorder is gone would still be bound to it.
    void OnDisable() override {
        GameEventSystem::OnStartEditView.Unsubscribe<&BuildEventRecorder::StartEditView>(*this);
        GameEventSystem::OnEndEditView.Unsubscribe<&BuildEventRecorder::EndEditView>(*this);
        GameEventSystem::OnClosePanel.Unsubscribe<&BuildEventRecorder::ClosePanel>(*this);
        GameEventSystem::OnPlaceTurrets.Unsubscribe<&BuildEventRecorder::PlaceTurrets>(*this);
        GameEventSystem::OnCancelTurrets.Unsubscribe<&BuildEventRecorder::CancelTurrets>(*this);
    }

  private:
    // The handlers append the event's own name, so the order of the journal is the order in which
    // the events reached the recorder.
    void StartEditView() { journal.push_back("OnStartEditView"); }
    void EndEditView() { journal.push_back("OnEndEditView"); }
    void ClosePanel() { journal.push_back("OnClosePanel"); }
    void PlaceTurrets() { journal.push_back("OnPlaceTurrets"); }
    void CancelTurrets() { journal.push_back("OnCancelTurrets"); }
};

// Makes the inside of a JSON array: the items a and b become "a", "b", and an empty list gives an
// empty string, which still fits between brackets. Quotes and backslashes in an item are not
// escaped, so plain asset paths are expected.
inline std::string Quoted(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "\"" : ", \"") + item + "\"";
    return list;
}

inline std::string BuildScene(const BuildSceneOptions& options) {
    std::string cells;
    // The separator goes before each cell but the first, since JSON allows no trailing comma. The
    // cells (0, 0) and (2, 1) become {"x": 0, "y": 0, "tile": "build"}, {"x": 2, "y": 1, "tile":
    // "build"}.
    for (const auto& [x, y] : options.cells)
        cells +=
            fmt::format("{}{{\"x\": {}, \"y\": {}, \"tile\": \"build\"}}", cells.empty() ? "" : ", ", x, y);
    std::string buttons;
    for (int i = 0; i < options.turretButtons; ++i) {
        // Button 0 sits at x = -300 and button 1 at -150. A step of 150 with a width of 140 leaves
        // a gap of 10, so the buttons do not overlap. The index is also in the name, which
        // PickTurret relies on.
        buttons += fmt::format(R"({}{{"name": "Turret button {}", "position": [{}, 0], "components": [
            {{"type": "RectTransform", "fields": {{"sizeDelta": [140, 160]}}}}, {{"type": "Image"}},
            {{"type": "Button", "fields": {{"onClick": [
                {{"target": "Canvas/Menu/Turrets", "component": "ButtonTurretSetter", "method": "SelectTurret"}}]}}}}]}})",
                               i == 0 ? "" : ", ", i, -300 + 150 * i);
    }
    // The text carries its own trailing comma, so the entity list stays valid JSON when the game
    // mode is left out and this is empty.
    const std::string gameMode = options.withGameMode ? fmt::format(R"(
        {{"name": "GameMode", "components": [
            {{"type": "TurretDefenseGameMode", "fields": {{"coins": {}}}}}, {{"type": "GameMode"}}]}},)",
                                                                    options.coins)
                                                      : "";
    // Doubled braces come out as single ones; the single-braced names are filled in by the
    // fmt::arg values at the end. Menu starts at y = -720, the out-of-view position the slide
    // tests expect. OK and Cancel stand 120 apart in the corner, and the cost label has
    // raycastTarget off so that it does not take presses.
    return fmt::format(R"({{"entities": [
        {{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
          "components": [{{"type": "Camera", "fields": {{"orthographicSize": 5}}}}]}},
        {gameMode}
        {{"name": "Grid", "components": [
            {{"type": "Tilemap", "fields": {{"tiles": [{{"name": "build", "sprite": "Sprites/Map/tile_free"}}],
                                          "cells": [{cells}]}}}},
            {{"type": "UIGridSpawner", "fields": {{"uiTilemap": "Grid", "uiTilePrefab": "Prefabs/Construction/UITile"}}}}]}},
        {{"name": "Canvas", "components": [
            {{"type": "Canvas"}}, {{"type": "RectTransform"}},
            {{"type": "MenuManager", "fields": {{"openButton": "Canvas/Open", "closeButton": "Canvas/Menu/Close",
                                               "list": "Canvas/Menu"}}}},
            {{"type": "AudioSource", "fields": {{"clip": "Audio/purchase"}}}}], "children": [
            {{"name": "Open", "position": [-10, 10], "components": [
                {{"type": "RectTransform", "fields": {{"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0]}}}},
                {{"type": "Image"}},
                {{"type": "Button", "fields": {{"onClick": [
                    {{"target": "Canvas", "component": "MenuManager", "method": "OpenMenu"}}]}}}}]}},
            {{"name": "Menu", "position": [0, -720], "components": [
                {{"type": "RectTransform", "fields": {{"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                                     "pivot": [0.5, 0], "sizeDelta": [800, 200]}}}},
                {{"type": "Image"}}], "children": [
                {{"name": "Close", "components": [{{"type": "RectTransform"}}, {{"type": "Image"}},
                    {{"type": "Button", "fields": {{"onClick": [
                        {{"target": "Canvas", "component": "MenuManager", "method": "CloseMenu"}}]}}}}]}},
                {{"name": "Turrets", "components": [{{"type": "RectTransform"}},
                    {{"type": "ButtonTurretSetter", "fields": {{
                        "UITileMap": "Grid", "turretPrefabs": [{prefabs}],
                        "placeableSprite": "Sprites/Map/tile_free", "nonplaceableSprite": "Sprites/Map/tile_taken",
                        "okButton": "Canvas/Ok", "cancelButton": "Canvas/Cancel"}}}}], "children": [{buttons}]}}]}},
            {{"name": "Ok", "components": [
                {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0]}}}},
                {{"type": "Image"}},
                {{"type": "Button", "fields": {{"onClick": [
                    {{"target": "Canvas", "component": "MenuManager", "method": "ConfirmTurrets"}}]}}}},
                {{"type": "UpdateOkButton"}}]}},
            {{"name": "Cancel", "position": [120, 0], "components": [
                {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0]}}}},
                {{"type": "Image"}},
                {{"type": "Button", "fields": {{"onClick": [
                    {{"target": "Canvas", "component": "MenuManager", "method": "CancelTurrets"}}]}}}}]}},
            {{"name": "Cost", "components": [{{"type": "RectTransform"}},
                {{"type": "Text", "fields": {{"raycastTarget": false}}}}, {{"type": "UpdateBuildingCostText"}}]}}]}}]}})",
                       fmt::arg("gameMode", gameMode), fmt::arg("cells", cells),
                       fmt::arg("prefabs", Quoted(options.turretPrefabs)), fmt::arg("buttons", buttons));
}

class ConstructionTest : public MatchTest {
  protected:
    // Builds the scene and plays its first frame (the grid is laid out before it).
    void Load(const BuildSceneOptions& options = {}) {
        // Created before the scene is built, so that events raised while the scene starts are
        // recorded as well. It has an entity of its own, outside the JSON text.
        recorder_ = world().CreateEntity("Recorder")->AddComponent<BuildEventRecorder>();
        Build(BuildScene(options));
        Frames(1);
    }

    ButtonTurretSetter& Setter() { return *Find("Canvas/Menu/Turrets")->GetComponent<ButtonTurretSetter>(); }
    MenuManager& Menu() { return *Find("Canvas")->GetComponent<MenuManager>(); }
    td::Button& ButtonAt(const std::string& path) { return *Find(path)->GetComponent<td::Button>(); }
    // Needs a scene loaded with withGameMode left true.
    TurretDefenseGameMode& Mode() { return *GameMode::InstanceAs<TurretDefenseGameMode>(); }
    // A reference to the live journal, not a copy: it grows with later events and empties with
    // ClearEvents.
    const std::vector<std::string>& Events() const { return recorder_->journal; }
    void ClearEvents() { recorder_->journal.clear(); }

    // Tiles are found by name, for example "Grid/UITile (-2, -1)".
    td::Entity* Tile(int x, int y) { return Find(fmt::format("Grid/UITile ({}, {})", x, y)); }
    // Reads the state from what the player sees: the sprite is the nonplaceableSprite that the
    // scene gives ButtonTurretSetter. The tile must exist.
    bool TileTaken(int x, int y) {
        return Tile(x, y)->GetComponent<td::SpriteRenderer>()->sprite.path() == "Sprites/Map/tile_taken";
    }

    // A player's press on a turret button, the OK button or the cancel button.
    void Click(const std::string& path) { ASSERT_TRUE(engine().ui().Click(ButtonAt(path))) << path; }
    // Counts buttons from 0; with the default prefabs 0 is the machine gun and 1 the laser. A
    // press that the UI refuses fails the test inside Click.
    void PickTurret(int button) { Click(fmt::format("Canvas/Menu/Turrets/Turret button {}", button)); }

    // The cell numbers serve directly as the world point, so TapTile(2, 1) taps at (2.0, 1.0).
    void TapTile(int x, int y) { TapWorld({static_cast<float>(x), static_cast<float>(y)}); }


    // The previews and turrets in the scene, by their names.
    std::vector<TurretBase*> Turrets() {
        std::vector<TurretBase*> turrets;
        // The list holds references that can outlive their entities. A destroyed turret gives null
        // and is skipped, so the size of the result counts the ones still there.
        for (const td::Ref<td::Entity>& turret : Setter().TurretList()) {
            if (td::Entity* entity = turret.Get()) turrets.push_back(entity->GetComponent<TurretBase>());
        }
        return turrets;
    }
    // The text as last refreshed, so run a frame after changing the cost before reading it.
    std::string CostLabel() { return Find("Canvas/Cost")->GetComponent<td::Text>()->text; }

  private:
    // Not owned here: the Recorder entity holds the component. Null until Load has run.
    BuildEventRecorder* recorder_ = nullptr;
};

}  // namespace game::test
