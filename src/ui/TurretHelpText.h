#pragma once
// A help text about a turret whose figures come from the turret's own template, so the how-to-play
// screen cannot state figures the turret does not have. The translated text under `key` holds the
// places "{damage}" (damage of one hit), "{interval}" (seconds between shots, or before the first
// shot of the laser's speeding-up cadence) and "{range}" (in tiles); they are filled in before the
// label's first frame.

#include "platform/content/Resources.h"
#include "platform/core/Component.h"

#include <functional>
#include <string>

namespace td {
class Registry;
}

namespace game {

class TurretHelpText : public td::Component {
  public:
    std::string key;
    td::TemplateRef turretPrefab;

    struct Figures {
        float damage = 0;
        float interval = 0;
        float range = 0;
    };
    // The tuning values of a turret template's turret component; a value the template leaves out
    // is the turret's default. Throws td::ContentError for a value of the wrong kind.
    static Figures FiguresOf(const td::EntityTemplate& turret);
    // `text` with its places filled in; the text unchanged (and an error logged) when it is not a
    // valid pattern.
    static std::string FillIn(const std::string& text, const Figures& figures);
    // Puts the translated text under `key`, as `fill` fills it in, into the Text of `on`; logs
    // what is missing (the manager, the label) and a content error `fill` throws.
    static void ShowFilledIn(td::Component& on, const std::string& key,
                             const std::function<std::string(const std::string&)>& fill);

    void Start() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
