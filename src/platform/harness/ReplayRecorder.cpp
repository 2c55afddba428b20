#include "platform/harness/ReplayRecorder.h"

#include "platform/ads/AdvertisingService.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/RegularFile.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/harness/RecordedSettings.h"
#include "platform/harness/ReplayInputState.h"
#include "platform/harness/ScriptedInput.h"
#include "platform/harness/StateDigest.h"
#include "platform/nrbf/GraphFile.h"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <cerrno>
#include <cstring>

#include <chrono>
#include <cmath>
#include <fstream>
#include <system_error>

namespace td {
namespace {

constexpr size_t kBufferBytes = 64u << 10;

int64_t WallClockNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ReplayRecorder::ReplayRecorder() {
    buffer_.reserve(kBufferBytes);
}

ReplayRecorder::~ReplayRecorder() {
    CloseFile();
}

// A sync of the file still running is waited for: its descriptor must not be let go under it.
void ReplayRecorder::CloseFile() {
    if (!file_) return;
    syncer_.Follow(-1);
    std::fclose(file_);
    file_ = nullptr;
}

bool ReplayRecorder::OpenFile(const std::filesystem::path& file, std::string& error, bool ownFile) {
    // A recorder opened again starts a session afresh.
    CloseFile();
    buffer_.clear();
    written_ = 0;
    writeError_.clear();
    syncWarned_ = false;
    seen_ = Input();
    frameOpen_ = synced_ = frameRunning_ = quitWritten_ = false;
    frames_ = 0;
    digestSecond_ = 0;
    pendingCopy_.reset();
    place_.clear();
    settingsDue_.reset();
    std::error_code ignored;
    if (file.has_parent_path() && !ownFile) std::filesystem::create_directories(file.parent_path(), ignored);
    std::string problem;
    const int fd = OpenOutputFile(file, problem, true, !ownFile);
    file_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!file_) {
        if (fd >= 0) ::close(fd);
        error = fmt::format("{}: cannot create the replay file ({})", file.string(), problem);
        return false;
    }
    path_ = file;
    syncer_.Follow(::fileno(file_));
    return true;
}

bool ReplayRecorder::Open(const std::filesystem::path& file, const ReplayHeader& header, std::string& error,
                          bool ownFile) {
    if (!OpenFile(file, error, ownFile)) return false;
    screenWidth_ = header.screenWidth;
    screenHeight_ = header.screenHeight;
    wallClock_ = header.startWallClock;
    std::vector<uint8_t> start;
    ReplayWriter(start).Header(header);
    if (!WriteOut({start})) {
        error = writeError_;
        return false;
    }
    written_ += start.size();
    // What the session begins with, in its first frame: the settings change play (the labels' text
    // and size, the mixer), so a replay begins with them too.
    settingsDue_ = RecordOfSettings(Application::Settings(), Application::SystemLanguage());
    takeSettings_ = false;
    return true;
}

bool ReplayRecorder::Continue(const std::filesystem::path& file, std::span<const uint8_t> session,
                              const Replay& played, const ReplaySettings& yours, Engine& engine,
                              std::string& error) {
    if (!OpenFile(file, error, true)) return false;
    if (!WriteOut({session})) {
        error = writeError_;
        return false;
    }
    written_ = session.size();
    // The recorder's view of the session as the played frames left it.
    frames_ = played.frames.size();
    place_ = played.places.empty() ? std::string() : played.places.back();
    screenWidth_ = engine.screenWidth();
    screenHeight_ = engine.screenHeight();
    wallClock_ = engine.time().wallClockSeconds.value_or(wallClock_);
    seen_ = engine.input();
    digestSecond_ = static_cast<int64_t>(std::floor(engine.time().realtime));
    Attach(engine);
    if (levels_) levels_->SceneChanged(engine.scenes().activeScene().path);
    settingsDue_ = yours;
    takeSettings_ = true;
    return true;
}

void ReplayRecorder::Attach(Engine& engine) {
    engine_ = &engine;
    engine.time().wallClockSeconds = wallClock_;
    engine.world().SetApplicationPauseListener([this](bool paused) {
        if (!recording() || frameRunning_) return;
        OpenFrame();
        Sync();
        writer_.AppPause(paused);
    });
    engine.scenes().SetLoadTiming({.due = nullptr, .finished = [this] {
                                       if (InFrame()) writer_.SceneLoadFinished();
                                   }});
    engine.scenes().activeSceneChanged().Add([this](const Scene&, const Scene& next) {
        if (!recording() || !levels_) return;
        if (auto left = levels_->SceneChanged(next.path)) pendingCopy_ = std::move(left);
    });
    engine.ads().AddResultListener([this](ShowResult result) {
        if (InFrame()) writer_.AdResult(static_cast<uint8_t>(result));
    });
}

void ReplayRecorder::Listen(ScriptedInput& script) {
    script.SetClickListener([this](const std::string& path, int line) {
        if (!recording()) return;
        OpenFrame();
        Sync();
        writer_.Click(path, line);
    });
}

// Runs once per frame, from whichever comes first: a pause, a click or BeforeFrame. The engine's
// clock is then held at the value written, so frames within the same second share one WallClock
// record.
void ReplayRecorder::OpenFrame() {
    if (frameOpen_) return;
    frameOpen_ = true;
    synced_ = false;
    const int64_t now = WallClockNow();
    if (now != wallClock_) {
        wallClock_ = now;
        writer_.WallClock(now);
    }
    engine_->time().wallClockSeconds = wallClock_;
}

void ReplayRecorder::Sync() {
    Input expected = seen_;
    // The player's input goes through BeginFrame once before a frame's events, so the expected
    // state must do so once too. A second Sync in the same frame, say after a click, compares with
    // seen_ as it stands and writes only what changed since.
    if (!synced_) expected.BeginFrame();
    synced_ = true;
    const Input& actual = engine_->input();
    if (const ReplayInput difference = InputDifference(expected, actual); difference.parts != 0)
        writer_.Input(difference);
    seen_ = actual;
    if (engine_->screenWidth() != screenWidth_ || engine_->screenHeight() != screenHeight_) {
        screenWidth_ = engine_->screenWidth();
        screenHeight_ = engine_->screenHeight();
        writer_.Screen(screenWidth_, screenHeight_);
    }
}

void ReplayRecorder::BeforeFrame(double realDelta) {
    if (!recording()) return;
    OpenFrame();
    Sync();
    if (Application::QuitRequested() && !quitWritten_) {
        quitWritten_ = true;
        writer_.Quit();
    }
    if (settingsDue_) {
        writer_.Settings(*settingsDue_);
        if (takeSettings_) TakeRecordedSettings(*settingsDue_);
        settingsDue_.reset();
    }
    writer_.Frame(realDelta);
    ++frames_;
    frameRunning_ = true;
}

void ReplayRecorder::AfterFrame() {
    if (!recording()) return;
    frameRunning_ = false;
    frameOpen_ = false;
    const auto second = static_cast<int64_t>(std::floor(engine_->time().realtime));
    const bool secondPassed = second > digestSecond_;
    if (secondPassed) {
        digestSecond_ = second;
        NotePlace();
        writer_.StateDigest(FrameDigest(*engine_));
    }
    // Every frame reaches the file before the next one runs: a session killed at any moment keeps
    // every frame that ran to its end.
    Flush();
    if (secondPassed) Persist();
    if (pendingCopy_) {
        KeepCopy(*pendingCopy_, true);
        pendingCopy_.reset();
    }
    if (size() >= kMaxSessionBytes) {
        Debug::LogWarning(fmt::format("The replay {} has reached {} MB; recording stops here", path_.string(),
                                      kMaxSessionBytes >> 20));
        Finish();
    }
}

void ReplayRecorder::Finish() {
    if (!recording()) return;
    writer_.End(frames_, StateDigest(*engine_));
    // The file must be complete and closed before the last level's copy is made; it already holds
    // the end record, hence withEnd is false.
    Stop();
    if (levels_) {
        if (auto file = levels_->SessionEnds()) KeepCopy(*file, false);
    }
}

void ReplayRecorder::NotePlace() {
    if (!placeOf_) return;
    std::string place = placeOf_();
    if (place.size() > ReplayLimits::kPlaceBytes) place.resize(ReplayLimits::kPlaceBytes);
    if (place == place_) return;
    place_ = std::move(place);
    writer_.Place(place_);
}

// The records gathered since the last flush, the frame that has just run and what came before it,
// go out as one block: a session cut short (a kill, a crash, a reader while it is still recorded)
// is whole up to its last frame that ran to its end.
void ReplayRecorder::Flush() {
    if (buffer_.empty() || !file_) return;
    const std::array<uint8_t, 8> head = ReplayBlockHead(buffer_.size());
    const std::array<uint8_t, 4> tail = ReplayBlockTail(buffer_);
    if (WriteOut({head, buffer_, tail})) written_ += buffer_.size() + kReplayBlockOverhead;
    buffer_.clear();
}

// Once a second: the blocks written so far are made to last. On a disk, a power loss keeps them
// (the sync runs beside the frames, which do not wait for the disk); a file's tail written after
// the last sync may come back cut, zeroed or garbled, which a resume reads past.
void ReplayRecorder::Persist() {
    if (!file_) return;
    syncer_.Request();
    if (const std::string error = syncer_.TakeError(); !error.empty() && !syncWarned_) {
        syncWarned_ = true;
        Debug::LogWarning(
            fmt::format("The replay {} cannot be synced to the disk: {}; a power loss may cut "
                        "its last seconds",
                        path_.string(), error));
    }
#ifdef __EMSCRIPTEN__
    // The browser keeps the files in memory: the page copies them to its lasting storage (and again
    // when the page is hidden), so that a closed tab leaves its session there up to the last copy.
    // Not every frame: a copy writes the whole file to IndexedDB.
    EM_ASM({
        if (Module.persistFiles) Module.persistFiles();
    });
#endif
}

// Writes the parts in order and flushes; false, with recording stopped, when the file cannot take
// them.
bool ReplayRecorder::WriteOut(std::initializer_list<std::span<const uint8_t>> parts) {
    bool written = true;
    for (const std::span<const uint8_t> part : parts)
        written = written && std::fwrite(part.data(), 1, part.size(), file_) == part.size();
    written = written && std::fflush(file_) == 0;
    if (!written) {
        writeError_ = fmt::format("Cannot write the replay {}: {}; recording stops", path_.string(),
                                  std::strerror(errno));
        Debug::LogWarning(writeError_);
        CloseFile();
    }
    return written;
}

void ReplayRecorder::Stop() {
    Flush();
    Persist();
    CloseFile();
}

// A level's replay: the session so far, closed with an end record when the session goes on.
void ReplayRecorder::KeepCopy(const std::filesystem::path& copy, bool withEnd) {
    Flush();
    std::vector<uint8_t> bytes =
        ReadFileBytes(path_, ReplayLimits::kFileBytes).value_or(std::vector<uint8_t>{});
    if (withEnd) {
        std::vector<uint8_t> end;
        ReplayWriter(end).End(frames_, StateDigest(*engine_));
        AppendReplayBlock(bytes, end);
    }
    // As the save files are written: a temporary of its own renamed over the name, so that a link
    // planted under the name is replaced, never written through.
    if (const std::string error = nrbf::WriteFileAtomically(copy, bytes); !error.empty()) {
        Debug::LogWarning(fmt::format("Cannot keep the level replay {}: {}", copy.string(), error));
        return;
    }
    if (levels_) levels_->Prune();
}

}  // namespace td
