#pragma once
// A quick reader for the plain JSON that content files and input scripts are made of: objects,
// arrays, strings (well-formed UTF-8, the simple escapes and \u outside the surrogates), numbers,
// true, false and null. It builds the same value, number types included, as the full parser
// does, in a fraction of the time; for anything else — an error of any kind, a number the full
// parser would turn into something else, a byte-order mark, a surrogate pair — it gives up, and
// the full parser reads the text and says what is wrong with it.

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace td {

// The value of `text`, or nothing when the quick reader leaves the text to the full parser.
std::optional<nlohmann::json> QuickParseJson(std::string_view text);

}  // namespace td
