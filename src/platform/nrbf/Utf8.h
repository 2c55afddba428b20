#pragma once
// The format stores text as UTF-8; these check and convert it without trusting the input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace td::nrbf {

struct DecodedCodePoint {
    char32_t codePoint;
    std::size_t length;  // bytes taken
};

// The code point at the start of `text`; none when the bytes there are not well-formed UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<DecodedCodePoint> DecodeUtf8(std::string_view text);
// The number of bytes of the sequence that starts with `leadByte`; 0 for a byte that cannot lead one.
std::size_t Utf8SequenceLength(unsigned char leadByte);
// The offset of the first malformed byte, or none when all of `text` is well-formed.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);
// False for surrogates and values past U+10FFFF.
bool AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace td::nrbf
