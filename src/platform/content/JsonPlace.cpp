/*
 * Reads values out of parsed JSON and turns a wrong kind, range or missing member into a
 * ContentError that names the file and the place in it. A JsonPlace is a pointer to one value plus
 * the path that led there; Find, Member and Element step down and lengthen the path, and the typed
 * readers check the value before returning it. The document must therefore outlive its places.
 * IntegerProblem and NumberProblem do the numeric checks and return the problem as text, so they
 * also serve code that has no JsonPlace.
 */
#include "platform/content/JsonPlace.h"

#include <fmt/format.h>

#include <cmath>

namespace td {
namespace {

// A JSON Pointer escapes '~' and '/' inside keys.
std::string PathPart(std::string_view key) {
    // Goes character by character, so the '~' of an escape just written is not escaped again:
    // "a/b~c" becomes "a~1b~0c".
    std::string part;
    for (const char c : key) {
        if (c == '~') {
            part += "~0";
        } else if (c == '/') {
            part += "~1";
        } else {
            part += c;
        }
    }
    return part;
}

}  // namespace

// Gives the kind with its article, to fit after "got" in a message. The three number kinds read
// alike, as the difference lies in how the number was stored.
std::string JsonKindName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

// Returns nothing when the value fits and the problem's text otherwise. The value may already be
// in `out` when the range check fails, so use it only after success. A float with a whole value
// counts: 3.0 gives 3, 2.5 is refused.
std::optional<std::string> IntegerProblem(const nlohmann::json& value, std::int64_t least, std::int64_t most,
                                          std::int64_t& out) {
    if (value.is_number_float()) {
        // NaN differs from its own truncation and infinity fails the range, so both are refused.
        // The upper bound is exclusive because 2^63 is one more than the largest 64-bit integer.
        const double number = value.get<double>();
        // Range first: converting a double outside the integer's range is undefined.
        if (number != std::trunc(number) || !(number >= -0x1p63 && number < 0x1p63)) {
            return fmt::format("expected a whole number, got {}", value.dump());
        }
        out = static_cast<std::int64_t>(number);
    } else if (value.is_number_unsigned()) {
        // Tested before is_number_integer(), which is true for unsigned values too. Without the
        // check, 2^63 would turn into a negative number in the cast.
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return fmt::format("number {} out of range {} to {}", value.dump(), least, most);
        out = static_cast<std::int64_t>(number);
    } else if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
    } else {
        return fmt::format("expected a whole number, got {}", JsonKindName(value));
    }
    if (out < least || out > most)
        return fmt::format("number {} out of range {} to {}", value.dump(), least, most);
    return std::nullopt;
}

// Takes integers as well as floats. NaN needs the isfinite test, as it would pass both
// comparisons, and infinity is refused even when a bound is infinite.
std::optional<std::string> NumberProblem(const nlohmann::json& value, double least, double most,
                                         double& out) {
    if (!value.is_number()) return fmt::format("expected a number, got {}", JsonKindName(value));
    out = value.get<double>();
    if (!std::isfinite(out) || out < least || out > most)
        return fmt::format("number {} out of range {} to {}", value.dump(), least, most);
    return std::nullopt;
}

JsonPlace::JsonPlace(const Json& value, std::string file, std::string path)
    : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

// Does not return: the readers below carry on after it as if their check had passed.
void JsonPlace::Fail(std::string_view problem) const {
    throw ContentError(file_, path_, std::string(problem));
}

const JsonPlace::Json& JsonPlace::Object() const {
    if (!value_->is_object()) Fail(fmt::format("expected an object, got {}", JsonKindName(*value_)));
    return *value_;
}

// Empty means just that the key is missing; a value that is not an object throws. From "/waves",
// the key "a/b" leads to "/waves/a~1b".
std::optional<JsonPlace> JsonPlace::Find(std::string_view key) const {
    const Json& object = Object();
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    return JsonPlace(*found, file_, path_ + "/" + PathPart(key));
}

JsonPlace JsonPlace::Member(std::string_view key) const {
    std::optional<JsonPlace> found = Find(key);
    if (!found) Fail(fmt::format("expected a member \"{}\"", key));
    return std::move(*found);
}

// Takes the caller's limit so that an oversized array fails before anyone loops over it.
std::size_t JsonPlace::Size(std::size_t most) const {
    if (!value_->is_array()) Fail(fmt::format("expected an array, got {}", JsonKindName(*value_)));
    if (value_->size() > most)
        Fail(fmt::format("expected at most {} elements, got {}", most, value_->size()));
    return value_->size();
}

// Size gets the largest limit there is, so it checks only that this is an array. Index 3 of three
// elements fails with "expected at least 4 elements, got 3".
JsonPlace JsonPlace::Element(std::size_t index) const {
    if (index >= Size(std::numeric_limits<std::size_t>::max()))
        Fail(fmt::format("expected at least {} elements, got {}", index + 1, value_->size()));
    return JsonPlace((*value_)[index], file_, fmt::format("{}/{}", path_, index));
}

// A reference into the document, not a copy.
const std::string& JsonPlace::String() const {
    if (!value_->is_string()) Fail(fmt::format("expected a string, got {}", JsonKindName(*value_)));
    return value_->get_ref<const std::string&>();
}

bool JsonPlace::Bool() const {
    if (!value_->is_boolean()) Fail(fmt::format("expected true or false, got {}", JsonKindName(*value_)));
    return value_->get<bool>();
}

double JsonPlace::Number(double least, double most) const {
    double out = 0;
    if (const std::optional<std::string> problem = NumberProblem(*value_, least, most, out)) Fail(*problem);
    return out;
}

// The range is checked as a double. Rounding to float afterwards cannot leave it, since both
// bounds are floats themselves.
float JsonPlace::Float(float least, float most) const {
    return static_cast<float>(Number(least, most));
}

std::int64_t JsonPlace::Integer(std::int64_t least, std::int64_t most) const {
    std::int64_t out = 0;
    if (const std::optional<std::string> problem = IntegerProblem(*value_, least, most, out)) Fail(*problem);
    return out;
}

// The narrowing loses nothing, because Integer has already held the value between two ints.
int JsonPlace::Int(int least, int most) const {
    return static_cast<int>(Integer(least, most));
}

// The fallback stands in for a missing key alone: a present value of the wrong kind, null
// included, still throws. The other readers with a fallback work the same way.
std::string JsonPlace::StringOr(std::string_view key, std::string fallback) const {
    const std::optional<JsonPlace> found = Find(key);
    return found ? found->String() : std::move(fallback);
}

bool JsonPlace::BoolOr(std::string_view key, bool fallback) const {
    const std::optional<JsonPlace> found = Find(key);
    return found ? found->Bool() : fallback;
}

// The bounds apply to a value that was found; the fallback is returned unchecked, so it may lie
// outside them.
float JsonPlace::FloatOr(std::string_view key, float fallback, float least, float most) const {
    const std::optional<JsonPlace> found = Find(key);
    return found ? found->Float(least, most) : fallback;
}

int JsonPlace::IntOr(std::string_view key, int fallback, int least, int most) const {
    const std::optional<JsonPlace> found = Find(key);
    return found ? found->Int(least, most) : fallback;
}

}  // namespace td
