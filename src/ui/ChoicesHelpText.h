#pragma once
// A help text about the player's choices in a match whose figures come from the content, as the
// turret help's do: the translated text under `key` holds the places "{upgrade1}" and
// "{upgrade2}" (the prices of the two upgrades of `turretPrefab`), "{refund}" (the part of what
// was paid that selling gives back, in %) and "{callcoins}" (the coins for each second saved by
// calling a round early, from the wave director's template `directorPrefab`); they are filled in
// before the label's first frame.

#include "platform/content/Resources.h"
#include "platform/core/Component.h"

#include <string>

namespace td {
class Registry;
}

namespace game {

class ChoicesHelpText : public td::Component {
  public:
    std::string key;
    td::TemplateRef turretPrefab;
    td::TemplateRef directorPrefab;

    struct Figures {
        int upgrade1 = 0;
        int upgrade2 = 0;
        int refund = 0;
        float callCoins = 0;
    };
    // Throws td::ContentError for a value of the wrong kind.
    static Figures FiguresOf(const td::EntityTemplate* turret, const td::EntityTemplate* director);
    static std::string FillIn(const std::string& text, const Figures& figures);

    void Start() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
