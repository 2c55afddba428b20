/*
 * Builds byte streams for tests through chained calls that append to one buffer; nothing checks
 * that the records make sense, so faulty streams can be built as easily as valid ones.
 */
#pragma once
// Spells out [MS-NRBF] streams byte by byte for fixtures, independently of the writer under test:
// little-endian integers and LengthPrefixedStrings (7-bit groups of the byte length, low first).

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace td::test {

class Bytes {
  public:
    Bytes& U8(std::uint8_t value) {
        data_.push_back(value);
        return *this;
    }
    Bytes& Raw(std::initializer_list<std::uint8_t> values) {
        data_.insert(data_.end(), values.begin(), values.end());
        return *this;
    }
    // Writes only 0 or 1; an invalid Boolean has to be written with U8.
    Bytes& Bool(bool value) { return U8(value ? 1 : 0); }
    Bytes& I16(std::int16_t value) { return Little(static_cast<std::uint16_t>(value), 2); }
    Bytes& I32(std::int32_t value) { return Little(static_cast<std::uint32_t>(value), 4); }
    Bytes& I64(std::int64_t value) { return Little(static_cast<std::uint64_t>(value), 8); }
    Bytes& U64(std::uint64_t value) { return Little(value, 8); }
    Bytes& F32(float value) { return Little(std::bit_cast<std::uint32_t>(value), 4); }
    Bytes& F64(double value) { return Little(std::bit_cast<std::uint64_t>(value), 8); }
    // The length counts bytes, not characters: 300 becomes AC 02, and an empty text a single 00.
    Bytes& Str(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            U8(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
            length >>= 7;
        }
        U8(static_cast<std::uint8_t>(length));
        data_.insert(data_.end(), text.begin(), text.end());
        return *this;
    }
    // SerializationHeaderRecord: record type 0, root id, header id -1, version 1.0.
    Bytes& Header(std::int32_t rootId = 1) { return U8(0x00).I32(rootId).I32(-1).I32(1).I32(0); }

    // Refers to the builder's own buffer, so it must not outlive the builder.
    const std::vector<std::uint8_t>& Data() const { return data_; }
    std::size_t Size() const { return data_.size(); }

  private:
    // Appends the low size bytes of value, at most 8: I16(-2) gives FE FF.
    Bytes& Little(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) data_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }

    std::vector<std::uint8_t> data_;
};

}  // namespace td::test
