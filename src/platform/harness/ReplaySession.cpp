#include "platform/harness/ReplaySession.h"

#include "platform/core/Application.h"
#include "platform/harness/ReplayPlayer.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace td {

ReplayHeader RecordingHeader(const GameFacts& game, uint64_t contentDigest, const SessionSettings& settings) {
    ReplayHeader header;
    header.gameVersion = game.version;
    header.contentDigest = contentDigest;
    header.seed = settings.seed;
    header.screenWidth = settings.screenWidth;
    header.screenHeight = settings.screenHeight;
    header.language = Application::SystemLanguage();
    header.ads = static_cast<uint8_t>(settings.ads);
    header.editor = Application::IsEditor();
    header.development = Application::IsDevelopmentBuild();
    header.startScene = settings.startScene;
    header.startWallClock =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::filesystem::path data = Application::PersistentDataPath();
    for (const std::string& name : game.saveFiles) {
        std::ifstream in(data / name, std::ios::binary);
        if (!in) continue;
        ReplaySaveFile save{name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
        if (save.bytes.size() > ReplayLimits::kSaveFileBytes) continue;
        header.saves.push_back(std::move(save));
    }
    return header;
}

PrivateDirectory::~PrivateDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool PrivateDirectory::Create(std::string& error) {
    std::error_code code;
    std::string pattern =
        (std::filesystem::temp_directory_path(code) / "turret-defense-replay-XXXXXX").string();
    if (code || !mkdtemp(pattern.data())) {
        error = "cannot create a private directory for the replay's save files";
        return false;
    }
    path_ = pattern;
    return true;
}

bool OpenReplay(ReplayPlayer& player, const std::filesystem::path& file, const GameFacts& game,
                uint64_t contentDigest, PrivateDirectory& saves, std::string& error) {
    if (!player.Load(file, error)) return false;
    const ReplayHeader& header = player.header();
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
    return saves.Create(error) && player.WriteSaves(saves.path(), error);
}

}  // namespace td
