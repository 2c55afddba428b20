#pragma once
// Records a session as a replay (docs/replay-format.md): the header, then for every frame the
// input the engine saw before it ran (the input state where it changed, clicks, pause and resume,
// quit, the screen size, the wall clock), its real frame time, the scene loads and advertising
// results the frame saw, and every second of real time a digest of the state. While recording,
// the wall clock stands still within a frame, so that a replay can give the game the same times.
//
// Recording allocates nothing per frame: records go into a buffer reserved once and each frame's
// go out as one block at its end, so that a kill loses no frame that ran; once a second the file is
// made to last. Only the end's state digest builds the dump.

#include "platform/harness/FileSyncer.h"
#include "platform/harness/LevelReplays.h"
#include "platform/harness/ReplayFile.h"
#include "platform/input/Input.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace td {

class Engine;
class ScriptedInput;

class ReplayRecorder {
  public:
    // A session's file grows to this size at most; then recording stops with a warning.
    static constexpr size_t kMaxSessionBytes = 32u << 20;

    ReplayRecorder();
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Creates the file and writes the header; false with the reason in `error`.
    // `ownFile`: the game's own replay (in the data directory), never written through a link.
    bool Open(const std::filesystem::path& file, const ReplayHeader& header, std::string& error,
              bool ownFile = false);
    // Before the first scene loads: hears pauses, scene loads and advertising results, and holds
    // the wall clock at the header's.
    void Attach(Engine& engine);
    void Listen(ScriptedInput& script);
    // Also keep replays of the levels played (the window does).
    void KeepLevelReplays(std::unique_ptr<LevelReplays> levels) { levels_ = std::move(levels); }
    // Where the session stands, in the game's words ("" when there is nothing to resume): asked
    // once a second, and recorded when it changed, so that an interrupted session says where it
    // stopped without being played.
    using PlaceOf = std::function<std::string()>;
    void TellPlaces(PlaceOf place) { placeOf_ = std::move(place); }

    // Goes on with an interrupted session that has just been played back into `engine`: the file
    // becomes `session` (the interrupted one's whole blocks) and the frames to come follow it, as
    // if the session had never stopped. The player's settings (`yours`) replace the session's at
    // the first frame to come, recorded there so that a replay takes them at the same frame. False
    // with the reason in `error`; nothing is recorded then.
    bool Continue(const std::filesystem::path& file, std::span<const uint8_t> session, const Replay& played,
                  const ReplaySettings& yours, Engine& engine, std::string& error);

    // Right before Engine::Frame: the input the frame sees, and its real time.
    void BeforeFrame(double realDelta);
    // Right after it: the state digest when a second of real time has passed.
    void AfterFrame();
    // At the end of the run, before the quit path: the end record with the digest of the end state.
    void Finish();

    bool recording() const { return file_ != nullptr; }
    // Why a write of the file failed and recording stopped, or empty while every write went out.
    const std::string& writeError() const { return writeError_; }
    const std::filesystem::path& path() const { return path_; }
    // Bytes written so far, the buffered ones included.
    size_t size() const { return written_ + buffer_.size(); }

  private:
    void OpenFrame();
    void Sync();
    void Flush();
    void Persist();
    void CloseFile();
    bool WriteOut(std::initializer_list<std::span<const uint8_t>> parts);
    void Stop();
    void KeepCopy(const std::filesystem::path& copy, bool withEnd);
    bool OpenFile(const std::filesystem::path& file, std::string& error, bool ownFile);
    void NotePlace();
    bool InFrame() const { return recording() && frameRunning_; }

    Engine* engine_ = nullptr;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::vector<uint8_t> buffer_;
    ReplayWriter writer_{buffer_};
    size_t written_ = 0;
    Input seen_;                 // the input as last recorded
    bool frameOpen_ = false;     // records for the coming frame have begun
    bool synced_ = false;        // its input has been compared once
    bool frameRunning_ = false;  // between Frame and AfterFrame
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int64_t wallClock_ = 0;
    bool quitWritten_ = false;
    std::string writeError_;
    uint64_t frames_ = 0;
    int64_t digestSecond_ = 0;
    std::unique_ptr<LevelReplays> levels_;
    std::optional<std::filesystem::path> pendingCopy_;
    PlaceOf placeOf_;
    std::string place_;                          // the place as last recorded
    std::optional<ReplaySettings> settingsDue_;  // recorded at the next frame
    bool takeSettings_ = false;                  // and taken there (the player's, after a resume)
    bool syncWarned_ = false;
    FileSyncer syncer_;  // syncs the file beside the frames
};

}  // namespace td
