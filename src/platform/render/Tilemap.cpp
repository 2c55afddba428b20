/*
 * Stores a tile map as a list of painted cells and answers lookups through an index built from it
 * on demand. cells_ is the data that is registered; index_ maps a packed coordinate to a position
 * in cells_, and cellTiles_ holds the palette tile for the same position. The three must change
 * together, or indexBuilt_ must be cleared so that the next call rebuilds them.
 */
#include "platform/render/Tilemap.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace td {

// Packs x into the high 32 bits and y into the low 32. Going through uint32_t stops a negative y
// from spreading its sign over x: (1, -1) becomes 0x00000001FFFFFFFF.
int64_t Tilemap::Key(int x, int y) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 |
                                static_cast<uint32_t>(y));
}

// The first tile of that name wins. The pointer leads into tiles_, so it holds only while that
// vector is not changed.
const TileBase* Tilemap::FindPaletteTile(std::string_view name) const {
    const auto found =
        std::find_if(tiles_.begin(), tiles_.end(), [name](const TileBase& t) { return t.name == name; });
    return found == tiles_.end() ? nullptr : &*found;
}

void Tilemap::RebuildIndexIfNeeded() const {
    if (indexBuilt_) return;
    indexBuilt_ = true;
    index_.clear();
    cellTiles_.clear();
    index_.reserve(cells_.size());
    cellTiles_.reserve(cells_.size());
    for (size_t i = 0; i < cells_.size(); ++i) {
        const TileCell& cell = cells_[i];
        const TileBase* tile = FindPaletteTile(cell.tile);
        if (!tile) {
            Debug::Logf(LogLevel::Error, "Tilemap '{}': cell {} ({}, {}) names no tile of the palette: '{}'",
                        entity().Path(), i, cell.x, cell.y, cell.tile);
        }
        // A null is stored too, to keep cellTiles_[i] matched to cells_[i]; such a cell reads as
        // empty in GetTile.
        cellTiles_.push_back(tile);
        // A cell painted twice keeps its last tile, as painting over it would.
        index_[Key(cell.x, cell.y)] = i;
    }
}

void Tilemap::Awake() {
    RebuildIndexIfNeeded();
}

const TileBase* Tilemap::GetTile(Vector3Int cell) const {
    RebuildIndexIfNeeded();
    const auto found = index_.find(Key(cell.x, cell.y));
    return found == index_.end() ? nullptr : cellTiles_[found->second];
}

// An empty name erases the cell, and erasing an empty cell still succeeds. An unknown name returns
// false before anything has changed.
bool Tilemap::SetTile(Vector3Int cell, std::string_view tileName) {
    RebuildIndexIfNeeded();
    const TileBase* tile = nullptr;
    if (!tileName.empty()) {
        tile = FindPaletteTile(tileName);
        if (!tile) {
            Debug::Logf(LogLevel::Error, "Tilemap '{}': no tile '{}' in the palette", entity().Path(),
                        tileName);
            return false;
        }
    }
    const auto found = index_.find(Key(cell.x, cell.y));
    if (found != index_.end()) {
        cells_[found->second].tile = std::string(tileName);
        cellTiles_[found->second] = tile;
    } else if (tile) {
        index_[Key(cell.x, cell.y)] = cells_.size();
        cells_.push_back({cell.x, cell.y, std::string(tileName)});
        cellTiles_.push_back(tile);
    }
    if (!tile && found != index_.end()) {
        cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(found->second));
        // Erasing moves each later cell down by one, so their positions in index_ no longer hold.
        indexBuilt_ = false;
    }
    return true;
}

BoundsInt Tilemap::cellBounds() const {
    RebuildIndexIfNeeded();
    if (index_.empty()) return {};
    int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (!cellTiles_[i]) continue;
        xMin = std::min(xMin, cells_[i].x);
        yMin = std::min(yMin, cells_[i].y);
        xMax = std::max(xMax, cells_[i].x);
        yMax = std::max(yMax, cells_[i].y);
    }
    // Still at the starting values: no cell had a known tile. Otherwise both end cells count,
    // hence the + 1: x from -2 to 3 is 6 wide.
    if (xMin > xMax) return {};
    return {xMin, yMin, xMax - xMin + 1, yMax - yMin + 1};
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const {
    return entity().TransformPoint({static_cast<float>(cell.x) * cellSize.x,
                                    static_cast<float>(cell.y) * cellSize.y,
                                    static_cast<float>(cell.z) * cellSize.z});
}

// The half-cell shift applies to x and y only; z stays on the cell's own plane.
Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const {
    return entity().TransformPoint({(static_cast<float>(cell.x) + 0.5f) * cellSize.x,
                                    (static_cast<float>(cell.y) + 0.5f) * cellSize.y,
                                    static_cast<float>(cell.z) * cellSize.z});
}

Vector3Int Tilemap::WorldToCell(Vector3 world) const {
    const Vector3 local = entity().InverseTransformPoint(world);
    const auto axis = [](float value, float size) {
        // floor keeps cells even across zero: -0.5 with size 1 is cell -1, where a plain cast
        // would give 0. An axis of size 0 maps to cell 0 instead of dividing by it.
        return size == 0 ? 0 : static_cast<int>(std::floor(value / size));
    };
    return {axis(local.x, cellSize.x), axis(local.y, cellSize.y), axis(local.z, cellSize.z)};
}

void Tilemap::Register(Registry& registry) {
    registry.Record<TileBase>("TileBase").Field("name", &TileBase::name).Field("sprite", &TileBase::sprite);
    registry.Record<TileCell>("TileCell")
        .Field("x", &TileCell::x)
        .Field("y", &TileCell::y)
        .Field("tile", &TileCell::tile);
    registry.Component<Tilemap>("Tilemap")
        .Field("cellSize", &Tilemap::cellSize)
        .Field("tiles", &Tilemap::tiles_)
        .Field("cells", &Tilemap::cells_);
}

}  // namespace td
