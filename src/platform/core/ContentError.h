#pragma once
// The one error type of content loading: it names the file, the JSON path and what was expected.
// Thrown inside the loaders only; every load entry point catches it and reports a clean failure.

#include <stdexcept>
#include <string>

namespace td {

class ContentError : public std::runtime_error {
  public:
    ContentError(std::string file, std::string jsonPath, std::string problem);
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return jsonPath_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string file_;
    std::string jsonPath_;
    std::string problem_;
};

// A fault found by a content check, reported as "file: place: message".
struct ContentProblem {
    std::string file;
    std::string place;
    std::string message;

    static ContentProblem From(const ContentError& error);
    std::string Text() const;
};

}  // namespace td
