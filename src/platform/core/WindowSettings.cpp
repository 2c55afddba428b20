/*
 * Loads and saves the window's size and full-screen state as three keys of the shared settings
 * object. Loading lays the keys it finds over the caller's defaults, and the first bad value
 * brings a warning and the full set of defaults. Saving passes just these three keys to
 * UpdateSettingsObject, which merges them into what a readable file already holds.
 */
#include "platform/core/WindowSettings.h"

#include "platform/core/Debug.h"
#include "platform/core/SettingsFile.h"
#include "platform/core/XdgDirectories.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace td {
namespace {

constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;

void WarnDamaged(const std::filesystem::path& file, const std::string& what) {
    Debug::LogWarning(fmt::format("{}: {}; using the default window settings", file.string(), what));
}

// One side of the window: an integer from 64 to 16384.
bool ReadSide(const nlohmann::json& json, const char* name, int& side, std::string& problem) {
    const auto found = json.find(name);
    // An absent key is no error: `side` keeps the default it came with.
    if (found == json.end()) return true;
    // The type test comes first, so 800.0 or "800" fails before the range is compared. The range
    // test then keeps a value such as 5000000000 from being narrowed to int.
    if (!found->is_number_integer() || *found < kSmallestSide || *found > kLargestSide) {
        problem = fmt::format("\"{}\" must be a whole number of points from {} to {}", name, kSmallestSide,
                              kLargestSide);
        return false;
    }
    side = found->get<int>();
    return true;
}

}  // namespace

std::optional<std::filesystem::path> WindowSettingsFile() {
    const std::optional<std::filesystem::path> base = XdgConfigHome();
    if (!base) return std::nullopt;
    return *base / "turret-defense" / "settings.json";
}

WindowSettings LoadWindowSettings(const std::filesystem::path& file, const WindowSettings& defaults) {
    std::string problem;
    const std::optional<nlohmann::json> json = ReadSettingsObject(file, problem);
    // A missing file arrives as an empty object, so it passes here without a warning.
    if (!json) {
        WarnDamaged(file, problem);
        return defaults;
    }
    WindowSettings settings = defaults;
    // One bad side discards both: width 800 with height 10 returns the defaults, not 800 by the
    // default height.
    if (!ReadSide(*json, "width", settings.width, problem) ||
        !ReadSide(*json, "height", settings.height, problem)) {
        WarnDamaged(file, problem);
        return defaults;
    }
    if (const auto fullscreen = json->find("fullscreen"); fullscreen != json->end()) {
        if (!fullscreen->is_boolean()) {
            WarnDamaged(file, "\"fullscreen\" must be true or false");
            return defaults;
        }
        settings.fullscreen = fullscreen->get<bool>();
    }
    return settings;
}

bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings) {
    const nlohmann::json json = {
        {"width", settings.width}, {"height", settings.height}, {"fullscreen", settings.fullscreen}};
    std::string problem;
    if (UpdateSettingsObject(file, json, problem)) return true;
    Debug::LogWarning(fmt::format("Cannot write the window settings {}: {}", file.string(), problem));
    return false;
}

}  // namespace td
