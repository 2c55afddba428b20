#pragma once
// Zooms the level map in fixed steps (a two-finger pinch, the keys W and S, the mouse wheel) and
// drags it with one finger (or the left mouse button, which the window turns into a finger),
// keeping the view inside the area the camera shows at its widest zoom from where it started.
// Once the match has ended the camera no longer reacts to input.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

#include <cstdint>

namespace td {
class Registry;
}

namespace game {

class CameraZoom : public td::Component {
  public:
    // A finger distance change of more than this many pixels in one frame makes the first zoom step
    // of a pinch; each later step of the same pinch needs one more of these.
    static constexpr float kPinchStepPixels = 20;

    float max = 10;
    float min = 5;
    std::int32_t steps = 3;
    float speed = 0.00001f;
    td::Ref<td::Camera> cam;
    float stepValue = 0;
    td::Vector2 initialCameraPosition;
    std::int32_t zoomTimes = 0;

    void Start() override;
    void LateUpdate() override;

    void ZoomIn();
    void ZoomOut();
    // Moves the camera against a finger movement of `deltaPosition` screen pixels, so the map
    // follows the finger; a move that would leave the pan bounds is cancelled whole.
    void MoveCamera(td::Vector3 deltaPosition);

    // An axis-aligned area in world units; its minimum edges belong to it, its maximum edges do not.
    struct Area {
        td::Vector2 min;
        td::Vector2 size;

        static Area Around(td::Vector2 centre, td::Vector2 size) { return {centre - size / 2, size}; }
        td::Vector2 Max() const { return min + size; }
        bool Contains(td::Vector2 point) const {
            const td::Vector2 corner = Max();
            return min.x <= point.x && point.x < corner.x && min.y <= point.y && point.y < corner.y;
        }
    };
    // The area shown at the widest zoom around the starting point.
    Area PanBounds() const;
    // The area shown now.
    Area View() const;

    static void Register(td::Registry& registry);

  private:
    void HandlePinch();
    void MoveBy(td::Vector2 offset);
    float Aspect() const;
};

}  // namespace game
