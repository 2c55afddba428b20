#include "platform/harness/FileSyncer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace td {

FileSyncer::~FileSyncer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void FileSyncer::Follow(int fd) {
    Drain();
    const std::lock_guard lock(mutex_);
    fd_ = fd;
#ifndef __EMSCRIPTEN__
    // Started with the first file, so that a request allocates nothing.
    if (fd >= 0 && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
#endif
}

void FileSyncer::Request() {
#ifdef __EMSCRIPTEN__
    return;
#else
    {
        const std::lock_guard lock(mutex_);
        if (fd_ < 0) return;
        due_ = true;
    }
    wake_.notify_one();
#endif
}

void FileSyncer::Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !due_ && !running_; });
}

std::string FileSyncer::TakeError() {
    const std::lock_guard lock(mutex_);
    const int error = error_;
    error_ = 0;
    return error == 0 ? std::string() : std::strerror(error);
}

int FileSyncer::done() const {
    const std::lock_guard lock(mutex_);
    return done_;
}

void FileSyncer::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        if (!due_) return;  // stopping with nothing left to sync
        due_ = false;
        running_ = true;
        const int fd = fd_;
        lock.unlock();
        // The descriptor stays open meanwhile: Follow waits for this sync before it lets it go.
        const int result = fd < 0 ? 0 : ::fdatasync(fd);
        const int error = result == 0 ? 0 : errno;
        lock.lock();
        running_ = false;
        ++done_;
        if (error != 0) error_ = error;
        idle_.notify_all();
    }
}

}  // namespace td
