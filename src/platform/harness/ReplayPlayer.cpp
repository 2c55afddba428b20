/*
 * Drives an engine through a loaded replay and reports where the two part. Load comes first, then
 * Attach, which hooks the player into scene loading and advertising; after that each frame runs
 * between BeforeFrame and AfterFrame, and Finish compares the end state. next_ is the frame being
 * played, and loadsDue_ and adsExpected_ track which recorded outcomes of that frame are still to
 * come. The hooks keep `this`, so the player must stay in place for as long as the engine may call
 * them.
 */
#include "platform/harness/ReplayPlayer.h"

#include "platform/harness/RecordedSettings.h"

#include "platform/ads/AdvertisingService.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/harness/ReplayInputState.h"
#include "platform/harness/ScriptedInput.h"
#include "platform/harness/StateDigest.h"

#include <fmt/format.h>

#include <fstream>

namespace td {
namespace {

std::string_view ResultName(uint64_t result) {
    return ShowResultName(static_cast<ShowResult>(result));
}

}  // namespace

bool ReplayPlayer::Load(const std::filesystem::path& file, std::string& error, ReplayEnding ending) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file, ReplayLimits::kFileBytes);
    if (!bytes) {
        error = fmt::format("{}: cannot read the replay (or it is larger than {} bytes)", file.string(),
                            ReplayLimits::kFileBytes);
        return false;
    }
    ReplayReadResult read = ReadReplay(*bytes, ending);
    if (!read) {
        error = fmt::format("{}: not a readable replay: {}", file.string(), read.error.message);
        return false;
    }
    // Reached only after the whole file was read, so a failed load leaves the earlier replay_ as
    // it was.
    replay_ = std::move(*read.replay);
    return true;
}

bool ReplayPlayer::WriteSaves(const std::filesystem::path& directory, std::string& error) const {
    for (const ReplaySaveFile& save : replay_.header.saves) {
        const std::filesystem::path file = directory / save.name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(save.bytes.data()),
                  static_cast<std::streamsize>(save.bytes.size()));
        // A stream that failed to open also tests false here. Files written before the failing one
        // stay on disk.
        if (!out) {
            error = fmt::format("{}: cannot write the replay's save file", file.string());
            return false;
        }
    }
    return true;
}

void ReplayPlayer::Attach(Engine& engine) {
    engine_ = &engine;
    engine.time().wallClockSeconds = replay_.header.startWallClock;
    // Loads finish when the recording says so, not when the disk is done: `due` holds while the
    // frame has recorded finishes left, and each finished load takes one off. What remains is a
    // divergence in AfterFrame.
    engine.scenes().SetLoadTiming(
        {.due = [this] { return loadsDue_ > 0; }, .finished = [this] { --loadsDue_; }});
    // Matches results in order against the frame's seen events. With those at 12
    // (SceneLoadFinished) and 13 (AdResult), adsExpected_ starts at 12, skips to 13 and, on a
    // match, moves to 14. Only the first mismatch is kept, for AfterFrame to report with its frame
    // number.
    engine.ads().AddResultListener([this](ShowResult result) {
        if (!adMismatch_.empty() || next_ >= replay_.frames.size()) return;
        const ReplayFrame& frame = replay_.frames[next_];
        const uint32_t end = frame.firstEvent + frame.beforeCount + frame.seenCount;
        while (adsExpected_ < end && replay_.events[adsExpected_].kind != ReplayRecord::AdResult)
            ++adsExpected_;
        if (adsExpected_ >= end) {
            adMismatch_ = fmt::format("the advertising service reported {} where the recording saw no result",
                                      ShowResultName(result));
        } else if (replay_.events[adsExpected_].value != static_cast<uint64_t>(result)) {
            adMismatch_ = fmt::format("the advertising service reported {} where the recording saw {}",
                                      ShowResultName(result), ResultName(replay_.events[adsExpected_].value));
        } else {
            ++adsExpected_;
        }
    });
}

