/*
 * Rewrites a label's text in capitals, or in sentence case with one capital at the first letter
 * and small letters after it. LateUpdate compares the label with the last text it wrote and
 * restyles only when something else has changed it. ASCII and the two-byte Latin-1 letters are
 * converted; other bytes pass through unchanged.
 */
#include "ui/LetterCase.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

namespace game {
namespace {

// UTF-8's two-byte Latin-1 letters: 0xC3 then 0x80 to 0x9E (capitals) or 0xA0 to 0xBE (small),
// 0x20 apart, but for the signs × (0x97) and ÷ (0xB7).
constexpr unsigned char kLatin1Lead = 0xC3;
constexpr unsigned char kCaseStep = 0x20;

// ß (0x9F) and ÿ (0xBF) lie outside both ranges: they are 0x20 apart but no case pair.
bool SmallLatin1(unsigned char second) {
    return second >= 0xA0 && second <= 0xBE && second != 0xB7;
}
bool CapitalLatin1(unsigned char second) {
    return second >= 0x80 && second <= 0x9E && second != 0x97;
}

}  // namespace

std::string LetterCase::Styled(std::string_view text, Style style) {
    std::string styled(text);
    bool wordStart = true;  // sentence case: the first letter of the text is a capital
    for (std::size_t i = 0; i < styled.size(); ++i) {
        auto byte = static_cast<unsigned char>(styled[i]);
        // A lead byte at the very end has no second byte to read, so it is treated as a single
        // byte.
        const bool twoByte = byte == kLatin1Lead && i + 1 < styled.size();
        const auto second = twoByte ? static_cast<unsigned char>(styled[i + 1]) : 0;
        const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                            (twoByte && (SmallLatin1(second) || CapitalLatin1(second)));
        const bool capital = style == Style::Capitals || wordStart;
        if (letter) {
            if (twoByte) {
                // Only the second byte changes, é (0xC3 0xA9) becoming É (0xC3 0x89), so the
                // length stays the same.
                if (capital && SmallLatin1(second)) styled[i + 1] = static_cast<char>(second - kCaseStep);
                if (!capital && CapitalLatin1(second)) styled[i + 1] = static_cast<char>(second + kCaseStep);
            } else if (capital && byte >= 'a' && byte <= 'z') {
                styled[i] = static_cast<char>(byte - kCaseStep);
            } else if (!capital && byte >= 'A' && byte <= 'Z') {
                styled[i] = static_cast<char>(byte + kCaseStep);
            }
            // Only a letter ends the start, so a leading quotation mark still lets the first
            // letter become a capital.
            wordStart = false;
        }
        if (twoByte) ++i;
    }
    return styled;
}

void LetterCase::Start() {
    label_ = GetComponent<td::Text>();
    LateUpdate();
}

void LetterCase::LateUpdate() {
    td::Text* label = label_.Get();
    if (!label || label->text == shown_) return;
    shown_ = Styled(label->text, style);
    label->text = shown_;
}

void LetterCase::Register(td::Registry& registry) {
    registry.Enum<Style>("LetterCase.Style", {{"Capitals", 0}, {"Sentence", 1}});
    registry.Component<LetterCase>("LetterCase").Field("style", &LetterCase::style);
}

}  // namespace game
