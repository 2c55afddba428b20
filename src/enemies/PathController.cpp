/*
 * On Awake, turns the tagged child markers into a spawn point and a list of points to walk, taking
 * them in child order, and moves each marker to its snapped place.
 */
#include "enemies/PathController.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

#include <cmath>

namespace game {

namespace {

// Rounds down, not towards zero: (2.5, 3.5) becomes (2, 3), and -0.5 becomes -1.
td::Vector3 SnapToCell(td::Vector3 point) {
    return {std::floor(point.x), std::floor(point.y), 0};
}

}  // namespace

void PathController::Awake() {
    bool first = true;
    for (td::Entity* child : entity().children()) {
        if (!child->CompareTag("PathPoint")) continue;
        const td::Vector3 point = SnapToCell(child->position());
        child->SetPosition(point);
        if (first) {
            spawnPoint = point;
            first = false;
        } else {
            pathPoints.push_back(point);
        }
        if (hidePoints) child->SetActive(false);
    }
}

void PathController::Register(td::Registry& registry) {
    registry.Component<PathController>("PathController")
        .Field("pathPoints", &PathController::pathPoints)
        .Field("spawnPoint", &PathController::spawnPoint)
        .Field("hidePoints", &PathController::hidePoints);
}

}  // namespace game
