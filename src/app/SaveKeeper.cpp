#include "app/SaveKeeper.h"

#include "platform/core/Debug.h"
#include "platform/nrbf/GraphFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace game {

void SaveKeeper::Open(const std::filesystem::path& directory, std::initializer_list<std::string_view> files) {
    anotherGameRunning_ = false;
    unlocked_ = false;
    kept_.clear();
    failed_.clear();
    switch (lock_.Acquire(directory, std::string(kLockFileName))) {
        case td::DirectoryLock::Result::Held:
            for (const std::string_view file : files) td::nrbf::RemoveStaleTemporaries(directory / file);
            break;
        case td::DirectoryLock::Result::HeldByAnother:
            anotherGameRunning_ = true;
            td::Debug::LogWarning(
                fmt::format("Another game is running on the data directory {}: this one plays without saving",
                            directory.string()));
            Raise(Notice::AnotherGameRunning);
            break;
        case td::DirectoryLock::Result::Unavailable:
            // Without the lock another game may be writing the same files (a link or a directory in
            // the lock file's place loses it): play on without saving, as beside another game.
            unlocked_ = true;
            td::Debug::LogWarning(fmt::format(
                "No lock on the data directory ({}): this game plays without saving", lock_.error()));
            Raise(Notice::SaveFailed);
            break;
    }
}

void SaveKeeper::Found(const std::filesystem::path& file, SaveFile::Found found) {
    if (found == SaveFile::Found::Unreadable) {
        kept_.insert(file);
        td::Debug::LogWarning(
            fmt::format("{} could not be read: it is left as it is and not saved over in this run",
                        file.filename().string()));
        Raise(Notice::SavedGameUnreadable);
        return;
    }
    // Another game may be about to replace the file itself; leave it to that one.
    if (found == SaveFile::Found::Rejected && !anotherGameRunning_ && !unlocked_ &&
        !SaveFile::KeepRejected(file)) {
        // Its bytes could not be set aside: rather play on without saving than destroy them.
        kept_.insert(file);
        Raise(Notice::SavedGameUnreadable);
    }
}

bool SaveKeeper::Save(const std::filesystem::path& file, const td::nrbf::Graph& graph) {
    if (anotherGameRunning_) {
        td::Debug::Log(fmt::format("Not saving {}: another game is running on the data directory",
                                   file.filename().string()));
        Raise(Notice::AnotherGameRunning);
        return false;
    }
    if (unlocked_) {
        td::Debug::Log(
            fmt::format("Not saving {}: the data directory could not be locked", file.filename().string()));
        Raise(Notice::SaveFailed);
        return false;
    }
    if (Keeps(file)) {
        td::Debug::Log(
            fmt::format("Not saving {}: the file could not be read at start-up", file.filename().string()));
        Raise(Notice::SavedGameUnreadable);
        return false;
    }
    if (SaveFile::Write(file, graph)) {
        failed_.erase(file);
        return true;
    }
    failed_.insert(file);
    Raise(Notice::SaveFailed);
    return false;
}

void SaveKeeper::Raise(Notice notice) {
    notice_ = std::max(notice_, notice);
}

SaveKeeper::Notice SaveKeeper::TakeNotice() {
    return std::exchange(notice_, Notice::None);
}

}  // namespace game
