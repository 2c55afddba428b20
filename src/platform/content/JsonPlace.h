#pragma once
// Checked reading of JSON from outside the program (content, scripts, replays' text parts,
// settings). A JsonPlace is one value of a document together with the file it came from and its
// JSON path; every accessor checks the type, and every number its range, before it reads, and a
// value of the wrong kind is a ContentError that names the file, the path and what was expected.
// Nothing of nlohmann's own exceptions (type_error, out_of_range) can come out of it.

#include "platform/core/ContentError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace td {

// Lists in content are tens to a few thousand long; this stops a list made to exhaust memory.
inline constexpr std::size_t kMaxJsonListLength = 100'000;

class JsonPlace {
  public:
    using Json = nlohmann::json;

    JsonPlace(const Json& value, std::string file, std::string path = {});

    const Json& json() const { return *value_; }
    const std::string& file() const { return file_; }
    // "/entities/3/name"; "/" for the document itself.
    std::string path() const { return path_.empty() ? "/" : path_; }

    [[noreturn]] void Fail(std::string_view problem) const;

    bool IsObject() const { return value_->is_object(); }
    bool IsArray() const { return value_->is_array(); }
    bool IsString() const { return value_->is_string(); }
    bool IsNull() const { return value_->is_null(); }

    // Members of an object: Find is empty when the key is absent; Member requires it. Both fail
    // when this value is not an object.
    std::optional<JsonPlace> Find(std::string_view key) const;
    JsonPlace Member(std::string_view key) const;
    // Elements of an array: the length, checked against `most`, and one element.
    std::size_t Size(std::size_t most = kMaxJsonListLength) const;
    JsonPlace Element(std::size_t index) const;
    // Fails unless this is an object.
    const Json& Object() const;

    const std::string& String() const;
    bool Bool() const;
    // A finite number within [least, most].
    double Number(double least = std::numeric_limits<double>::lowest(),
                  double most = std::numeric_limits<double>::max()) const;
    // A finite number within float's range (and [least, most]).
    float Float(float least = std::numeric_limits<float>::lowest(),
                float most = std::numeric_limits<float>::max()) const;
    // A whole number (2 or 2.0) within [least, most].
    std::int64_t Integer(std::int64_t least, std::int64_t most) const;
    int Int(int least = std::numeric_limits<int>::min(), int most = std::numeric_limits<int>::max()) const;

    // Members that may be left out: the fallback when absent, checked like the above when present.
    std::string StringOr(std::string_view key, std::string fallback) const;
    bool BoolOr(std::string_view key, bool fallback) const;
    float FloatOr(std::string_view key, float fallback, float least = std::numeric_limits<float>::lowest(),
                  float most = std::numeric_limits<float>::max()) const;
    int IntOr(std::string_view key, int fallback, int least = std::numeric_limits<int>::min(),
              int most = std::numeric_limits<int>::max()) const;

  private:
    const Json* value_;
    std::string file_;
    std::string path_;
};

// "a string", "an array", ... for messages.
std::string JsonKindName(const nlohmann::json& value);

// The checks JsonPlace makes, for readers that keep their own place: empty when `value` is a
// whole number within [least, most] (stored in `out`), else what is wrong with it.
std::optional<std::string> IntegerProblem(const nlohmann::json& value, std::int64_t least, std::int64_t most,
                                          std::int64_t& out);
// Likewise for a finite number within [least, most].
std::optional<std::string> NumberProblem(const nlohmann::json& value, double least, double most, double& out);

}  // namespace td
