#include "platform/harness/InterruptedSession.h"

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

}  // namespace

InterruptedCheck KeepInterruptedSession(const std::filesystem::path& replays, const GameFacts& game,
                                        uint64_t contentDigest) {
    InterruptedCheck check;
    const std::filesystem::path last = replays / kSessionReplayName;
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::symlink_status(last, code);
    if (code || status.type() == std::filesystem::file_type::not_found) return check;
    // Only the game's own file: a link or a special file of that name is not followed.
    if (status.type() != std::filesystem::file_type::regular) {
        check.refusal =
            fmt::format("{}: not a regular file; the last session is not looked at", last.string());
        return check;
    }
    auto player = std::make_unique<ReplayPlayer>();
    std::string error;
    const bool read = player->Load(last, error, ReplayEnding::Optional);
    if (read && player->replay().ended) return check;  // the session ended as it should
    const std::filesystem::path kept = replays / kInterruptedReplayName;
    if (read && CheckReplayOrigin(player->header(), last, game, contentDigest, error)) {
        if (!MoveOver(last, kept, check.refusal)) return check;
        check.session = std::make_unique<InterruptedSession>(
            InterruptedSession{.file = kept, .player = std::move(player)});
        return check;
    }
    check.refusal = error;
    std::filesystem::path bad = kept;
    bad += ".bad";
    std::string moveError;
    if (!MoveOver(last, bad, moveError)) check.refusal += "; " + moveError;
    return check;
}

}  // namespace td
