#pragma once
// Object graphs on disk: read a whole file, and replace a file without ever leaving it half written.

#include "platform/nrbf/Reader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace td::nrbf {

inline constexpr std::size_t kDefaultMaxFileBytes = std::size_t{1} << 20;

// What reading a file whole came to. Only `Read` and `TooLarge` looked at the file's content;
// `Missing` is a file that is not there, `Unreadable` one that could not be opened or read
// (permissions, an I/O error) or is not a regular file (a FIFO, a device, a directory: those are
// never read, and opening them never blocks).
enum class FileStatus { Read, Missing, Unreadable, TooLarge };

struct FileBytes {
    FileStatus status = FileStatus::Missing;
    std::vector<std::uint8_t> bytes;  // the whole file when Read
    std::string error;                // what went wrong otherwise
};

FileBytes ReadFileBytes(const std::filesystem::path& path, std::size_t maxFileBytes = kDefaultMaxFileBytes);

// Reads the file whole and parses it. A file larger than `maxFileBytes` is refused unread.
ReadResult ReadFile(const std::filesystem::path& path, const ReadOptions& options,
                    std::size_t maxFileBytes = kDefaultMaxFileBytes);

// Writes `bytes` to a temporary file of its own beside `path` ("<name>.<pid>-<n>.tmp": two
// writers never share one), flushes it to the disk and renames it over `path`, so that `path`
// always holds either its old content or all of the new one. Returns an empty string on success,
// otherwise what failed; the temporary file is then removed.
std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Removes the temporary files that writes of `path` left behind when the process was killed
// mid-write. Only for a writer that knows no other one is at work (it holds the directory's lock).
void RemoveStaleTemporaries(const std::filesystem::path& path);

}  // namespace td::nrbf
