/*
 * Checks the run options and words what is wrong as a message for the user. CheckRunOptions
 * returns the first problem it meets, or an empty string when it finds none; it tests the dump
 * file through CanWriteFile, which really opens it.
 */
#include "platform/harness/LaunchChecks.h"

#include "platform/core/RegularFile.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace td {

bool CanWriteFile(const std::string& file, std::string& error) {
    std::error_code ignored;
    // Must be asked before the open, which can create the file: the answer decides below whether
    // the file is removed again or left in place.
    const bool existed = std::filesystem::exists(file, ignored);
    std::string problem;
    const int fd = OpenOutputFile(file, problem, false);
    if (fd < 0) {
        error = fmt::format("cannot write '{}': {}", file, problem);
        return false;
    }
    ::close(fd);
    if (!existed) std::filesystem::remove(file, ignored);
    return true;
}

std::string CheckRunOptions(const RunOptions& options, bool headless) {
    if (headless && !options.screenshotFile.empty())
        return "--screenshot needs a window: it cannot be used with --headless";
    std::string error;
    if (!options.dumpFile.empty() && !CanWriteFile(options.dumpFile, error)) return "--dump: " + error;
    return "";
}

std::string DescribeMissingContent(const ContentLocation& location) {
    std::string looked;
    for (const std::filesystem::path& folder : location.searched) {
        // The separator is empty for the first folder, so two folders read as "a, b".
        looked += looked.empty() ? "" : ", ";
        looked += folder.string();
    }
    if (looked.empty()) looked = "nowhere (the binary's own path cannot be read)";
    return fmt::format("No content found (looked in {}); give the content folder with --content DIR", looked);
}

}  // namespace td
