#pragma once
// Gives the camera a fixed size on very wide screens (twice as wide as high or wider), where the
// size the scene chose would show past the sides of the map.

#include "platform/core/Component.h"

namespace td {
class Registry;
}

namespace game {

class CameraView : public td::Component {
  public:
    float targetSize = 6.4f;

    void Start() override;

    // Whole screen widths per screen height, rounded down.
    static int WidthsPerHeight(int screenWidth, int screenHeight);

    static void Register(td::Registry& registry);
};

}  // namespace game
