#pragma once
// Base of the widgets that draw something (Image, Text): a colour and whether the pointer can hit
// it. Only graphics take part in the event system's raycast.

#include "platform/core/Component.h"
#include "platform/core/LayoutStamp.h"
#include "platform/core/Math.h"
#include "platform/widgets/WidgetKinds.h"

namespace td {

class Graphic : public Component {
  public:
    Color color = Color::White();  // tint and alpha
    LayoutValue<bool> raycastTarget = true;
    // A flash over the screen, which the window leaves undrawn while the player asks for reduced
    // motion. Set by the flash's owner, not content: it changes nothing of the state.
    bool screenFlash = false;

  protected:
    Graphic() { AddEngineKind(WidgetKind::kGraphic); }
};

}  // namespace td
