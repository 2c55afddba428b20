/*
 * Reads a file in 64 KiB chunks and tests each chunk against both limits before appending it, so
 * the text held never exceeds maxBytes.
 */
#include "platform/harness/BoundedTextFile.h"

#include <fmt/format.h>

#include <array>
#include <fstream>

namespace td {

std::string ByteSize(std::size_t bytes) {
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    // Only whole multiples are shortened: 67108864 gives "64 MB", 1572864 stays "1572864 bytes".
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) return fmt::format("{} MB", bytes / kMegabyte);
    return fmt::format("{} bytes", bytes);
}

bool ReadBoundedTextFile(const std::string& file, const TextLimits& limits, std::string& text,
                         std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the file", file);
        return false;
    }
    text.clear();
    std::array<char, 64 * 1024> chunk{};
    std::size_t line = 1;
    std::size_t lineBytes = 0;
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // A short last chunk sets the fail state, but gcount still tells how many bytes arrived,
        // so they are handled before the loop ends.
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        if (text.size() + got > limits.maxBytes) {
            error = fmt::format("{}: larger than {}", file, ByteSize(limits.maxBytes));
            return false;
        }
        for (std::size_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                ++line;
                // The count runs on across chunks and leaves out the newline itself.
                lineBytes = 0;
            } else if (++lineBytes > limits.maxLineBytes) {
                error = fmt::format("{}:{}: the line is longer than {}", file, line,
                                    ByteSize(limits.maxLineBytes));
                return false;
            }
        }
        text.append(chunk.data(), got);
    }
    // End of file also ends the loop; bad() singles out a real read error.
    if (in.bad()) {
        error = fmt::format("{}: cannot read the file", file);
        return false;
    }
    return true;
}

}  // namespace td
