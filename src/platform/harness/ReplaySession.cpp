/*
 * Gets a session ready up to its first scene, along two separate paths. To record, StartRecording
 * settles where the file goes, has the last session looked at, builds the header with
 * RecordingHeader, and only then opens the recorder and attaches it to the engine. To play back,
 * OpenReplay loads the file, checks its origin against this game and unpacks its saves into a
 * PrivateDirectory, which must outlive their use because its destructor deletes them.
 */
#include "platform/harness/ReplaySession.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/harness/InterruptedSession.h"
#include "platform/harness/ReplayPlayer.h"
#include "platform/harness/ReplayRecorder.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <system_error>

namespace td {

uint64_t SessionSeed(std::optional<uint64_t> given) {
    if (given) return *given;
    std::random_device device;
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. The
    // final `| 1` keeps a drawn seed from being zero: two draws of 0 give 1.
    return (static_cast<uint64_t>(device()) << 32 | device()) | 1;
}

ReplayHeader RecordingHeader(const GameFacts& game, uint64_t contentDigest, const SessionSettings& settings) {
    ReplayHeader header;
    header.gameVersion = game.version;
    header.contentDigest = contentDigest;
    header.seed = settings.seed;
    header.screenWidth = settings.screenWidth;
    header.screenHeight = settings.screenHeight;
    header.language = Application::Language();
    header.ads = static_cast<uint8_t>(settings.ads);
    header.editor = Application::IsEditor();
    header.development = Application::IsDevelopmentBuild();
    header.reducedMotion = Application::Settings().reducedMotion;
    header.startScene = settings.startScene;
    header.startWallClock =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::filesystem::path data = Application::PersistentDataPath();
    for (const std::string& name : game.saveFiles) {
        // A name that yields no bytes gets no entry, so a first start without saves records an
        // empty list. The bare name is stored, not the path, so that the file can be written into
        // another directory.
        if (auto bytes = ReadFileBytes(data / name, ReplayLimits::kSaveFileBytes))
            header.saves.push_back({name, std::move(*bytes)});
    }
    return header;
}

namespace {

// The directory itself, made when missing: not a link, and nothing else in its place.
bool MakeOwnDirectory(const std::filesystem::path& directory, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(directory.parent_path(), code);
    std::filesystem::create_directory(directory, code);
    // Each call overwrites `code`, so only this last look decides: a failure to create shows up
    // here as a missing directory. symlink_status does not follow a link, where status would
    // report the directory behind it.
    const std::filesystem::file_status status = std::filesystem::symlink_status(directory, code);
    if (!code && status.type() == std::filesystem::file_type::directory) return true;
    error = status.type() == std::filesystem::file_type::symlink
                ? fmt::format("{} is a link, not the game's own directory", directory.string())
                : fmt::format("cannot make the directory {}", directory.string());
    return false;
}

}  // namespace

bool StartRecording(ReplayRecorder& recorder, Engine& engine, const GameFacts& game, uint64_t contentDigest,
                    const SessionSettings& settings, const RecordingPlan& plan, std::string& error) {
    const std::filesystem::path replays = Application::PersistentDataPath() / "replays";
    const std::filesystem::path file = plan.file.empty() ? replays / "session.tdreplay" : plan.file;
    // The game's own replays stay in a directory of its own: one that is a link leads elsewhere.
    const bool own = plan.file.empty();
    std::string directoryError;
    // Short-circuited: a recording to a requested file without level replays never touches this
    // directory.
    const bool ownDirectory = (own || plan.keepLevelReplays) && MakeOwnDirectory(replays, directoryError);
    if (own && !ownDirectory) {
        Debug::LogWarning(directoryError + "; the session is not recorded");
        // True lets the session start although the recorder was neither opened nor attached.
        return true;
    }
    // Must come before Open below, which creates the new recording under the same name.
    if (own && plan.lookAtLast) {
        InterruptedCheck check = KeepInterruptedSession(replays, game, contentDigest);
        if (!check.refusal.empty()) Debug::LogWarning(check.refusal + "; the level cannot be resumed");
        if (check.session && check.keptEarlier) {
            Debug::Log(fmt::format("The session kept as {} at an earlier start still waits to be resumed",
                                   check.session->file.string()));
        } else if (check.session) {
            Debug::Log(
                fmt::format("The last session did not end; it is kept as {}", check.session->file.string()));
        }
        // Moved out last, since the messages above still read `check`.
        if (plan.interrupted) *plan.interrupted = std::move(check);
    }
    if (!recorder.Open(file, RecordingHeader(game, contentDigest, settings), error, own)) {
        if (!plan.file.empty()) return false;
        Debug::LogWarning(error + "; the session is not recorded");
        error.clear();
        return true;
    }
    // Only after Open: Attach sets the engine's wall clock from the value Open took out of the
    // header.
    recorder.Attach(engine);
    if (plan.keepLevelReplays && ownDirectory) {
        // Reached without the directory only when a file was requested: that recording goes on,
        // just without level replays.
        recorder.KeepLevelReplays(std::make_unique<LevelReplays>(replays, plan.isLevel));
    } else if (plan.keepLevelReplays) {
        Debug::LogWarning(directoryError + "; the levels' replays are not kept");
    }
    return true;
}

PrivateDirectory::~PrivateDirectory() {
    // The path is set only once Create has succeeded, so a failed or unused object removes
    // nothing.
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool PrivateDirectory::Create(std::string& error) {
    std::error_code code;
    std::string pattern =
        (std::filesystem::temp_directory_path(code) / "turret-defense-replay-XXXXXX").string();
    // `code` is tested first, so no directory is made from a pattern without its temporary path.
    // mkdtemp replaces the X's in place, hence the writable string, and gives access to the owner
    // alone.
    if (code || !mkdtemp(pattern.data())) {
        error = "cannot create a private directory for the replay's save files";
        return false;
    }
    path_ = pattern;
    return true;
}

bool CheckReplayOrigin(const ReplayHeader& header, const std::filesystem::path& file, const GameFacts& game,
                       uint64_t contentDigest, std::string& error) {
    // Compared as exact text: "1.2" and "1.2.0" count as different versions.
    if (header.gameVersion != game.version) {
        error = fmt::format(
            "{}: this replay was recorded with game version {}; this is version {}, which does "
            "not play it back",
            file.string(), header.gameVersion, game.version);
        return false;
    }
    if (header.contentDigest != contentDigest) {
        error = fmt::format(
            "{}: this replay was recorded with other content (digest {:016x}; this content is "
            "{:016x}), which does not play it back",
            file.string(), header.contentDigest, contentDigest);
        return false;
    }
    return true;
}

bool OpenReplay(ReplayPlayer& player, const std::filesystem::path& file, ReplayEnding ending,
                const GameFacts& game, uint64_t contentDigest, PrivateDirectory& saves, std::string& error) {
    if (!player.Load(file, error, ending)) return false;
    // Checked before the directory is created, so a refused replay leaves nothing on the disk,
    // though `player` still holds it.
    if (!CheckReplayOrigin(player.header(), file, game, contentDigest, error)) return false;
    return saves.Create(error) && player.WriteSaves(saves.path(), error);
}

}  // namespace td
