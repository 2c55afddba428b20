#pragma once
// Runs the real game binary for end-to-end tests: no shell, arguments passed as they are.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace td::test {

struct BinaryResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

BinaryResult RunBinary(const std::vector<std::string>& arguments);

// Runs any program, its stdout and stderr together in the result; `unset` names environment
// variables to leave out, `extra` adds some ("NAME=value").
BinaryResult RunProgram(std::vector<std::string> argv, const std::vector<std::string>& unset = {},
                        const std::vector<std::string>& extra = {});
// In sanitizer builds, leak checking is off for a game that opens a window: creating any SDL
// window on X11 leaves 128 bytes in libX11, which SDL unloads at exit, so LeakSanitizer can
// neither name nor suppress them (a bare SDL program that only opens a window shows the same).
// Our drawing code runs under leak checking in the in-process renderer tests.
inline constexpr const char* kWindowSanitizerOptions = "ASAN_OPTIONS=detect_leaks=0";

// The program's path found in PATH, or "" when it is not installed.
std::string FindInPath(const std::string& program);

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

// A file's bytes (none when it cannot be read), and a file of these bytes.
std::vector<uint8_t> ReadBytes(const std::string& file);
void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes);

std::vector<nlohmann::json> ReadJsonLines(const std::string& file);
// The lines of a trace file whose "kind" is `kind`, in order.
std::vector<nlohmann::json> ReadTraceLines(const std::string& file, const std::string& kind);
nlohmann::json ReadJson(const std::string& file);
// The entity with this path in a state dump, or null.
const nlohmann::json* FindEntity(const nlohmann::json& dump, const std::string& path);
const nlohmann::json* FindComponent(const nlohmann::json& entity, const std::string& type);

}  // namespace td::test
