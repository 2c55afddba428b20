#pragma once
// Makes the bytes written to a file last through a power loss (fdatasync), on a thread of its own:
// a sync waits for the disk, a millisecond or more, and the frame that asks for one must not wait
// with it. At most one sync runs at a time; one asked for while another runs follows it. In the
// browser there is no such thread and no disk to wait for: the page copies the files itself.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace td {

class FileSyncer {
  public:
    FileSyncer() = default;
    ~FileSyncer();
    FileSyncer(const FileSyncer&) = delete;
    FileSyncer& operator=(const FileSyncer&) = delete;

    // The file descriptor to sync from now on (-1: none). A sync asked for the one before is done
    // first, so that the descriptor may be closed once this returns.
    void Follow(int fd);
    // Asks for a sync of the file and returns at once; allocates nothing.
    void Request();
    // Waits until every sync asked for is done.
    void Drain();
    // The reason the last sync failed, once (then empty until another fails).
    std::string TakeError();
    // Syncs done so far (tests and benchmarks).
    int done() const;

  private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    int fd_ = -1;
    bool due_ = false;
    bool running_ = false;
    bool stopping_ = false;
    int done_ = 0;
    int error_ = 0;
    std::thread thread_;
};

}  // namespace td
