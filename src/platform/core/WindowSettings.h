#pragma once
// The window's size and full-screen state, remembered between runs in
// $XDG_CONFIG_HOME/turret-defense/settings.json (else ~/.config/turret-defense/settings.json).
// Only the window lives there; the save files stay in the data directory.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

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

// Writes `bytes` over `file` whole or not at all, without following a link in its place; returns
// what failed, or an empty text (the save files' writer, nrbf::WriteFileAtomically).
using WholeFileWriter = std::string (*)(const std::filesystem::path& file,
                                        std::span<const std::uint8_t> bytes);

// Writes the file (creating its folder) with `write`, so that a crash never leaves half a file
// and a link planted at the file or its temporary is never written through. False, with a
// warning, when it cannot be written.
bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings,
                        WholeFileWriter write);

}  // namespace td
