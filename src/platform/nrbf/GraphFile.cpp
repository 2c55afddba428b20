/*
 * Reads files whole under a size limit and replaces them atomically, reporting failures as values
 * with a message. A write goes to a temporary file in the target's directory, is flushed and
 * closed, and only then renamed over the target; the directory is synced last. That order is what
 * keeps the old content intact until the new content is complete. A small owning class closes
 * descriptors on early returns, while the write path closes explicitly to see the result.
 */
#include "platform/nrbf/GraphFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace td::nrbf {
namespace {

// Reads errno, so it must be called straight after the failing call, before another one can change
// it.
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
    // The source gives up its descriptor, so that only one of the two objects closes it.
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closing can report a failed write-back; it must be checked, not left to the destructor.
    bool Close() {
        // The member is cleared before closing, so the destructor does not close the same number
        // again, which by then could belong to another open file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// A write may take only part of the data: if 4096 of 10000 bytes go out, the loop continues with
// the remaining 5904. An interrupted call is repeated, and a result of zero counts as failure,
// since retrying it could loop forever.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A file of this write's own: the name holds the process and a counter, and O_EXCL makes sure
// no other file of that name existed (a leftover of a killed process with the same id).
FileDescriptor CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temporary) {
    // Atomic, so that threads writing at the same time draw different numbers.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        temporary = path;
        temporary += fmt::format(".{}-{}.tmp", ::getpid(), counter++);
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        // Only a name clash is retried, with a new number each time and 101 tries at most. The
        // result may be invalid; `temporary` then holds the last name tried, for the caller's
        // message.
        if (file.Valid() || errno != EEXIST || attempt == 100) return file;
    }
}

std::string WriteTemporary(FileDescriptor& file, const std::filesystem::path& temporary,
                           std::span<const std::uint8_t> bytes) {
    if (!WriteAll(file.Get(), bytes)) return SystemError("write", temporary);
    // The data must be on the disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete content.
    if (::fsync(file.Get()) != 0) return SystemError("flush", temporary);
    if (!file.Close()) return SystemError("close", temporary);
    return {};
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void SyncDirectory(const std::filesystem::path& directory) {
    // A bare file name has an empty parent path, which stands for the current directory.
    FileDescriptor dir(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
}

}  // namespace

FileBytes ReadFileBytes(const std::filesystem::path& path, std::size_t maxFileBytes) {
    // Non-blocking, so that a FIFO without a writer cannot hold the game at its start.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) {
        const FileStatus status = errno == ENOENT ? FileStatus::Missing : FileStatus::Unreadable;
        return FileBytes{status, {}, SystemError("open", path)};
    }
    struct stat info {};
    // Examines the open descriptor, not the path, so the file checked is the very one read below
    // even if the path is replaced meanwhile.
    if (::fstat(file.Get(), &info) != 0)
        return FileBytes{FileStatus::Unreadable, {}, SystemError("examine", path)};
    if (!S_ISREG(info.st_mode))
        return FileBytes{FileStatus::Unreadable, {}, fmt::format("{} is not a regular file", path.string())};
    FileBytes result{FileStatus::Read, {}, {}};
    std::uint8_t chunk[8192];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileBytes{FileStatus::Unreadable, {}, SystemError("read", path)};
        // End of file. An empty file therefore ends as Read with no bytes.
        if (got == 0) break;
        // Checked before appending and against the bytes really read, so a file that grows
        // meanwhile is bounded too. With the default limit of 1048576, 128 full chunks of 8192 are
        // accepted and one byte more is refused.
        if (result.bytes.size() + static_cast<std::size_t>(got) > maxFileBytes) {
            return FileBytes{FileStatus::TooLarge,
                             {},
                             fmt::format("{} is larger than {} bytes", path.string(), maxFileBytes)};
        }
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    }
    return result;
}

ReadResult ReadFile(const std::filesystem::path& path, const ReadOptions& options, std::size_t maxFileBytes) {
    FileBytes file = ReadFileBytes(path, maxFileBytes);
    if (file.status != FileStatus::Read) {
        // For a file over the limit the error points at the first byte past it; the other failures
        // have no position and use 0.
        const std::size_t offset = file.status == FileStatus::TooLarge ? maxFileBytes : 0;
        return ReadResult{std::nullopt, ReadError{offset, std::move(file.error)}};
    }
    return Read(file.bytes, options);
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::path temporary;
    FileDescriptor file = CreateTemporary(path, temporary);
    if (!file.Valid()) return SystemError("create", temporary);
    if (std::string error = WriteTemporary(file, temporary, bytes); !error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The message is built before the unlink, which could overwrite errno.
        std::string error = SystemError("replace", path);
        ::unlink(temporary.c_str());
        return error;
    }
    SyncDirectory(path.parent_path());
#ifdef __EMSCRIPTEN__
    // The browser keeps the files in memory: the page copies them to its lasting storage.
    EM_ASM({
        if (Module.persistFiles) Module.persistFiles();
    });
#endif
    return {};
}

void RemoveStaleTemporaries(const std::filesystem::path& path) {
    // The final dot keeps out files that merely begin alike: for "save", "save.12-0.tmp" matches
    // but "save2.12-0.tmp" does not.
    const std::string prefix = path.filename().string() + ".";
    std::error_code error;
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    // If the directory cannot be opened, the error overload yields an empty range and nothing is
    // removed.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".tmp") && entry.is_regular_file(error)) {
            // A failed removal is passed over, and the loop goes on to the next entry.
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace td::nrbf
