#pragma once
// Runs the real game binary for end-to-end tests: no shell, arguments passed as they are.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace td::test {

struct BinaryResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

BinaryResult RunBinary(const std::vector<std::string>& arguments);

// The argument vector of a spawn: pointers into `argv`, which must outlive it, ending in null.
std::vector<char*> SpawnArgv(std::vector<std::string>& argv);

// A fresh, empty directory under the system's temporary directory, removed by the destructor.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path path_;
};

std::vector<nlohmann::json> ReadJsonLines(const std::string& file);
nlohmann::json ReadJson(const std::string& file);
// The entity with this path in a state dump, or null.
const nlohmann::json* FindEntity(const nlohmann::json& dump, const std::string& path);
const nlohmann::json* FindComponent(const nlohmann::json& entity, const std::string& type);

}  // namespace td::test
