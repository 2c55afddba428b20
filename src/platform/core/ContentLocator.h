#pragma once
// Where the game's content is: given on the command line, else installed beside the binary
// (<prefix>/bin/turret-defense finds <prefix>/share/turret-defense), else, for a binary still in
// its build tree, the content folder that build was made from.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace td {

struct ContentSearch {
    std::filesystem::path executable;    // the running binary, symbolic links resolved
    std::filesystem::path buildTree;     // the build tree the binary was made in
    std::filesystem::path buildContent;  // the content folder of that build's sources
};

struct ContentLocation {
    std::optional<std::filesystem::path> root;    // the content root found, if any
    std::vector<std::filesystem::path> searched;  // every folder looked at, in order
};

// A folder holds content when it has a scene index (Scenes/Index.json).
bool HoldsContent(const std::filesystem::path& folder);

// The installed content folder for a binary: <binary's folder>/../share/turret-defense.
std::filesystem::path InstalledContentFor(const std::filesystem::path& executable);

// Looks for the content: installed beside the binary first, then the build tree's content when
// the binary lives in that build tree.
ContentLocation LocateContent(const ContentSearch& search);

// The running binary's own path (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path RunningExecutable();

}  // namespace td
