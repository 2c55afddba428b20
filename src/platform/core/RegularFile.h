#pragma once
// Reading a file from outside the program whole, within a size: only a regular file is read (a
// FIFO, a device or a directory is refused, and opening one never blocks), and a file larger than
// the limit is refused as soon as the limit is passed, never read to its end.

#include <cstddef>
#include <filesystem>
#include <string>

namespace td {

struct RegularFileText {
    enum class Status { Read, Missing, Unreadable, NotRegular, TooLarge };
    Status status = Status::Missing;
    std::string text;   // the whole file when Read
    std::string error;  // "cannot open F: reason", "F is not a regular file", "F is larger than N"
};

RegularFileText ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Opens `path` for writing (created, or emptied when it exists) without blocking on a FIFO with
// no reader: a FIFO, a socket or a directory is refused; a regular file or a device such as
// /dev/null is opened. -1 with the reason in `error` when refused. `empty`: a regular file that
// exists is emptied (false only to see whether it can be written). `followLink` false: a link in
// `path`'s place is refused (a file of the game's own, which nobody else should name).
int OpenOutputFile(const std::filesystem::path& path, std::string& error, bool empty = true,
                   bool followLink = true);

}  // namespace td
