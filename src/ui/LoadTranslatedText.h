#pragma once
// Fills its entity's text label from the translation table before the label's first frame. A key
// the table lacks is an error in the debug log, and the label keeps the text it was authored with.

#include "platform/core/Component.h"

#include <string>

namespace td {
class Registry;
}

namespace game {

class LoadTranslatedText : public td::Component {
  public:
    std::string key;

    void Start() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
