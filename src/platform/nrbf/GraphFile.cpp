#include "platform/nrbf/GraphFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace td::nrbf {
namespace {

std::string SystemError(std::string_view action, const std::filesystem::path& path) {
    return fmt::format("cannot {} {}: {}", action, path.string(), std::strerror(errno));
}

// Closes the descriptor on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closing can report a failed write-back; it must be checked, not left to the destructor.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

std::string WriteTemporary(const std::filesystem::path& temporary, std::span<const std::uint8_t> bytes) {
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file.Valid()) return SystemError("create", temporary);
    if (!WriteAll(file.Get(), bytes)) return SystemError("write", temporary);
    if (::fsync(file.Get()) != 0) return SystemError("flush", temporary);
    if (!file.Close()) return SystemError("close", temporary);
    return {};
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void SyncDirectory(const std::filesystem::path& directory) {
    FileDescriptor dir(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
}

}  // namespace

ReadResult ReadFile(const std::filesystem::path& path, const ReadOptions& options, std::size_t maxFileBytes) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) return ReadResult{std::nullopt, ReadError{0, SystemError("open", path)}};
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[8192];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ReadResult{std::nullopt, ReadError{bytes.size(), SystemError("read", path)}};
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > maxFileBytes) {
            return ReadResult{std::nullopt,
                              ReadError{maxFileBytes, fmt::format("{} is larger than {} bytes", path.string(),
                                                                  maxFileBytes)}};
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return Read(bytes, options);
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    if (std::string error = WriteTemporary(temporary, bytes); !error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string error = SystemError("replace", path);
        ::unlink(temporary.c_str());
        return error;
    }
    SyncDirectory(path.parent_path());
    return {};
}

}  // namespace td::nrbf
