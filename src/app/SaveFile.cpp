#include "app/SaveFile.h"

#include "app/SavedClasses.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/nrbf/GraphFile.h"
#include "platform/nrbf/Writer.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace game {
namespace {

// A save is a few hundred bytes; anything near this is not one of ours.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

}  // namespace

const td::nrbf::ReadOptions& SaveFile::ReadOptions() {
    static const td::nrbf::ReadOptions options{
        .allowedClasses = saved::Tables::ClassNames(),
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
    return td::nrbf::ReadFile(path, ReadOptions(), kMaxFileBytes);
}

// `reason` stays untouched for a missing file. A file that is too large counts as rejected, like
// one that `takeOver` refuses, while Unreadable means its content could not be obtained.
SaveFile::Found SaveFile::Load(const std::filesystem::path& path, const TakeOver& takeOver,
                               std::string& reason) {
    td::nrbf::FileBytes file = td::nrbf::ReadFileBytes(path, kMaxFileBytes);
    switch (file.status) {
        case td::nrbf::FileStatus::Missing:
            return Found::Missing;
        case td::nrbf::FileStatus::Unreadable:
            reason = std::move(file.error);
            return Found::Unreadable;
        case td::nrbf::FileStatus::TooLarge:
            reason = std::move(file.error);
            return Found::Rejected;
        case td::nrbf::FileStatus::Read:
            break;
    }
    return takeOver(file.bytes, reason) ? Found::Loaded : Found::Rejected;
}

bool SaveFile::KeepRejected(const std::filesystem::path& path) {
    // `+=` extends the file name itself, giving "gameProgresss.dat.bad" in the same directory;
    // `/=` would name an entry below it.
    std::filesystem::path kept = path;
    kept += ".bad";
    // A rename keeps the very bytes that were refused, whatever their size, and replaces the
    // previous one in one step.
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        td::Debug::LogError(fmt::format("Cannot keep the unreadable {} as {}: {}", path.filename().string(),
                                        kept.string(), std::strerror(errno)));
        return false;
    }
    td::Debug::LogWarning(
        fmt::format("Kept the unreadable {} as {}", path.filename().string(), kept.string()));
    return true;
}

bool SaveFile::Write(const std::filesystem::path& path, const td::nrbf::Graph& graph) {
    const td::nrbf::WriteResult written = td::nrbf::Write(graph);
    // An empty `error` stands for success from here on. If encoding fails, the file step is
    // skipped and the previous save stays as it was.
    std::string error = written.error;
    if (written) error = td::nrbf::WriteFileAtomically(path, written.bytes);
    if (error.empty()) return true;
    td::Debug::LogError(fmt::format("Cannot save {}: {}", path.filename().string(), error));
    return false;
}

}  // namespace game
