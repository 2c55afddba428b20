/*
 * Loads and saves the player's choices as keys of a JSON settings file. Loading starts from a copy
 * of the defaults and lets each key that passes its check replace one value, so a bad key costs
 * only itself. Problems are logged as warnings and not passed on as errors.
 */
#include "platform/core/PlayerSettings.h"

#include "platform/core/Debug.h"
#include "platform/core/SettingsFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace td {
namespace {

void WarnKey(const std::filesystem::path& file, const char* key, const char* expected) {
    Debug::LogWarning(fmt::format("{}: \"{}\" must be {}; using its default", file.string(), key, expected));
}

// Leaves `value` alone when the key is absent or wrong; the caller has already put the default
// there. Only the wrong key is warned about.
void ReadPercent(const nlohmann::json& json, const std::filesystem::path& file, const char* key, int& value) {
    const auto found = json.find(key);
    if (found == json.end()) return;
    // The kind is tested before the range, so 50.0 is refused as a float, while 0 and 100 both
    // pass.
    if (!found->is_number_integer() || *found < 0 || *found > 100) {
        WarnKey(file, key, "a whole number from 0 to 100");
        return;
    }
    value = found->get<int>();
}

void ReadFlag(const nlohmann::json& json, const std::filesystem::path& file, const char* key, bool& value) {
    const auto found = json.find(key);
    if (found == json.end()) return;
    if (!found->is_boolean()) {
        WarnKey(file, key, "true or false");
        return;
    }
    value = found->get<bool>();
}

}  // namespace

// Compares the text, not the pointers, because `code` is a string_view. The match is exact: "EN"
// is not a language.
bool PlayerSettings::IsLanguage(std::string_view code) {
    return std::find(std::begin(kLanguages), std::end(kLanguages), code) != std::end(kLanguages);
}

bool PlayerSettings::IsTextSize(int percent) {
    return std::find(std::begin(kTextSizes), std::end(kTextSizes), percent) != std::end(kTextSizes);
}

PlayerSettings LoadPlayerSettings(const std::filesystem::path& file, const PlayerSettings& defaults) {
    std::string problem;
    const std::optional<nlohmann::json> json = ReadSettingsObject(file, problem);
    if (!json) {
        Debug::LogWarning(fmt::format("{}: {}; using the default settings", file.string(), problem));
        return defaults;
    }
    PlayerSettings settings = defaults;
    ReadPercent(*json, file, "musicVolume", settings.musicVolume);
    ReadPercent(*json, file, "effectsVolume", settings.effectsVolume);
    if (const auto language = json->find("language"); language != json->end()) {
        // The kind must be tested first: get<std::string>() throws on a value that is not a
        // string.
        if (language->is_string() && PlayerSettings::IsLanguage(language->get<std::string>())) {
            settings.language = language->get<std::string>();
        } else {
            WarnKey(file, "language", "\"device\", \"en\" or \"es\"");
        }
    }
    if (const auto size = json->find("textSize"); size != json->end()) {
        // Only the listed sizes pass, so 110 gives a warning and is not rounded to the nearest
        // one.
        if (size->is_number_integer() && PlayerSettings::IsTextSize(size->get<int>())) {
            settings.textSize = size->get<int>();
        } else {
            WarnKey(file, "textSize", "100, 125 or 150");
        }
    }
    ReadFlag(*json, file, "reducedMotion", settings.reducedMotion);
    ReadFlag(*json, file, "fullscreen", settings.fullscreen);
    return settings;
}

bool SavePlayerSettings(const std::filesystem::path& file, const PlayerSettings& settings) {
    // Writes all six keys, including those still at their defaults, so a later change of a default
    // does not reach a player who has saved.
    const nlohmann::json keys = {
        {"musicVolume", settings.musicVolume},     {"effectsVolume", settings.effectsVolume},
        {"language", settings.language},           {"textSize", settings.textSize},
        {"reducedMotion", settings.reducedMotion}, {"fullscreen", settings.fullscreen}};
    std::string problem;
    if (UpdateSettingsObject(file, keys, problem)) return true;
    Debug::LogWarning(fmt::format("Cannot write the settings {}: {}", file.string(), problem));
    return false;
}

}  // namespace td
