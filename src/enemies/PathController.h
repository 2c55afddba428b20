#pragma once
// The path every enemy walks: built on creation from the "PathPoint" children of the entity
// tagged "Path". Each point is snapped to the integer corner below and left of where it was
// placed, so the markers may be placed loosely.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace td {
class Registry;
}

namespace game {

class PathController : public td::Component {
  public:
    std::vector<td::Vector3> pathPoints;  // walked in order after leaving the spawn point
    td::Vector3 spawnPoint;
    bool hidePoints = false;  // deactivate the point markers once read

    void Awake() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
