#pragma once
// Where the game's two save files live, which classes they may hold, and how they reach the disk.
// Both are object graphs of the game's library; a save replaces the file atomically, so a crash
// or power loss while saving leaves the previous save in place.

#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Reader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace game {

class SaveFile {
  public:
    // The game's code module, as the library record of both save files names it.
    static constexpr std::string_view kLibrary =
        "TurretDefense, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // The only classes a save file may hold: those the member tables describe (SavedClasses.h).
    static const td::nrbf::ReadOptions& ReadOptions();

    // The file in the persistent data directory.
    static std::filesystem::path PathOf(std::string_view fileName);

    static td::nrbf::ReadResult Read(const std::filesystem::path& path);

    // What a save file held when it was read.
    //   Loaded      its bytes were taken over;
    //   Missing     there was no file;
    //   Rejected    its bytes were read and refused (damaged, too large, not a save of ours);
    //   Unreadable  it could not be read at all (permissions, an I/O error, not a regular file):
    //               nothing is known of its content, so it must never be written over.
    enum class Found { Loaded, Missing, Rejected, Unreadable };
    // Takes the bytes over; false with the reason when they are refused.
    using TakeOver = std::function<bool(std::span<const std::uint8_t> bytes, std::string& reason)>;
    // Reads the file and hands its bytes to `takeOver`; `reason` says why when not Loaded.
    static Found Load(const std::filesystem::path& path, const TakeOver& takeOver, std::string& reason);

    // Before a rejected file is replaced: its bytes are kept as "<name>.bad" (the last one only),
    // and the debug log says where. False, with the reason in the log, when they could not be.
    static bool KeepRejected(const std::filesystem::path& path);

    // Writes the graph over the file; on failure the old file stays, the error goes to the debug
    // log and false is returned.
    static bool Write(const std::filesystem::path& path, const td::nrbf::Graph& graph);
};

}  // namespace game
