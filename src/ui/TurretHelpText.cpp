/*
 * Puts a turret's figures into a translated help text when the label's component starts. Start
 * fetches the pattern by its key, FiguresOf reads the tuning values out of the template's JSON,
 * and FillIn joins the two into the string shown. When a part is missing, Start returns early and
 * the label keeps the text it had.
 */
#include "ui/TurretHelpText.h"

#include "app/GameManager.h"
#include "turrets/TurretBase.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace game {

TurretHelpText::Figures TurretHelpText::FiguresOf(const td::EntityTemplate& turret) {
    // A template without "rateOfFire" reports the turret class's default interval, while a missing
    // damage or radius stays 0.
    Figures figures{.damage = 0, .interval = TurretBase::kDefaultRateOfFire, .range = 0};
    const td::Json& components = turret.root.value("components", td::Json::array());
    for (const td::Json& component : components) {
        const td::Json& fields = component.value("fields", td::Json::object());
        if (!fields.contains("targetTag")) continue;  // the turret component is the one with a target
        figures.damage = fields.value("damage", figures.damage);
        figures.interval = fields.value("rateOfFire", figures.interval);
        figures.range = fields.value("radius", figures.range);
        // The first component with a target decides; later ones are not looked at.
        break;
    }
    return figures;
}

std::string TurretHelpText::FillIn(const std::string& text, const Figures& figures) {
    // The pattern is known only at run time, so a mistake such as an unknown place "{speed}" shows
    // up here as an exception.
    try {
        return fmt::format(fmt::runtime(text), fmt::arg("damage", figures.damage),
                           fmt::arg("interval", figures.interval), fmt::arg("range", figures.range));
    } catch (const fmt::format_error& error) {
        td::Debug::LogError(fmt::format("The help text '{}' is no valid pattern: {}", text, error.what()));
        return text;
    }
}

void TurretHelpText::Start() {
    const GameManager* manager = GameManager::Instance();
    td::Text* label = GetComponent<td::Text>();
    if (!manager || !label) {
        td::Debug::LogError(
            fmt::format("TurretHelpText on '{}' needs the GameManager and a Text", entity().Path()));
        return;
    }
    const std::string* text = manager->Translations.Get(key);
    if (!text) return;
    if (!turretPrefab) {
        td::Debug::LogError(fmt::format("TurretHelpText on '{}' has no turret template", entity().Path()));
        return;
    }
    label->text = FillIn(*text, FiguresOf(*turretPrefab.get()));
}

void TurretHelpText::Register(td::Registry& registry) {
    registry.Component<TurretHelpText>("TurretHelpText")
        .Field("key", &TurretHelpText::key)
        .Field("turretPrefab", &TurretHelpText::turretPrefab);
}

}  // namespace game
