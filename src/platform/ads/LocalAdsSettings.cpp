/*
 * Turns the JSON of the advertising settings into a LocalAdsSettings and looks placements up by
 * name. Read starts from a default-constructed struct and passes each member's present value as
 * the fallback, so a missing key keeps its built-in value. The helpers check one value each and
 * open a ReadContext::Scope for its key or index first, so that a complaint can say where in the
 * document it arose. Placements and cards are lists that replace the built-in ones whole; nothing
 * is merged.
 */
#include "platform/ads/LocalAdsSettings.h"

#include "platform/core/Application.h"
#include "platform/core/FieldCodec.h"

#include <fmt/format.h>

namespace td {
namespace {

constexpr std::string_view kDefaultKey = "default";

float ReadSeconds(const Json& owner, const char* key, float fallback, ReadContext& context) {
    const auto found = owner.find(key);
    if (found == owner.end()) return fallback;
    ReadContext::Scope scope(context, key);
    const float seconds = ReadFloat(*found, context);
    // Written as a negated comparison so that NaN is refused along with negative numbers; 0 is
    // accepted.
    if (!(seconds >= 0)) context.Fail(fmt::format("expected seconds (0 or more), got {}", seconds));
    return seconds;
}

// A text the player reads: one string, or the string for each language by its code
// ({"en": "...", "es": "..."}), of which the game's language is taken, else English.
std::string ReadText(const Json& owner, const char* key, std::string fallback, ReadContext& context) {
    const auto found = owner.find(key);
    if (found == owner.end()) return fallback;
    ReadContext::Scope scope(context, key);
    const Json* chosen = &*found;
    if (found->is_object()) {
        // With {"en": "Skip", "es": "Saltar"} a game in "es" gets "Saltar", and one in "fr", which
        // has no entry, gets "Skip".
        const auto language = found->find(Application::Language());
        const auto english = found->find("en");
        if (language != found->end()) {
            chosen = &*language;
        } else if (english != found->end()) {
            chosen = &*english;
        } else {
            context.Fail("expected a text, or texts by language code with an \"en\" one");
        }
    }
    // Plain strings and chosen translations meet here, so a translation that is not a string is
    // judged by the same codec as a plain text.
    std::string text;
    FieldCodec<std::string>::Read(text, *chosen, context);
    return text;
}

Color ReadColor(const Json& owner, const char* key, Color fallback, ReadContext& context) {
    const auto found = owner.find(key);
    if (found == owner.end()) return fallback;
    ReadContext::Scope scope(context, key);
    Color color;
    FieldCodec<Color>::Read(color, *found, context);
    return color;
}

AdPlacementSettings ReadPlacement(const std::string& key, const Json& value, ReadContext& context) {
    ReadContext::Scope scope(context, key);
    ExpectType(value, Json::value_t::object, "an object {\"seconds\": s, \"skipAfterSeconds\": s}", context);
    AdPlacementSettings placement;
    // The default placement is stored under the empty name, so FindPlacement("") finds it while
    // FindPlacement("default") finds nothing.
    placement.name = key == kDefaultKey ? std::string() : key;
    placement.seconds = ReadSeconds(value, "seconds", placement.seconds, context);
    // The key's presence decides whether the placement can be skipped at all, so the optional is
    // filled only when it is there. {"seconds": 6} can never be skipped, while "skipAfterSeconds":
    // 0 can be skipped from the start. The fallback of 0 is never used.
    if (value.contains("skipAfterSeconds")) {
        placement.skipAfterSeconds = ReadSeconds(value, "skipAfterSeconds", 0, context);
    }
    return placement;
}

std::vector<AdPlacementSettings> ReadPlacements(const Json& value, ReadContext& context) {
    ReadContext::Scope scope(context, "placements");
    ExpectType(value, Json::value_t::object, "an object of placements by name (\"default\" included)",
               context);
    std::vector<AdPlacementSettings> placements;
    for (const auto& [key, placement] : value.items())
        placements.push_back(ReadPlacement(key, placement, context));
    // Checked only when the document has a "placements" object; without one, the built-in default
    // placement of 5 seconds, skippable after 3, stays.
    if (!value.contains(kDefaultKey)) context.Fail("expected a \"default\" placement");
    return placements;
}

std::vector<AdCardSettings> ReadCards(const Json& value, ReadContext& context) {
    ReadContext::Scope scope(context, "cards");
    ExpectType(value, Json::value_t::array, "an array of cards {\"title\", \"text\", \"picture\"}", context);
    // The service picks cards modulo their number, so an empty list would make it divide by zero.
    if (value.empty()) context.Fail("expected at least one card");
    std::vector<AdCardSettings> cards;
    for (size_t i = 0; i < value.size(); ++i) {
        ReadContext::Scope item(context, i);
        ExpectType(value[i], Json::value_t::object, "a card {\"title\", \"text\", \"picture\"}", context);
        // The values fill AdCardSettings by position, so their order must follow its members:
        // title, text, picture, topic. Each may be missing and is then empty, and each goes
        // through ReadText, so even a picture can differ by language.
        cards.push_back({ReadText(value[i], "title", "", context), ReadText(value[i], "text", "", context),
                         ReadText(value[i], "picture", "", context),
                         ReadText(value[i], "topic", "", context)});
    }
    return cards;
}

}  // namespace

const AdPlacementSettings* LocalAdsSettings::FindPlacement(std::string_view name) const {
    for (const AdPlacementSettings& placement : placements) {
        // Points into the placements vector, so the result holds only until that vector is changed
        // or the settings are replaced.
        if (placement.name == name) return &placement;
    }
    return nullptr;
}

LocalAdsSettings LocalAdsSettings::Read(const nlohmann::json& document, ReadContext& context) {
    ExpectType(document, Json::value_t::object, "an object (the advertising settings)", context);
    LocalAdsSettings settings;
    settings.initializationSeconds =
        ReadSeconds(document, "initializationSeconds", settings.initializationSeconds, context);
    if (const auto placements = document.find("placements"); placements != document.end()) {
        settings.placements = ReadPlacements(*placements, context);
    }
    settings.backgroundColor = ReadColor(document, "backgroundColor", settings.backgroundColor, context);
    settings.textColor = ReadColor(document, "textColor", settings.textColor, context);
    settings.countdownLabel = ReadText(document, "countdownLabel", settings.countdownLabel, context);
    settings.skipLabel = ReadText(document, "skipLabel", settings.skipLabel, context);
    // A sprite path, but read as a text, so a button with lettering can have a picture for each
    // language.
    settings.skipButtonSprite = ReadText(document, "skipButtonSprite", settings.skipButtonSprite, context);
    if (const auto cards = document.find("cards"); cards != document.end()) {
        settings.cards = ReadCards(*cards, context);
    }
    return settings;
}

}  // namespace td
