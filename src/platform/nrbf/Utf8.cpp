/*
 * Converts between UTF-8 bytes and code points. Decoding takes the length from the lead byte,
 * gathers six bits from each continuation byte, and then judges the finished value.
 * FindInvalidUtf8 repeats that over a whole text, and AppendUtf8 goes the other way under the same
 * scalar value rule.
 */
#include "platform/nrbf/Utf8.h"

namespace td::nrbf {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

bool IsScalarValue(char32_t codePoint) {
    return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// The lower limit that exposes overlong forms: C0 80 decodes to 0, which is below 0x80 and so is
// refused as a two-byte sequence.
char32_t SmallestCodePointOfLength(std::size_t length) {
    switch (length) {
        case 2:
            return 0x80;
        case 3:
            return 0x800;
        case 4:
            return 0x10000;
        default:
            return 0;
    }
}

}  // namespace

std::size_t Utf8SequenceLength(unsigned char leadByte) {
    // Only the high bits are looked at, so F5 counts as a four-byte lead; DecodeUtf8 refuses it
    // later by its value.
    if (leadByte < 0x80u) return 1;
    if ((leadByte & 0xE0u) == 0xC0u) return 2;
    if ((leadByte & 0xF0u) == 0xE0u) return 3;
    if ((leadByte & 0xF8u) == 0xF0u) return 4;
    return 0;
}

std::optional<DecodedCodePoint> DecodeUtf8(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = Utf8SequenceLength(lead);
    // The size check keeps the loop below inside the text when a sequence is cut short.
    if (length == 0 || length > text.size()) return std::nullopt;
    if (length == 1) return DecodedCodePoint{lead, 1};
    // Indexed by sequence length, so entries 0 and 1 are unused. For E2 82 AC the lead leaves 2,
    // the next byte makes 0x82 and the last 0x20AC.
    static constexpr unsigned char kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t codePoint = lead & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) return std::nullopt;
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    if (codePoint < SmallestCodePointOfLength(length) || !IsScalarValue(codePoint)) return std::nullopt;
    return DecodedCodePoint{codePoint, length};
}

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (static_cast<unsigned char>(text[offset]) < 0x80u) {
            ++offset;
            continue;
        }
        const auto decoded = DecodeUtf8(text.substr(offset));
        // This is the start of the bad sequence: for "ab" followed by a cut-off E2 82 the result
        // is 2.
        if (!decoded) return offset;
        offset += decoded->length;
    }
    return std::nullopt;
}

bool AppendUtf8(std::string& out, char32_t codePoint) {
    // Checked before the first push_back, so on failure `out` is unchanged.
    if (!IsScalarValue(codePoint)) return false;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    return true;
}

}  // namespace td::nrbf
