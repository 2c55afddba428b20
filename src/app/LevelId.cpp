/*
 * Converts between a level's world and number and the text names built from them. SceneName is the
 * one spelling that the scene, level data and map paths extend, and FromScene reads that spelling
 * back. LevelsOf runs FromScene over a list and drops the paths that give no level.
 */
#include "app/LevelId.h"

#include <fmt/format.h>

#include <charconv>

namespace game {
namespace {

// A whole number from 1 without a sign or leading zeros, the whole of `text`.
std::optional<std::int32_t> Number(std::string_view text) {
    if (text.empty() || text.front() == '0') return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign, so the value check is what refuses "-3"; an overflowing
    // number sets the error, and "3b" stops short of the end.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

}  // namespace

std::optional<LevelId> LevelId::FromScene(std::string_view pathOrName) {
    const size_t slash = pathOrName.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? pathOrName : pathOrName.substr(slash + 1);
    const size_t dash = name.find("-0");
    // The leading '0' also rules out a dash at position 0, so dash - 1 below cannot wrap. In
    // "02-03" the dash is at 2, giving "2" and "3".
    if (name.size() < 5 || name.front() != '0' || dash == std::string_view::npos) return std::nullopt;
    const std::optional<std::int32_t> world = Number(name.substr(1, dash - 1));
    const std::optional<std::int32_t> number = Number(name.substr(dash + 2));
    if (!world || !number) return std::nullopt;
    return LevelId{*world, *number};
}

std::string LevelId::SceneName() const {
    // The zeros are fixed prefixes, not padding: world 12, number 10 becomes "012-010".
    return fmt::format("0{}-0{}", world, number);
}

std::string LevelId::ScenePath() const {
    return fmt::format("Scenes/World{}/{}", world, SceneName());
}

std::string LevelId::LevelDataPath() const {
    return "LevelData/" + SceneName();
}

std::string LevelId::MapPath() const {
    return "Maps/" + SceneName();
}

std::vector<LevelId> LevelsOf(const std::vector<std::string>& scenePaths) {
    std::vector<LevelId> levels;
    for (const std::string& path : scenePaths) {
        if (const std::optional<LevelId> level = LevelId::FromScene(path)) levels.push_back(*level);
    }
    return levels;
}

}  // namespace game
