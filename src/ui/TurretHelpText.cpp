/*
 * Fills a turret's figures into a translated help text and puts the result on a label. Start hands
 * ShowFilledIn a fill function that reads the template with FiguresOf and formats with FillIn.
 * ShowFilledIn itself knows nothing about turrets: it finds the text and the label and reports
 * what is missing, so another kind of help text can pass its own fill function.
 */
#include "ui/TurretHelpText.h"

#include "app/GameManager.h"
#include "turrets/TurretBase.h"

#include "platform/content/JsonPlace.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace game {

// A template without a components list, or without a component that has a targetTag, yields the
// starting values: damage 0, the default rate of fire and range 0. Each also replaces a single
// field that is left out.
TurretHelpText::Figures TurretHelpText::FiguresOf(const td::EntityTemplate& turret) {
    Figures figures{.damage = 0, .interval = TurretBase::kDefaultRateOfFire, .range = 0};
    const td::JsonPlace root(turret.root, turret.file);
    const std::optional<td::JsonPlace> components = root.Find("components");
    if (!components) return figures;
    for (size_t i = 0, count = components->Size(); i < count; ++i) {
        const std::optional<td::JsonPlace> fields = components->Element(i).Find("fields");
        // The turret component is the one with a target.
        if (!fields || !fields->Find("targetTag")) continue;
        figures.damage = fields->FloatOr("damage", figures.damage);
        figures.interval = fields->FloatOr("rateOfFire", figures.interval);
        figures.range = fields->FloatOr("radius", figures.range);
        break;
    }
    return figures;
}

std::string TurretHelpText::FillIn(const std::string& text, const Figures& figures) {
    // An unknown place such as "{speed}" or an unclosed brace makes fmt throw, so a literal brace
    // in a translation has to be doubled.
    try {
        return fmt::format(fmt::runtime(text), fmt::arg("damage", figures.damage),
                           fmt::arg("interval", figures.interval), fmt::arg("range", figures.range));
    } catch (const fmt::format_error& error) {
        td::Debug::LogError(fmt::format("The help text '{}' is no valid pattern: {}", text, error.what()));
        return text;
    }
}

void TurretHelpText::ShowFilledIn(td::Component& on, const std::string& key,
                                  const std::function<std::string(const std::string&)>& fill) {
    const GameManager* manager = GameManager::Instance();
    td::Text* label = on.GetComponent<td::Text>();
    if (!manager || !label) {
        td::Debug::LogError(
            fmt::format("The help text on '{}' needs the GameManager and a Text", on.entity().Path()));
        return;
    }
    const std::string* text = manager->Translations.Get(key);
    // Get has already logged the missing key.
    if (!text) return;
    try {
        // The label is assigned only after fill returns, so a content error leaves its previous
        // text.
        label->text = fill(*text);
    } catch (const td::ContentError& error) {
        td::Debug::LogError(error.what());
    }
}

void TurretHelpText::Start() {
    if (!turretPrefab) {
        td::Debug::LogError(fmt::format("TurretHelpText on '{}' has no turret template", entity().Path()));
        return;
    }
    ShowFilledIn(*this, key,
                 [this](const std::string& text) { return FillIn(text, FiguresOf(*turretPrefab.get())); });
}

void TurretHelpText::Register(td::Registry& registry) {
    registry.Component<TurretHelpText>("TurretHelpText")
        .Field("key", &TurretHelpText::key)
        .Field("turretPrefab", &TurretHelpText::turretPrefab);
}

}  // namespace game
