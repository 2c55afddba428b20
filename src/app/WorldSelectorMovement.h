#pragma once
// Pages the world selector's strip of world maps left and right with a short eased slide: page k
// rests at horizontal position -k x `offset`. Every visit starts on the first world, and with the
// game running at normal speed (a match may have left the time scale at 0).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenSystem.h"

#include <cstdint>

namespace td {
class Entity;
class RectTransform;
class Registry;
}  // namespace td

namespace game {

class WorldSelectorMovement : public td::Component {
  public:
    static constexpr float kPageSeconds = 0.4f;

    td::Ref<td::Entity> worldPanel;
    float offset = 0;
    std::int32_t maxWorlds = 0;

    void Start() override;

    // -1 for the previous world, +1 for the next; past the first or last page nothing happens.
    void ChangePage(int idxoffset);
    // Sets the strip's anchored position; the slide's per-update step.
    void MoveGuiElement(td::Vector2 position);

    std::int32_t currentWorld() const { return currentWorld_; }

    static void Register(td::Registry& registry);

  private:
    std::int32_t currentWorld_ = 0;
    td::Ref<td::RectTransform> world;
    td::TweenId slide_ = 0;
};

}  // namespace game
