#pragma once
// The per-user base folders of the XDG base directory rules: $XDG_DATA_HOME (else
// ~/.local/share) and $XDG_CONFIG_HOME (else ~/.config). A relative value of the variable is
// ignored, as the rules say; without the variable and without HOME there is no folder.

#include <filesystem>
#include <optional>

namespace td {

std::optional<std::filesystem::path> XdgDataHome();
std::optional<std::filesystem::path> XdgConfigHome();

}  // namespace td
