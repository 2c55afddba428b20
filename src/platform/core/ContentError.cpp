/*
 * Builds the error text of the content loaders and turns a caught error into a plain record with
 * the same three parts.
 */
#include "platform/core/ContentError.h"

#include <fmt/format.h>

namespace td {

ContentError::ContentError(std::string file, std::string jsonPath, std::string problem)
    : std::runtime_error(fmt::format("{}: {}: {}", file, jsonPath.empty() ? "/" : jsonPath, problem)),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)),
      problem_(std::move(problem)) {}

ContentProblem ContentProblem::From(const ContentError& error) {
    return {error.file(), error.jsonPath(), error.problem()};
}

std::string ContentProblem::Text() const {
    // An empty place prints as "/", so the text equals the error's what().
    return fmt::format("{}: {}: {}", file, place.empty() ? "/" : place, message);
}

}  // namespace td
