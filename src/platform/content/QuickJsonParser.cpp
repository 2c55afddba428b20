/*
 * Turns JSON text into a Json value by recursive descent in one forward pass. ParseDocument calls
 * ParseValue, which picks a reader by the next character; objects and arrays call it again for
 * their members, all sharing one cursor and one depth count. A false from any reader travels
 * straight up to QuickParseJson, which drops the partly built value and returns nothing. It
 * carries no reason or position: it just means that another parser has to read the text from its
 * start.
 */
#include "platform/content/QuickJsonParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace td {
namespace {

using Json = nlohmann::json;

// Integers of up to this many digits fit an int64 and a uint64 alike; longer ones are left to the
// full parser (which turns those that overflow into floating point).
constexpr size_t kMaxIntegerDigits = 18;

// Deeper texts are left to the full parser (which bounds the depth itself), so the quick
// reader's recursion stays shallow whoever calls it.
constexpr int kMaxDepth = 64;

// Readers do not put at_ or depth_ back when they fail, so a parser object serves one text and is
// finished after the first false. at_ never passes text_.size(), which the substr calls need: they
// throw for a start beyond the end.
class QuickParser {
  public:
    explicit QuickParser(std::string_view text) : text_(text) {}

    // False when the text is not in the quick reader's plain subset.
    bool ParseDocument(Json& out) {
        SkipSpace();
        if (!ParseValue(out)) return false;
        SkipSpace();
        // Anything but whitespace after the first value refuses the text: "{} 1" gives false.
        return at_ == text_.size();
    }

