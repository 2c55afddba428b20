#pragma once
// The letter case a label is shown in, whatever case its text was written in: the main menu shows
// every button's name in capitals ("Power Ups" beside "PLAY!" reads as POWER UPS) and every icon's
// caption in sentence case ("sounds" and "música" read as Sounds and Música). The translations
// keep their own texts; the label follows each new text it is given (a change of language), after
// the frame's other updates. Letters of English and Spanish (a to z, the accented vowels, ü, ñ).

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace td {
class Registry;
}

namespace game {

class LetterCase : public td::Component {
  public:
    enum class Style : std::int32_t { Capitals = 0, Sentence = 1 };

    Style style = Style::Capitals;

    void Start() override;
    void LateUpdate() override;

    // `text` in `style`.
    static std::string Styled(std::string_view text, Style style);

    static void Register(td::Registry& registry);

  private:
    td::Ref<td::Text> label_;
    std::string shown_;  // what this component last wrote into the label
};

}  // namespace game
