#pragma once
// The player's way through the worlds: which levels may be played and have been won, their best
// results, and the frontier (the level whose win unlocks the next). Worlds and levels count from 0
// here; the game mode counts them from 1. Saved to "gameProgresss.dat" in the persistent data
// directory.

#include "app/SaveFile.h"
#include "app/WorldProgress.h"

#include "platform/nrbf/Graph.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The level the current game mode plays, in the game mode's numbering (from 1).
struct PlayedLevel {
    std::int32_t currentWorld = 0;
    std::int32_t currentLevel = 0;
};

class GameProgess {
  public:
    static constexpr std::string_view kFileName = "gameProgresss.dat";
    using TimedLog = std::function<void(std::string_view)>;

    // Usable only after Init or a successful LoadFromFile.
    GameProgess() = default;

    // A new progress of `numWorlds` worlds (at least 1). Not completed: only the first level of the
    // first world is unlocked. Completed: everything is won and the frontier is the last level.
    void Init(std::int32_t numWorlds, bool completed = false);

    // After a won level: when the game mode played the frontier level, the frontier moves one level
    // on (to the next world's first level after a world's last) and that level is unlocked. Without
    // a game mode (none, or not a tower-defence one) it writes an error to the debug log and to
    // `timedLog` and changes nothing.
    void UnlockNextLevel(const std::optional<PlayedLevel>& gameMode, const TimedLog& timedLog = {});

    // Replaces the save file; false, with the error in the debug log, when it cannot be written.
    bool SaveToFile() const;
    // True when the save file was read and taken over; otherwise this progress is left as it was.
    bool LoadFromFile();
    // The same, telling what the file held (missing, rejected, unreadable) when it was not taken
    // over; the reason is in the debug log.
    SaveFile::Found Load();

    // The save file's bytes, and taking them over: false, with this progress unchanged and the
    // reason in `error`, when they are not a progress this game can play on.
    std::vector<std::uint8_t> Serialize() const;
    bool Deserialize(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

    td::nrbf::Graph ToGraph() const;
    static std::filesystem::path FilePath();

    bool operator==(const GameProgess&) const = default;

    std::vector<WorldProgress> worlds;
    std::int32_t currentWorldIndex = 0;

  private:
    bool HasFrontier() const;
};

}  // namespace game
