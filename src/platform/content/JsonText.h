#pragma once
// Parsing JSON text from outside the program (content files, input scripts) into values the rest
// of the code can walk and copy safely: every way the text can be refused — a syntax error, a
// number beyond the range of a double, nesting deeper than the code's recursion may go — is one
// error with the byte offset where it was found.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace td {

struct JsonTextError {
    std::size_t offset = 0;  // bytes from the start of the text
    std::string kind;        // "JSON syntax error", "JSON number out of range", "JSON nested too deeply"
    std::string detail;      // what the parser found there
};

// Content and scripts nest a few levels; this bounds what the builders and copies recurse over.
inline constexpr int kMaxJsonDepth = 128;

// Throws JsonTextError.
nlohmann::json ParseJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// "line L, column C" of a byte offset, for messages.
std::string JsonLineAndColumn(std::string_view text, std::size_t offset);

}  // namespace td
