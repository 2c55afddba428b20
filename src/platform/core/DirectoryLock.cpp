#include "platform/core/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace td {

#ifdef __EMSCRIPTEN__
namespace {
// The browser's file system is the tab's own: the page finds out whether another tab of the game
// holds the saves (a Web Lock) before the game starts.
EM_JS(int, td_saves_held_elsewhere, (), { return Module.savesHeldElsewhere ? 1 : 0; });
}  // namespace
#endif

DirectoryLock::~DirectoryLock() {
    Release();
}

DirectoryLock::Result DirectoryLock::Acquire(const std::filesystem::path& directory,
                                             const std::string& lockFileName) {
    Release();
    const std::filesystem::path file = directory / lockFileName;
#ifdef __EMSCRIPTEN__
    if (td_saves_held_elsewhere()) {
        error_ = "another tab of the game holds the saves";
        return Result::HeldByAnother;
    }
#endif
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    int failure = errno;
    // On a read-only directory a lock file made earlier still serves: a lock needs no write access.
    if (fd < 0 && (failure == EROFS || failure == EACCES)) {
        fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // No lock file to fall back on: the reason is that none could be made.
        if (fd < 0 && errno != ENOENT) failure = errno;
    }
    if (fd < 0) {
        error_ = fmt::format("cannot open {}: {}", file.string(), std::strerror(failure));
        return Result::Unavailable;
    }
    // A FIFO or a device in the lock file's place is no lock.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = fmt::format("cannot lock {}: not a regular file", file.string());
        ::close(fd);
        return Result::Unavailable;
    }
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool busy = errno == EWOULDBLOCK;
        error_ = fmt::format("cannot lock {}: {}", file.string(), std::strerror(errno));
        ::close(fd);
        return busy ? Result::HeldByAnother : Result::Unavailable;
    }
    fd_ = fd;
    error_.clear();
    return Result::Held;
}

void DirectoryLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the lock file releases the lock
    fd_ = -1;
}

}  // namespace td