void ReplayPlayer::ApplyBefore(const ReplayEvent& event) {
    Engine& engine = *engine_;
    switch (event.kind) {
        case ReplayRecord::Input:
            ApplyInputDifference(engine.input(), replay_.inputs[event.index]);
            return;
        case ReplayRecord::Click: {
            const ReplayClick& click = replay_.clicks[event.index];
            ScriptedInput::ClickButton(engine, click.path, click.line);
            return;
        }
        case ReplayRecord::AppPause:
            engine.world().BroadcastApplicationPause(event.value != 0);
            return;
        case ReplayRecord::Quit:
            Application::Quit();
            return;
        case ReplayRecord::Screen:
            // 1280 by 720 is stored as 1280 << 32 | 720: the shift gives the width, the mask the
            // height.
            engine.SetScreenSize(static_cast<int>(event.value >> 32),
                                 static_cast<int>(event.value & 0xFFFFFFFFu));
            return;
        case ReplayRecord::WallClock:
            engine.time().wallClockSeconds = static_cast<int64_t>(event.value);
            return;
        case ReplayRecord::Settings:
            TakeRecordedSettings(replay_.settings[event.index]);
            return;
        default:
            return;
    }
}

// Needs a frame left to play: next_ is not checked. A frame's events lie in one run, so with
// firstEvent 10, beforeCount 3 and seenCount 2, events 10 to 12 are applied now and 13 to 14 are
// what the frame is expected to do.
void ReplayPlayer::BeforeFrame() {
    const ReplayFrame& frame = replay_.frames[next_];
    for (uint32_t i = 0; i < frame.beforeCount; ++i) ApplyBefore(replay_.events[frame.firstEvent + i]);
    loadsDue_ = 0;
    for (uint32_t i = 0; i < frame.seenCount; ++i) {
        if (replay_.events[frame.firstEvent + frame.beforeCount + i].kind == ReplayRecord::SceneLoadFinished)
            ++loadsDue_;
    }
    adsExpected_ = frame.firstEvent + frame.beforeCount;
    adMismatch_.clear();
}

void ReplayPlayer::AfterFrame() {
    const ReplayFrame& frame = replay_.frames[next_];
    const auto frameNumber = static_cast<int64_t>(next_ + 1);
    // Moves on before the checks, so that an early return still leaves the player at the next
    // frame. Reported frame numbers count from 1.
    ++next_;
    if (!adMismatch_.empty()) return Diverge(frameNumber, adMismatch_);
    if (loadsDue_ > 0)
        return Diverge(frameNumber, "a scene load finished in the recording and not in the replay");
    const uint32_t end = frame.firstEvent + frame.beforeCount + frame.seenCount;
    for (uint32_t i = frame.firstEvent + frame.beforeCount; i < end; ++i) {
        const ReplayEvent& event = replay_.events[i];
        // adsExpected_ stands just past the last matched result, so a recorded one at or after it
        // never came in the replay.
        if (event.kind == ReplayRecord::AdResult && i >= adsExpected_) {
            return Diverge(frameNumber,
                           fmt::format("the recording saw the advertising result {}; the replay none",
                                       ResultName(event.value)));
        }
        if (event.kind != ReplayRecord::StateDigest) continue;
        // Only frames with a recorded digest are compared, so the cause of a difference may lie in
        // an earlier frame.
        if (const uint64_t digest = FrameDigest(*engine_); digest != event.value) {
            return Diverge(frameNumber,
                           fmt::format("the state differs from the recorded one (digest {:016x}, "
                                       "recorded {:016x})",
                                       digest, event.value));
        }
    }
}

void ReplayPlayer::Finish() {
    // An earlier divergence is kept, and the end digest means something only once all frames were
    // played and the end record was read. next_ then equals the number of the last frame.
    if (diverged() || next_ < replay_.frames.size() || !replay_.ended) return;
    if (const uint64_t digest = StateDigest(*engine_); digest != replay_.endDigest) {
        Diverge(static_cast<int64_t>(next_),
                fmt::format("the end state differs from the recorded one (digest "
                            "{:016x}, recorded {:016x})",
                            digest, replay_.endDigest));
    }
}

void ReplayPlayer::Diverge(int64_t frame, const std::string& what) {
    // A later call replaces the earlier report, so a caller that wants the first divergence must
    // stop playing there.
    divergedAt_ = frame;
    divergence_ = fmt::format("replay diverged at frame {}\n  {}", frame, what);
}

}  // namespace td
