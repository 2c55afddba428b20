#pragma once
// Fills its entity's text label from the translation table before the label's first frame. A key
// the table lacks is an error in the debug log, and the label keeps the text it was authored with.
// When the player picks another language on the settings screen every label is filled again.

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
    // Takes the text again from the table (the player chose another language).
    void Fill();
    // Fills every translated label of the world again.
    static void FillAll();

    static void Register(td::Registry& registry);
};

}  // namespace game
