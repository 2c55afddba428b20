#pragma once
// The stars of the match just won, on an end-of-level panel: whenever the panel comes up it shows
// in the StarRow of its entity the stars the lives left earn against the level's starting lives.

#include "platform/core/Component.h"

namespace td {
class Registry;
}

namespace game {

class MatchStars : public td::Component {
  public:
    void OnEnable() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
