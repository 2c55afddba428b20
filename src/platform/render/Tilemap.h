#pragma once
// A grid of painted cells. The grid's origin is the entity's position; cell (x, y) covers
// [x, x + 1) x [y, y + 1) times cellSize in the entity's local space (its scale and rotation apply).
// Content gives the palette ("tiles": name -> sprite) and the painted cells ("cells": {x, y, tile}).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/TileBase.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace td {

class Registry;

class Tilemap : public Component {
  public:
    Vector3 cellSize{1, 1, 0};

    // The tile painted in a cell, or null when the cell is empty.
    const TileBase* GetTile(Vector3Int cell) const;
    bool HasTile(Vector3Int cell) const { return GetTile(cell) != nullptr; }
    // Paints a palette tile into a cell ("" clears it); false (and an error in the log) for a
    // name that is not in the palette.
    bool SetTile(Vector3Int cell, std::string_view tileName);

    // The smallest box holding every painted cell; empty (all zero) when nothing is painted.
    BoundsInt cellBounds() const;

    // The cell's bottom-left corner, its centre, and the cell holding a world point.
    Vector3 CellToWorld(Vector3Int cell) const;
    Vector3 GetCellCenterWorld(Vector3Int cell) const;
    Vector3Int WorldToCell(Vector3 world) const;

    const std::vector<TileBase>& palette() const { return tiles_; }
    const std::vector<TileCell>& cells() const { return cells_; }

    void Awake() override;

    static void Register(Registry& registry);

  private:
    static int64_t Key(int x, int y);
    const TileBase* FindPaletteTile(std::string_view name) const;
    void RebuildIndexIfNeeded() const;

    std::vector<TileBase> tiles_;
    std::vector<TileCell> cells_;
    // cell key -> index into cells_, built on first use after content has been read.
    mutable std::unordered_map<int64_t, size_t> index_;
    mutable std::vector<const TileBase*> cellTiles_;  // per cell, its palette tile (null if unknown)
    mutable bool indexBuilt_ = false;
};

}  // namespace td
