#pragma once
// Object graphs on disk: read a whole file, and replace a file without ever leaving it half written.

#include "platform/nrbf/Reader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace td::nrbf {

inline constexpr std::size_t kDefaultMaxFileBytes = std::size_t{1} << 20;

// Reads the file whole and parses it. A file larger than `maxFileBytes` is refused unread.
ReadResult ReadFile(const std::filesystem::path& path, const ReadOptions& options,
                    std::size_t maxFileBytes = kDefaultMaxFileBytes);

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk and renames it over
// `path`, so that `path` always holds either its old content or all of the new one. Returns an
// empty string on success, otherwise what failed; the temporary file is then removed.
std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace td::nrbf
