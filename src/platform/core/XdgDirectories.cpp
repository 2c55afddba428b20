/*
 * Works out the user's data and config folders from the environment afresh at each call, without
 * checking that they exist.
 */
#include "platform/core/XdgDirectories.h"

#include <cstdlib>
#include <string_view>

namespace td {
namespace {

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] == '\0') return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// With XDG_CONFIG_HOME unset and HOME=/home/u, ".config" gives /home/u/.config. `underHome` must
// stay relative: joining an absolute path would drop the home part.
std::optional<std::filesystem::path> BaseFolder(const char* variable, std::string_view underHome) {
    if (auto path = AbsoluteFromEnvironment(variable)) return path;
    if (auto home = AbsoluteFromEnvironment("HOME")) return *home / underHome;
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> XdgDataHome() {
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> XdgConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace td
