/*
 * Checks a text file against two limits before handing it over. ReadRegularFile is given the size
 * limit, then one pass over the bytes it returned measures the lines. On failure `error` names the
 * file, with limits worded by ByteSize, and `text` keeps what it held.
 */
#include "platform/harness/BoundedTextFile.h"

#include "platform/core/RegularFile.h"

#include <fmt/format.h>

namespace td {

std::string ByteSize(std::size_t bytes) {
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    // Only whole megabytes are shortened, so no limit is rounded: 2097152 gives "2 MB", 1572864
    // gives "1572864 bytes".
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) return fmt::format("{} MB", bytes / kMegabyte);
    return fmt::format("{} bytes", bytes);
}

bool ReadBoundedTextFile(const std::string& file, const TextLimits& limits, std::string& text,
                         std::string& error) {
    RegularFileText read = ReadRegularFile(file, limits.maxBytes);
    switch (read.status) {
        case RegularFileText::Status::Read:
            break;
        case RegularFileText::Status::TooLarge:
            error = fmt::format("{}: larger than {}", file, ByteSize(limits.maxBytes));
            return false;
        case RegularFileText::Status::NotRegular:
            error = fmt::format("{}: not a regular file (a FIFO, a device or a directory)", file);
            return false;
        default:
            error = fmt::format("{}: cannot open the file", file);
            return false;
    }
    std::size_t line = 1;
    std::size_t lineBytes = 0;
    for (const char c : read.text) {
        // The newline itself is not counted: a line of exactly maxLineBytes passes, one byte more
        // fails.
        if (c == '\n') {
            ++line;
            lineBytes = 0;
        } else if (++lineBytes > limits.maxLineBytes) {
            error =
                fmt::format("{}:{}: the line is longer than {}", file, line, ByteSize(limits.maxLineBytes));
            return false;
        }
    }
    text = std::move(read.text);
    return true;
}

}  // namespace td
