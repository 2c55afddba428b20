#pragma once
// The plain data of a tile map: a named tile of the palette and one painted cell.

#include "platform/render/SpriteRef.h"

#include <string>

namespace td {

struct TileBase {
    std::string name;
    SpriteRef sprite;
};

struct TileCell {
    int x = 0;
    int y = 0;
    std::string tile;  // a name from the palette
};

}  // namespace td
