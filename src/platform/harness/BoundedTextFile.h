#pragma once
// Reading a text file named on the command line whole, within limits: a file that never ends
// (/dev/zero, a runaway pipe) or a line that never ends is refused as soon as a limit is passed,
// never read without end.

#include <cstddef>
#include <string>

namespace td {

struct TextLimits {
    std::size_t maxBytes = 0;
    std::size_t maxLineBytes = 0;
};

// The whole text in `text`; false with "file: problem" or "file:line: problem" in `error`.
bool ReadBoundedTextFile(const std::string& file, const TextLimits& limits, std::string& text,
                         std::string& error);

// "64 MB", "1 MB", "512 bytes": a limit as messages tell it.
std::string ByteSize(std::size_t bytes);

}  // namespace td
