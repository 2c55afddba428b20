#pragma once
// An advisory lock on a directory, held through a lock file in it for as long as the object
// lives (and released by the system when the process ends, however it ends). Two processes that
// use the same data directory find out about each other instead of writing over each other.

#include <filesystem>
#include <string>

namespace td {

class DirectoryLock {
  public:
    enum class Result { Held, HeldByAnother, Unavailable };

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock on `directory` through the file `lockFileName` in it, without waiting.
    // HeldByAnother: another holder has it. Unavailable: the lock file cannot be made (a read-only
    // directory, say); what failed is in `error()`. Releases any lock held before.
    Result Acquire(const std::filesystem::path& directory, const std::string& lockFileName);
    void Release();
    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace td
