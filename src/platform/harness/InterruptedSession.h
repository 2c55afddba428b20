#pragma once
// A session the game did not end (killed, crashed, the power lost): its recording has no end
// record. At the next start, before the new session's recording takes the name
// "session.tdreplay", the interrupted one is kept aside as "interrupted.tdreplay" in the same
// replays directory, so that it can be played back. One that cannot be played back here (damaged,
// made by another game version or with other content) is refused with the reason and kept as
// "interrupted.tdreplay.bad" for a bug report; a session that ended is left to be overwritten.
// After a session that ended, an interrupted one kept at an earlier start and not yet resumed or
// left (the game keeps the offer until the player answers it) is taken up again.

#include "platform/harness/ReplayPlayer.h"
#include "platform/harness/ReplaySession.h"

#include <filesystem>
#include <memory>
#include <string>

namespace td {

struct InterruptedSession {
    std::filesystem::path file;            // where it was kept
    std::unique_ptr<ReplayPlayer> player;  // loaded up to its last whole block
};

struct InterruptedCheck {
    std::unique_ptr<InterruptedSession> session;  // none: no interrupted session, or a refused one
    std::string refusal;                          // why one was refused, naming the file
    bool keptEarlier = false;  // the session was kept at an earlier start, and is still unanswered
};

inline constexpr const char* kSessionReplayName = "session.tdreplay";
inline constexpr const char* kInterruptedReplayName = "interrupted.tdreplay";

// Looks at the last session's recording in `replays` and keeps it aside when it was interrupted.
InterruptedCheck KeepInterruptedSession(const std::filesystem::path& replays, const GameFacts& game,
                                        uint64_t contentDigest);

}  // namespace td
