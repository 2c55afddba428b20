#include "platform/harness/InterruptedSession.h"

#include "platform/core/Debug.h"

#include <fmt/format.h>

#include <system_error>

namespace td {

namespace {

// Moves `from` over `to`; false with the reason.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    std::error_code code;
    std::filesystem::rename(from, to, code);
    if (!code) return true;
    error = fmt::format("cannot move {} to {}: {}", from.string(), to.string(), code.message());
    return false;
}

// The kind of file under a name: none, the game's own (a regular file), or something else (a link,
// a special file), which is never followed.
enum class Found { None, Regular, Other };

Found Look(const std::filesystem::path& file) {
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, code);
    if (code || status.type() == std::filesystem::file_type::not_found) return Found::None;
    return status.type() == std::filesystem::file_type::regular ? Found::Regular : Found::Other;
}

// A power loss can leave the last block of the file damaged; the session resumes without it.
void NoteDroppedTail(const InterruptedSession& session) {
    const Replay& replay = session.player->replay();
    if (!replay.droppedTail) return;
    Debug::LogWarning(
        fmt::format("{}: its last block did not reach the disk whole ({}); the bytes from "
                    "byte {} on are dropped and the level resumes from the {} whole frames "
                    "before them",
                    session.file.string(), replay.droppedTail->message, replay.droppedTail->offset,
                    replay.frames.size()));
}

// Takes the interrupted session in `file` up as the one to resume, kept as `kept`; one that cannot
// be played back here is refused and set aside as "interrupted.tdreplay.bad".
void TakeUp(std::unique_ptr<ReplayPlayer> player, bool read, std::string error,
            const std::filesystem::path& file, const std::filesystem::path& kept, const GameFacts& game,
            uint64_t contentDigest, InterruptedCheck& check) {
    if (read && player->replay().ended) {
        read = false;
        error = file.string() + ": the session ended; there is nothing to resume";
    }
    if (read && CheckReplayOrigin(player->header(), file, game, contentDigest, error)) {
        if (file != kept && !MoveOver(file, kept, check.refusal)) return;
        check.session = std::make_unique<InterruptedSession>(
            InterruptedSession{.file = kept, .player = std::move(player)});
        NoteDroppedTail(*check.session);
        return;
    }
    check.refusal = error;
    std::filesystem::path bad = kept;
    bad += ".bad";
    std::string moveError;
    if (!MoveOver(file, bad, moveError)) check.refusal += "; " + moveError;
}

}  // namespace

InterruptedCheck KeepInterruptedSession(const std::filesystem::path& replays, const GameFacts& game,
                                        uint64_t contentDigest) {
    InterruptedCheck check;
    const std::filesystem::path last = replays / kSessionReplayName;
    const std::filesystem::path kept = replays / kInterruptedReplayName;
    const Found lastFound = Look(last);
    // Only the game's own file: a link or a special file of that name is not followed.
    if (lastFound == Found::Other) {
        check.refusal =
            fmt::format("{}: not a regular file; the last session is not looked at", last.string());
        return check;
    }
    if (lastFound == Found::Regular) {
        auto player = std::make_unique<ReplayPlayer>();
        std::string error;
        const bool read = player->Load(last, error, ReplayEnding::Resumable);
        if (!read || !player->replay().ended) {
            TakeUp(std::move(player), read, error, last, kept, game, contentDigest, check);
            return check;
        }
    }
    // The last session ended as it should: one kept from before, still unanswered, stands.
    const Found keptFound = Look(kept);
    if (keptFound == Found::None) return check;
    if (keptFound == Found::Other) {
        check.refusal = fmt::format("{}: not a regular file; it is not looked at", kept.string());
        return check;
    }
    auto player = std::make_unique<ReplayPlayer>();
    std::string error;
    const bool read = player->Load(kept, error, ReplayEnding::Resumable);
    TakeUp(std::move(player), read, error, kept, kept, game, contentDigest, check);
    check.keptEarlier = check.session != nullptr;
    return check;
}

}  // namespace td
