/*
 * Finds the content folder by trying the installed place first and then the build tree's content.
 * LocateContent notes each folder before testing it, so a failed search can still report where it
 * looked. File system errors count as "not found" and are not thrown.
 */
#include "platform/core/ContentLocator.h"

#include <algorithm>
#include <system_error>

namespace td {
namespace {

// Is `path` inside `folder` (or the folder itself)? Both are compared in their normal form.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // An empty folder has no parts to compare, so the loop would accept every path.
    if (folder.empty()) return false;
    const std::filesystem::path inner = path.lexically_normal();
    const std::filesystem::path outer = folder.lexically_normal();
    auto innerPart = inner.begin();
    for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart) {
        if (outerPart->empty()) continue;  // the trailing separator of "dir/"
        // Whole parts are compared, so "/src/build2" is not inside "/src/build", as a string
        // prefix would have it. A path that runs out first is a parent, not inside.
        if (innerPart == inner.end() || *innerPart != *outerPart) return false;
    }
    return true;
}

}  // namespace

bool HoldsContent(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / "Scenes" / "Index.json", error);
}

std::filesystem::path InstalledContentFor(const std::filesystem::path& executable) {
    // For example, "/opt/td/bin/game" gives "/opt/td/share/turret-defense"; the ".." is removed
    // textually, without touching the disk.
    return (executable.parent_path() / ".." / "share" / "turret-defense").lexically_normal();
}

ContentLocation LocateContent(const ContentSearch& search) {
    ContentLocation location;
    if (!search.executable.empty()) {
        const std::filesystem::path installed = InstalledContentFor(search.executable);
        location.searched.push_back(installed);
        if (HoldsContent(installed)) {
            location.root = installed;
            return location;
        }
    }
    // The binary's path has its links resolved; so must the build tree's, to compare them.
    std::error_code error;
    const std::filesystem::path buildTree = std::filesystem::weakly_canonical(search.buildTree, error);
    if (IsInside(search.executable, error ? search.buildTree : buildTree) && !search.buildContent.empty()) {
        location.searched.push_back(search.buildContent);
        if (HoldsContent(search.buildContent)) location.root = search.buildContent;
    }
    return location;
}

std::filesystem::path RunningExecutable() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

}  // namespace td
