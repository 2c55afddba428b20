/*
 * Opens files with POSIX calls and judges them by asking fstat about the open descriptor, so the
 * file judged is the very one then read or written. Reading gathers chunks into a string and
 * reports a failure as a status with a message. Opening for output hands back a bare descriptor,
 * which the caller must close, or -1 with the reason set.
 */
#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace td {
namespace {

// Reads errno, so call it before another system call can change it.
std::string SystemError(std::string_view action, const std::filesystem::path& path) {
    return fmt::format("cannot {} {}: {}", action, path.string(), std::strerror(errno));
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

RegularFileText ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    using Status = RegularFileText::Status;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat could
    // refuse it.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        return {errno == ENOENT ? Status::Missing : Status::Unreadable, {}, SystemError("open", path)};
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return {Status::Unreadable, {}, SystemError("examine", path)};
    if (!S_ISREG(info.st_mode))
        return {Status::NotRegular, {}, fmt::format("{} is not a regular file", path.string())};
    RegularFileText result{Status::Read, {}, {}};
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {Status::Unreadable, {}, SystemError("read", path)};
        if (got == 0) break;
        // Tested before the append, so the text never grows past the limit and a file of exactly
        // maxBytes passes: with 100000, a first chunk of 65536 leaves room for 34464 more.
        if (result.text.size() + static_cast<std::size_t>(got) > maxBytes) {
            return {Status::TooLarge, {}, fmt::format("{} is larger than {} bytes", path.string(), maxBytes)};
        }
        result.text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return result;
}

int OpenOutputFile(const std::filesystem::path& path, std::string& error, bool empty, bool followLink) {
    // Without O_TRUNC first: a FIFO or a device must not be touched before it is judged.
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW), 0644);
    if (fd < 0) {
        error = errno == ENXIO
                    ? fmt::format("{} is not a regular file (a FIFO with no reader)", path.string())
                : errno == ELOOP ? fmt::format("{} is a link, not a file of the game's own", path.string())
                                 : SystemError("open", path);
        return -1;
    }
    struct stat info {};
    // A FIFO that has a reader opens without error and is refused only here.
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        error = fmt::format("{} is not a regular file", path.string());
        ::close(fd);
        return -1;
    }
    // O_NONBLOCK was needed only for the open; it is cleared so that the caller's writes wait as
    // usual.
    if ((empty && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = SystemError("write", path);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace td
