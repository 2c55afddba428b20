#include "platform/content/JsonText.h"

#include "platform/content/QuickJsonParser.h"

#include <fmt/format.h>

#include <optional>

namespace td {
namespace {

using Json = nlohmann::json;

// The offset of the first opening bracket that goes deeper than `maxDepth`, if any. Brackets
// inside strings do not count; the parser judges everything else afterwards.
std::optional<std::size_t> TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

// nlohmann's messages start with "[json.exception.<kind>.<id>] " and parse errors go on with
// "parse error at line L, column C: "; the place is told by us, in the content's own terms.
std::string Problem(std::string what) {
    if (what.starts_with("[json.exception.")) {
        if (const std::size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    }
    if (what.starts_with("parse error")) {
        if (const std::size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    }
    return what;
}

// The DOM builder, but a refused text ends in a JsonTextError with its offset instead of
// nlohmann's exceptions (whose number-overflow error carries no position).
class DomBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    explicit DomBuilder(Json& result) : json_sax_dom_parser(result, false) {}

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& error) {
        // A syntax error is told at its last byte read, a number out of range at its first digit.
        const bool outOfRange = error.id == 406;
        const std::size_t back = outOfRange ? lastToken.size() : 1;
        failure = JsonTextError{position >= back ? position - back : 0,
                                outOfRange ? "JSON number out of range" : "JSON syntax error",
                                Problem(error.what())};
        return false;
    }

    JsonTextError failure;
};

}  // namespace

Json ParseJsonText(std::string_view text, int maxDepth) {
    if (const std::optional<std::size_t> at = TooDeepAt(text, maxDepth)) {
        throw JsonTextError{*at, "JSON nested too deeply",
                            fmt::format("more than {} levels of arrays and objects", maxDepth)};
    }
    if (std::optional<Json> quick = QuickParseJson(text)) return std::move(*quick);
    Json root;
    DomBuilder builder(root);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) throw builder.failure;
    return root;
}

std::string JsonLineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

}  // namespace td
