#pragma once
// Starting a recorded or a replayed session: the header a recording begins with (taken from the
// settings of this run and the save files as they are), and the checks and the private data
// directory a replay needs before its first scene loads.

#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/harness/LevelReplays.h"
#include "platform/harness/ReplayFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace td {

class Engine;
class ReplayPlayer;
class ReplayRecorder;
struct InterruptedCheck;

// What the game tells the harness about itself.
struct GameFacts {
    std::string version;                 // the game version a replay must match
    std::vector<std::string> saveFiles;  // the save files in the data directory a session starts from
};

struct SessionSettings {
    uint64_t seed = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    LocalAdsBehaviour ads = LocalAdsBehaviour::Finish;
    std::string startScene;  // as resolved, a path
};

// A seed for a recorded session: the one given (0 is a seed like any other), or a fresh one when
// none is given (the replay must know it).
uint64_t SessionSeed(std::optional<uint64_t> given);

// The header of a recording made now: the application's language and flags as set, the wall
// clock, and each of the game's save files that exists in the data directory.
ReplayHeader RecordingHeader(const GameFacts& game, uint64_t contentDigest, const SessionSettings& settings);

struct RecordingPlan {
    std::filesystem::path file;     // empty: "session.tdreplay" in the data directory's "replays"
    bool keepLevelReplays = false;  // also keep the levels' replays there (the window does)
    LevelReplays::IsLevel isLevel;
    // The game's own recording: the last session's, looked at (InterruptedSession.h) before this
    // one takes its name; what was found goes here when given.
    InterruptedCheck* interrupted = nullptr;
    bool lookAtLast = true;  // false: the last session was looked at already in this run
};

// Opens the recording and hooks it into the engine, before the first scene loads. A file asked
// for that cannot be written is an error (false, the reason in `error`); when the automatic one
// cannot be, the session goes unrecorded with a warning.
bool StartRecording(ReplayRecorder& recorder, Engine& engine, const GameFacts& game, uint64_t contentDigest,
                    const SessionSettings& settings, const RecordingPlan& plan, std::string& error);

// A fresh directory under the system's temporary directory, removed with everything in it at the end.
class PrivateDirectory {
  public:
    PrivateDirectory() = default;
    ~PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    bool Create(std::string& error);
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Whether a replay read from `file` was made by this game version with this content; false with a
// message for the player.
bool CheckReplayOrigin(const ReplayHeader& header, const std::filesystem::path& file, const GameFacts& game,
                       uint64_t contentDigest, std::string& error);

// Loads `file` into `player` and refuses it when it was made by another game version or with other
// content; then writes its starting saves into `saves`. False with a message for the player.
bool OpenReplay(ReplayPlayer& player, const std::filesystem::path& file, ReplayEnding ending,
                const GameFacts& game, uint64_t contentDigest, PrivateDirectory& saves, std::string& error);

}  // namespace td
