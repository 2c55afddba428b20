/*
 * Spawns child processes with their output sent to a scratch file, waits for them, and turns the
 * exit status and text into a BinaryResult. The remaining helpers locate executables, manage
 * scratch directories, and read or search files and JSON. Each run owns a TempDir, so its output
 * file is read into the result before the directory goes away on return.
 */
#include "support/RunBinary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace td::test {

// The pointers lead into the strings' own buffers, so call this once `argv` is complete: adding to
// it later can leave them dangling.
std::vector<char*> SpawnArgv(std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (std::string& argument : argv) raw.push_back(argument.data());
    raw.push_back(nullptr);
    return raw;
}

BinaryResult RunBinary(const std::vector<std::string>& arguments) {
    TempDir scratch;
    const std::string outputFile = scratch.File("output.txt");
    std::vector<std::string> argv = {TD_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw = SpawnArgv(argv);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in the order added. Descriptor 1 must lead to the file before 2 is copied from
    // it; sharing one file offset keeps the two streams from overwriting each other.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    BinaryResult result;
    // No PATH search happens here. When the spawn reports an error, exitCode keeps its initial -1.
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) {
        int status = 0;
        // Waiting before reading cannot deadlock, since a file, unlike a pipe, does not fill up
        // and block the child.
        waitpid(pid, &status, 0);
        // Follows the shell convention: exit(3) gives 3, death by signal 11 gives 128 + 11 = 139.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outputFile);
    std::stringstream buffer;
    buffer << in.rdbuf();
    result.output = buffer.str();
    return result;
}

std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(directory) / program;
        // Directories are tried in PATH order and the first match wins; empty entries, as in
        // "/bin::/usr/bin", are skipped.
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

// `argv` must hold at least the program, given as a path because PATH is not searched.
BinaryResult RunProgram(std::vector<std::string> argv, const std::vector<std::string>& unset,
                        const std::vector<std::string>& extra) {
    TempDir scratch;
    const std::string outputFile = scratch.File("output.txt");
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        bool keep = true;
        // The "=" makes the whole name match: unsetting "PATH" drops "PATH=/bin" but keeps
        // "PATHS=x".
        for (const std::string& name : unset) keep = keep && entry.rfind(name + "=", 0) != 0;
        if (keep) environment.push_back(entry);
    }
    // Added after the filter, so naming a variable in both `unset` and `extra` replaces its
    // inherited value.
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> rawArgv;
    for (std::string& argument : argv) rawArgv.push_back(argument.data());
    rawArgv.push_back(nullptr);
    std::vector<char*> rawEnvironment;
    for (std::string& entry : environment) rawEnvironment.push_back(entry.data());
    rawEnvironment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    BinaryResult run;
    pid_t pid = 0;
    if (posix_spawn(&pid, rawArgv[0], &actions, nullptr, rawArgv.data(), rawEnvironment.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outputFile);
    std::stringstream buffer;
    buffer << in.rdbuf();
    run.output = buffer.str();
    return run;
}

TempDir::TempDir() {
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("td-test-" + std::to_string(device()));
        // False means the directory already exists, so another number is drawn; other errors
        // throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::vector<uint8_t> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::Write(const std::string& name, const std::string& text) const {
    std::ofstream out(path_ / name);
    out << text;
}

std::vector<nlohmann::json> ReadJsonLines(const std::string& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Parsing an empty line would throw, as malformed JSON does.
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

std::vector<nlohmann::json> ReadTraceLines(const std::string& file, const std::string& kind) {
    std::vector<nlohmann::json> lines;
    for (nlohmann::json& line : ReadJsonLines(file))
        if (line.value("kind", "") == kind) lines.push_back(std::move(line));
    return lines;
}

// Throws on a missing file, as on malformed JSON.
nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The result points into `dump`, which must outlive it. Null means no match; a missing "entities"
// key throws.
const nlohmann::json* FindEntity(const nlohmann::json& dump, const std::string& path) {
    for (const nlohmann::json& entity : dump.at("entities")) {
        if (entity.at("path") == path) return &entity;
    }
    return nullptr;
}

// Returns the first component of the type, pointing into `entity`.
const nlohmann::json* FindComponent(const nlohmann::json& entity, const std::string& type) {
    for (const nlohmann::json& component : entity.at("components")) {
        if (component.at("type") == type) return &component;
    }
    return nullptr;
}

}  // namespace td::test
