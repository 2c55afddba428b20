/*
 * Fills the named places of a translated help text with figures taken from two entity templates
 * and one constant of the match code. Start hands TurretHelpText a callback that gathers the
 * figures and formats the text with them. A template that is null, or has no component with the
 * wanted field, leaves its figures at 0, so the text is still filled in.
 */
#include "ui/ChoicesHelpText.h"

#include "match/MatchCommands.h"
#include "ui/TurretHelpText.h"

#include "platform/content/JsonPlace.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

#include <optional>

namespace game {

namespace {

// The fields of the template's first component that has `marker` among them.
std::optional<td::JsonPlace> FieldsWith(const td::EntityTemplate& from, std::string_view marker) {
    const td::JsonPlace root(from.root, from.file);
    const std::optional<td::JsonPlace> components = root.Find("components");
    if (!components) return std::nullopt;
    for (size_t i = 0, count = components->Size(); i < count; ++i) {
        std::optional<td::JsonPlace> fields = components->Element(i).Find("fields");
        // The component is picked by a field it holds, not by its type name; components without
        // fields are passed over.
        if (fields && fields->Find(marker)) return fields;
    }
    return std::nullopt;
}

}  // namespace

ChoicesHelpText::Figures ChoicesHelpText::FiguresOf(const td::EntityTemplate* turret,
                                                    const td::EntityTemplate* director) {
    // The refund comes from code, so it is set even when both templates are null.
    Figures figures{.refund = MatchCommands::kRefundPercent};
    if (const std::optional<td::JsonPlace> fields = turret ? FieldsWith(*turret, "upgrades") : std::nullopt) {
        // This dereference needs no check, since FieldsWith returns only fields in which the
        // marker was found.
        const td::JsonPlace upgrades = *fields->Find("upgrades");
        // A turret with a single upgrade keeps 0 for the second price.
        if (upgrades.Size() > 0) figures.upgrade1 = upgrades.Element(0).IntOr("price", 0);
        if (upgrades.Size() > 1) figures.upgrade2 = upgrades.Element(1).IntOr("price", 0);
    }
    if (const std::optional<td::JsonPlace> fields =
            director ? FieldsWith(*director, "earlyCallCoinsPerSecond") : std::nullopt)
        figures.callCoins = fields->FloatOr("earlyCallCoinsPerSecond", 0);
    return figures;
}

std::string ChoicesHelpText::FillIn(const std::string& text, const Figures& figures) {
    // The pattern is known only at run time, so a bad one, such as a place named "{upgrade3}",
    // throws here; the label then shows the raw text.
    try {
        return fmt::format(fmt::runtime(text), fmt::arg("upgrade1", figures.upgrade1),
                           fmt::arg("upgrade2", figures.upgrade2), fmt::arg("refund", figures.refund),
                           fmt::arg("callcoins", figures.callCoins));
    } catch (const fmt::format_error& error) {
        td::Debug::LogError(fmt::format("The help text '{}' is no valid pattern: {}", text, error.what()));
        return text;
    }
}

void ChoicesHelpText::Start() {
    TurretHelpText::ShowFilledIn(*this, key, [this](const std::string& text) {
        return FillIn(text, FiguresOf(turretPrefab.get(), directorPrefab.get()));
    });
}

void ChoicesHelpText::Register(td::Registry& registry) {
    registry.Component<ChoicesHelpText>("ChoicesHelpText")
        .Field("key", &ChoicesHelpText::key)
        .Field("turretPrefab", &ChoicesHelpText::turretPrefab)
        .Field("directorPrefab", &ChoicesHelpText::directorPrefab);
}

}  // namespace game