  private:
    bool AtEnd() const { return at_ >= text_.size(); }
    // Has no bounds check: callers must have ruled out AtEnd() first.
    char Peek() const { return text_[at_]; }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++at_;
        }
    }

    // Near the end substr gives a shorter piece, so "tr" compares unequal without a length check.
    // What follows the word is not looked at here: in "truex" the x is refused by the caller,
    // which expects a comma, a closing bracket or the end.
    bool Literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool ParseValue(Json& out) {
        if (AtEnd()) return false;
        switch (Peek()) {
            case '{':
                return ParseObject(out);
            case '[':
                return ParseArray(out);
            case '"': {
                std::string text;
                if (!ParseString(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                out = true;
                return Literal("true");
            case 'f':
                out = false;
                return Literal("false");
            case 'n':
                out = nullptr;
                return Literal("null");
            // Takes stray characters too, such as a ']' after a comma; ParseNumber finds no digit
            // there and returns false.
            default:
                return ParseNumber(out);
        }
    }

    // Enters an object or an array: false past the quick reader's depth.
    bool Deeper() { return ++depth_ <= kMaxDepth; }

    bool ParseObject(Json& out) {
        // Each successful return lowers depth_ again, so it counts open brackets, not brackets
        // seen: "[[],[]]" reaches 2. The 64th level is still read, the 65th gives false.
        if (!Deeper()) return false;
        ++at_;  // {
        // Starts from a fresh object because `out` may hold the value of an earlier equal key:
        // {"a":{"x":1},"a":{"y":2}} must end with y alone, not with both merged.
        out = Json::object();
        SkipSpace();
        // The empty object is handled before the loop, so that inside it a '}' straight after a
        // comma is refused, as in {"a":1,}.
        if (!AtEnd() && Peek() == '}') {
            ++at_;
            --depth_;
            return true;
        }
        std::string key;
        while (true) {
            SkipSpace();
            if (AtEnd() || Peek() != '"' || !ParseString(key)) return false;
            SkipSpace();
            if (AtEnd() || Peek() != ':') return false;
            ++at_;
            SkipSpace();
            // A repeated key keeps its last value, as the full parser's builder does.
            if (!ParseValue(out[key])) return false;
            SkipSpace();
            if (AtEnd()) return false;
            const char c = text_[at_++];
            if (c == '}') {
                --depth_;
                return true;
            }
            if (c != ',') return false;
        }
    }

    bool ParseArray(Json& out) {
        if (!Deeper()) return false;
        ++at_;  // [
        out = Json::array();
        SkipSpace();
        if (!AtEnd() && Peek() == ']') {
            ++at_;
            --depth_;
            return true;
        }
        while (true) {
            SkipSpace();
            // The element is added as null and then parsed in place, which saves a move. The
            // reference from back() stays good because nested readers write into that element and
            // do not touch this array.
            out.push_back(Json());
            if (!ParseValue(out.back())) return false;
            SkipSpace();
            if (AtEnd()) return false;
            const char c = text_[at_++];
            if (c == ']') {
                --depth_;
                return true;
            }
            if (c != ',') return false;
        }
    }

    // The bounds can be narrowed for the second byte of a sequence, where some lead bytes allow
    // less than 0x80 to 0xbf.
    static bool IsContinuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xbf) {
        return c >= low && c <= high;
    }

    // The length of the well-formed UTF-8 sequence starting at the current byte (not ASCII), or 0.
    size_t Utf8Length() const {
        // Reads 0 past the end of the text. 0 lies in none of the ranges below, so a sequence cut
        // off by the end gives length 0.
        const auto byte = [this](size_t i) {
            return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0;
        };
        const unsigned char lead = byte(0);
        if (lead >= 0xc2 && lead <= 0xdf) return IsContinuation(byte(1)) ? 2 : 0;
        if (lead >= 0xe0 && lead <= 0xef) {
            // After 0xe0 a second byte below 0xa0 would encode a code point that fits two bytes;
            // after 0xed one above 0x9f would encode a surrogate. Both are ill-formed.
            const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
            const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
            return IsContinuation(byte(1), low, high) && IsContinuation(byte(2)) ? 3 : 0;
        }
        if (lead >= 0xf0 && lead <= 0xf4) {
            // The same for four bytes: below 0x90 after 0xf0 is an overlong form, above 0x8f after
            // 0xf4 lies beyond U+10FFFF.
            const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
            return IsContinuation(byte(1), low, high) && IsContinuation(byte(2)) && IsContinuation(byte(3))
                       ? 4
                       : 0;
        }
        return 0;
    }

    // Three bytes are enough because the caller reads four hex digits, at most 0xffff. 0xe9 takes
    // the two-byte branch: 0xe9 >> 6 is 3, giving 0xc3, and the low six bits 0x29 give 0xa9.
    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    // Expects at_ on the first digit after the 'u' and moves it past the four digits once they are
    // accepted. "00e9" builds up as 0, 0, 14, then 14 * 16 + 9 = 233.
    bool ParseUnicodeEscape(std::string& out) {
        if (at_ + 4 > text_.size()) return false;
        uint32_t code = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char c = text_[at_ + i];
            uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
            code = code * 16 + digit;
        }
        if (code >= 0xd800 && code <= 0xdfff) return false;  // surrogates: the full parser's
        at_ += 4;
        AppendUtf8(out, code);
        return true;
    }

    bool ParseEscape(std::string& out) {
        if (AtEnd()) return false;
        const char c = text_[at_++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                return ParseUnicodeEscape(out);
            default:
                return false;
        }
    }

    // Expects at_ on the opening quote and leaves it after the closing one. `out` is cleared
    // first, so ParseObject can pass the same key string for each member.
    bool ParseString(std::string& out) {
        ++at_;  // "
        out.clear();
        while (!AtEnd()) {
            // Unsigned, because where char is signed a byte from 0x80 up would be negative and be
            // taken for a control character by the test below.
            const auto c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++at_;
                if (!ParseEscape(out)) return false;
                continue;
            }
            if (c < 0x80) {
                // A run of plain ASCII at once.
                const size_t start = at_;
                while (!AtEnd()) {
                    const auto d = static_cast<unsigned char>(Peek());
                    if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') break;
                    ++at_;
                }
                out.append(text_.substr(start, at_ - start));
                continue;
            }
            const size_t length = Utf8Length();
            if (length == 0) return false;
            out.append(text_.substr(at_, length));
            at_ += length;
        }
        // The text ended before a closing quote.
        return false;
    }

    size_t SkipDigits() {
        const size_t start = at_;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at_;
        return at_ - start;
    }

    // JSON's number grammar; an integer is signed when negative and unsigned otherwise, as the
    // full parser makes it, and a number with a fraction or an exponent is the nearest double.
    bool ParseNumber(Json& out) {
        const size_t start = at_;
        const bool negative = Peek() == '-';
        if (negative) ++at_;
        if (AtEnd()) return false;
        // A leading zero must stand alone: "0" and "0.5" go on, "01" is refused.
        if (Peek() == '0') {
            ++at_;
            if (!AtEnd() && Peek() >= '0' && Peek() <= '9') return false;
        } else if (SkipDigits() == 0) {
            return false;
        }
        // Counted before a fraction or exponent is read and without the minus sign: "-120" has
        // moved at_ by 4 and gives 3.
        const size_t integerDigits = at_ - start - (negative ? 1 : 0);
        bool floating = false;
        if (!AtEnd() && Peek() == '.') {
            ++at_;
            if (SkipDigits() == 0) return false;
            floating = true;
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++at_;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++at_;
            if (SkipDigits() == 0) return false;
            floating = true;
        }
        const std::string_view token = text_.substr(start, at_ - start);
        if (!floating) {
            // Checked before the loop below, which would otherwise overflow int64_t; 18 nines
            // still fit.
            if (integerDigits > kMaxIntegerDigits) return false;
            int64_t magnitude = 0;
            for (const char c : token.substr(negative ? 1 : 0)) magnitude = magnitude * 10 + (c - '0');
            if (negative) {
                out = -magnitude;
            } else {
                out = static_cast<uint64_t>(magnitude);
            }
            return true;
        }
        // Correctly rounded, as strtod is, and in any locale; a number beyond the range of a double
        // either way (which the full parser refuses or makes tiny) is left to the full parser.
        double value = 0;
        const std::from_chars_result read = std::from_chars(token.data(), token.data() + token.size(), value);
        if (read.ec != std::errc() || read.ptr != token.data() + token.size() || !std::isfinite(value))
            return false;
        out = value;
        return true;
    }

    // A view: the text must outlive the parser. The finished value does not depend on it, since
    // strings are copied out.
    std::string_view text_;
    size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

std::optional<Json> QuickParseJson(std::string_view text) {
    Json out;
    if (!QuickParser(text).ParseDocument(out)) return std::nullopt;
    return out;
}

}  // namespace td
