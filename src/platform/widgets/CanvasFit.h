#pragma once
// Keeps the whole reference rect of the canvas on its entity on the screen: on a screen narrower
// than the reference shape (a 4:3 tablet against 16:9) the canvas follows the screen width, so
// nothing laid out across the reference width is cut off at the sides; on any other screen it
// keeps the blend it was authored with. Put it on the canvas of a screen whose rows span the
// reference width (cards, level buttons, arrows at both edges).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace td {

class Canvas;
class Registry;

class CanvasFit : public Component {
  public:
    void Awake() override;
    void Update() override;

    static void Register(Registry& registry);

  private:
    void Fit();

    Ref<Canvas> canvas_;
    float authoredMatch_ = 0;
};

}  // namespace td
