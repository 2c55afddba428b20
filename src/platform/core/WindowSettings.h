#pragma once
// The window's size and full-screen state, remembered between runs in
// $XDG_CONFIG_HOME/turret-defense/settings.json (else ~/.config/turret-defense/settings.json).
// Only the window lives there; the save files stay in the data directory.

#include <filesystem>
#include <optional>

namespace td {

struct WindowSettings {
    int width = 1280;  // in window points
    int height = 720;
    bool fullscreen = false;

    bool operator==(const WindowSettings&) const = default;
};

// The settings file, or nothing when neither XDG_CONFIG_HOME nor HOME says where it would be.
std::optional<std::filesystem::path> WindowSettingsFile();

// Reads the file over `defaults`. A missing file gives the defaults silently; an unreadable or
// damaged one (or a value out of range) gives a warning naming the file and the defaults for
// what could not be read.
WindowSettings LoadWindowSettings(const std::filesystem::path& file, const WindowSettings& defaults);

// Writes the file (creating its folder), through a temporary file so a crash never leaves half a
// file. False, with a warning, when it cannot be written.
bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings);

}  // namespace td
