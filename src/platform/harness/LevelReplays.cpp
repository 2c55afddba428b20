/*
 * Picks the file name for a level's replay when that level is left and deletes old replays,
 * writing none itself: `level_` remembers the level in play between calls, so SceneChanged or
 * SessionEnds, whichever comes first, hands out its path once.
 */
#include "platform/harness/LevelReplays.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace td {

std::filesystem::path LevelReplays::FileFor(std::string_view scenePath) const {
    const size_t slash = scenePath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? scenePath : scenePath.substr(slash + 1);
    // Cut to whole seconds, since %S would otherwise print the clock's fraction too.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return directory_ / fmt::format("level-{:%Y%m%d-%H%M%S}-{}.tdreplay", now, name);
}

std::optional<std::filesystem::path> LevelReplays::SceneChanged(std::string_view nextPath) {
    std::optional<std::filesystem::path> left;
    // Named before `level_` is overwritten; loading the same level again counts as leaving it.
    if (!level_.empty()) left = FileFor(level_);
    level_ = isLevel_(nextPath) ? std::string(nextPath) : std::string();
    return left;
}

std::optional<std::filesystem::path> LevelReplays::SessionEnds() {
    if (level_.empty()) return std::nullopt;
    const std::filesystem::path file = FileFor(level_);
    level_.clear();
    return file;
}

void LevelReplays::Prune() const {
    std::error_code error;
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
        const std::string name = entry.path().filename().string();
        // Only the game's own files: a link or a directory of that name is left alone.
        if (name.starts_with("level-") && name.ends_with(".tdreplay") && !entry.is_symlink(error) &&
            entry.is_regular_file(error))
            kept.push_back(entry.path());
    }
    // The names begin with the time, so the newest sort last.
    std::sort(kept.begin(), kept.end());
    const size_t keep = static_cast<size_t>(std::max(keep_, 0));
    // Written as a sum because `kept.size() - keep` would wrap when fewer files exist. With 5
    // files and 2 to keep, 0, 1 and 2 go.
    for (size_t i = 0; i + keep < kept.size(); ++i) std::filesystem::remove(kept[i], error);
}

}  // namespace td
