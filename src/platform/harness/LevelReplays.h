#pragma once
// The replays a windowed game keeps of its levels, so that a player can attach one to a bug report
// after the fact. When a level is left (or the session ends in one), the session so far is kept as
// "level-<UTC time>-<scene>.tdreplay" in the replays directory; only the newest `keep` of these
// stay. Each holds the session from the game's start up to the end of that level: a replay
// starts where the session started, or it would not play back exactly.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace td {

class LevelReplays {
  public:
    using IsLevel = std::function<bool(std::string_view scenePath)>;
    LevelReplays(std::filesystem::path directory, IsLevel isLevel, int keep = 2)
        : directory_(std::move(directory)), isLevel_(std::move(isLevel)), keep_(keep) {}

    // The active scene changed: the file to keep for the level just left, if one was.
    std::optional<std::filesystem::path> SceneChanged(std::string_view nextPath);
    // The session ends: the file to keep for the level in play, if one is.
    std::optional<std::filesystem::path> SessionEnds();
    // Removes the oldest level replays beyond the newest `keep`.
    void Prune() const;
    const std::filesystem::path& directory() const { return directory_; }

  private:
    std::filesystem::path FileFor(std::string_view scenePath) const;

    std::filesystem::path directory_;
    IsLevel isLevel_;
    int keep_;
    std::string level_;  // the level scene in play, or empty
};

}  // namespace td
