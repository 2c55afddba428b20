#pragma once
// One stroke of a label's outline: a copy of the `source` label's text, in this label's own colour,
// drawn behind it at a small offset; it fades with the source and draws in towards it as it
// fades, so that a half-faded label is a clean, thinner-edged copy of itself. A few of them around a
// label (the countdown) keep its digits readable over any map. Copied after the frame's other
// updates, so a routine that fades the source is followed in the same frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

namespace td {
class Registry;
}

namespace game {

class LabelOutline : public td::Component {
  public:
    td::Ref<td::Text> source;

    void Start() override;
    void LateUpdate() override;

    static void Register(td::Registry& registry);

  private:
    td::Ref<td::Text> stroke;
    td::Vector2 offset_{};  // the stroke's place beside the source at full opacity
};

}  // namespace game
