#pragma once
// The settings file as one JSON object shared by its owners (the window's size, the player's
// choices): each reads the keys it owns and writes them back without touching the others.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace td {

// The file's object; an empty object when the file does not exist; nothing, with `problem` set,
// when it cannot be read or is not a JSON object.
std::optional<nlohmann::json> ReadSettingsObject(const std::filesystem::path& file, std::string& problem);

// Sets `keys` (an object) in the file's object and writes it through a temporary file, so a crash
// never leaves half a file. A damaged file is replaced by `keys` alone. False, with `problem`, on
// a failed write.
bool UpdateSettingsObject(const std::filesystem::path& file, const nlohmann::json& keys,
                          std::string& problem);

}  // namespace td
