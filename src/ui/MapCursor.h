#pragma once
// The level's map cursor, for play without a pointer: while the match runs and no button has the
// keyboard focus, the arrow keys (a controller's d-pad or stick) move a frame from tile to tile
// over the map, build tiles and road alike, and Space (a controller's A) taps at it, as a finger
// would: picking a tile, a built turret or a coin. Tab still takes the focus to the buttons and,
// past the last one, back to the map. The cursor stays within the camera's view.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace td {
class Entity;
class Registry;
}  // namespace td

namespace game {

class MapCursor : public td::Component {
  public:
    td::Ref<td::Entity> frame;  // the sprite that shows the cursor; shown while it is in use

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    static void Register(td::Registry& registry);

  private:
    bool InPlay() const;
    void Move(td::Vector2 step);
    void Show(bool shown);

    td::Vector2 cell_;  // the tile under the cursor: its centre, on whole world units
    bool shown_ = false;
    bool tapSent_ = false;  // a tap at the cursor is pressed at the start of the next frame
};

}  // namespace game
