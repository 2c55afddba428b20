#pragma once
// What stands between the game and its save files for one run of the app:
//   - the lock on the data directory: a second game on the same directory plays without saving
//     instead of racing the first one for the files;
//   - a file that could not be read (permissions, an I/O error, not a regular file) is never
//     written over in this run: the player's progress in it may be intact;
//   - a file that was read and refused is kept as "<name>.bad" before a new one replaces it;
//   - a failed save is remembered, so that the next save point tries it again;
// and the notice the player is to be shown about any of it.

#include "app/SaveFile.h"

#include "platform/core/DirectoryLock.h"
#include "platform/nrbf/Graph.h"

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string_view>

namespace game {

class SaveKeeper {
  public:
    // In order of importance: a notice due replaces a less important one.
    enum class Notice { None, SaveFailed, SavedGameUnreadable, AnotherGameRunning };

    static constexpr std::string_view kLockFileName = "instance.lock";

    // Takes the lock on `directory`; when it is ours, removes what killed writes of `files` left.
    // Opening again starts afresh on the new directory (the old one's lock is let go).
    void Open(const std::filesystem::path& directory, std::initializer_list<std::string_view> files);
    // Another game holds the data directory: nothing is written in this run.
    bool anotherGameRunning() const { return anotherGameRunning_; }

    // What the start-up read found in `file` (see SaveFile::Found); call before replacing it.
    void Found(const std::filesystem::path& file, SaveFile::Found found);
    // Writes `graph` over `file`, unless this run may not write it; false when it was not written.
    bool Save(const std::filesystem::path& file, const td::nrbf::Graph& graph);
    // The last save of `file` failed; the next save point should try it again.
    bool SaveFailed(const std::filesystem::path& file) const { return failed_.contains(file); }
    // The file is never written in this run.
    bool Keeps(const std::filesystem::path& file) const { return kept_.contains(file); }

    // The notice due since the last call, once.
    Notice TakeNotice();

  private:
    void Raise(Notice notice);

    td::DirectoryLock lock_;
    bool anotherGameRunning_ = false;
    bool unlocked_ = false;  // the directory's lock could not be taken: nothing is saved
    std::set<std::filesystem::path> kept_;
    std::set<std::filesystem::path> failed_;
    Notice notice_ = Notice::None;
};

}  // namespace game
