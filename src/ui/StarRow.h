#pragma once
// A row of star images, its children in order: the first `count` show the earned star, the rest
// the missed one.

#include "platform/core/Component.h"
#include "platform/render/SpriteRef.h"

namespace td {
class Registry;
}

namespace game {

class StarRow : public td::Component {
  public:
    td::SpriteRef earnedSprite;
    td::SpriteRef missedSprite;

    void Show(int count);
    int Shown() const { return shown; }

    static void Register(td::Registry& registry);

  private:
    int shown = 0;
};

}  // namespace game
