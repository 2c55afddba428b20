#pragma once
// What the player chooses on the settings screen: the two volume sliders, the language, the text
// size, reduced motion and full screen. Remembered in the settings file beside the window's size
// ($XDG_CONFIG_HOME/turret-defense/settings.json, see WindowSettings.h), under keys of their own.

#include <filesystem>
#include <optional>
#include <string>

namespace td {

struct PlayerSettings {
    static constexpr int kTextSizes[] = {100, 125, 150};
    static constexpr const char* kLanguages[] = {"device", "en", "es"};

    int musicVolume = 100;  // percent, 0 to 100: a stage of the mixer of its own, after the toggles
    int effectsVolume = 100;
    std::string language = "device";  // "device", "en" or "es"
    int textSize = 100;               // percent: 100, 125 or 150
    bool reducedMotion = false;       // cuts instead of the iris and the fade, no screen flashes
    bool fullscreen = false;          // the window; F11 changes it too

    bool operator==(const PlayerSettings&) const = default;

    static bool IsLanguage(std::string_view code);
    static bool IsTextSize(int percent);
};

// Reads the player's keys of the settings file over `defaults`. A missing file gives the defaults
// silently; an unreadable or damaged file gives one warning naming it and the defaults; a key of
// the wrong kind or out of range gives a warning naming it, and its default.
PlayerSettings LoadPlayerSettings(const std::filesystem::path& file, const PlayerSettings& defaults = {});

// Writes the player's keys into the settings file, keeping the keys it does not own (the window's
// size). False, with a warning, when it cannot be written.
bool SavePlayerSettings(const std::filesystem::path& file, const PlayerSettings& settings);

}  // namespace td
