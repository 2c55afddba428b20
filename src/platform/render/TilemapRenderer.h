#pragma once
// How the backend draws the Tilemap on the same entity: each painted cell's sprite fills its cell.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace td {

class TilemapRenderer : public Component {
  public:
    int sortingOrder = 0;
    Color color = Color::White();  // tint and alpha of every tile
};

}  // namespace td
