#include "app/SaveFile.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/nrbf/GraphFile.h"
#include "platform/nrbf/Writer.h"

#include <fmt/format.h>

namespace game {

std::string SaveFile::PowerUpListClass() {
    return fmt::format("System.Collections.Generic.List`1[[PowerUp, {}]]", kLibrary);
}

const td::nrbf::ReadOptions& SaveFile::ReadOptions() {
    static const td::nrbf::ReadOptions options{
        .allowedClasses = {"GameProgess", "WorldProgress", "LevelProgress", "PowerUpsController", "PowerUp",
                           "PowerUp+PUType", PowerUpListClass()},
        // A save holds a few dozen objects; these leave ample room and nothing more.
        .maxObjects = 4096,
        .maxValues = 16384,
        .maxStringBytes = 4096,
    };
    return options;
}

std::filesystem::path SaveFile::PathOf(std::string_view fileName) {
    return td::Application::PersistentDataPath() / fileName;
}

td::nrbf::ReadResult SaveFile::Read(const std::filesystem::path& path) {
    return td::nrbf::ReadFile(path, ReadOptions(), std::size_t{1} << 20);
}

bool SaveFile::Write(const std::filesystem::path& path, const td::nrbf::Graph& graph) {
    const td::nrbf::WriteResult written = td::nrbf::Write(graph);
    std::string error = written.error;
    if (written) error = td::nrbf::WriteFileAtomically(path, written.bytes);
    if (error.empty()) return true;
    td::Debug::LogError(fmt::format("Cannot save {}: {}", path.filename().string(), error));
    return false;
}

}  // namespace game
