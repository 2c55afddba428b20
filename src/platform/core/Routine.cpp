/*
 * Supplies the memory of routine frames and the waiting side of co_await. Each await_transform
 * notes in the promise what the routine waits for and suspends it; RoutineScheduler then dates
 * that wait and tests it once a frame. Freed frames go onto lists shared by all routines without a
 * lock, so routines must be created and destroyed on one thread.
 */
#include "platform/core/Routine.h"

#include "platform/core/Debug.h"

#include <array>
#include <exception>
#include <new>

namespace td {
namespace {

// Free routine frames by size in steps of 64 bytes, each holding the next free one of its size.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kPooledSizes = 32;  // frames up to 2 KiB
struct FreeFrame {
    FreeFrame* next;
};
std::array<FreeFrame*, kPooledSizes> freeFrames{};

// Rounds up to whole steps: 100 bytes give class 2, a block of 128.
std::size_t SizeClass(std::size_t size) {
    return (size + kFrameStep - 1) / kFrameStep;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPooledSizes) return ::operator new(size);
    if (FreeFrame* frame = freeFrames[sizeClass]) {
        freeFrames[sizeClass] = frame->next;
        return frame;
    }
    // Allocates the whole step, not just size, so that the block can later serve any frame of its
    // class.
    return ::operator new(sizeClass* kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPooledSizes) {
        ::operator delete(frame);
        return;
    }
    // The link is written into the dead frame itself, so the lists need no memory of their own.
    auto* freed = static_cast<FreeFrame*>(frame);
    freed->next = freeFrames[sizeClass];
    freeFrames[sizeClass] = freed;
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown to learn its type. Returning normally then takes the coroutine to its final
        // suspend, so an error ends this routine alone and the scheduler sees it as done.
        throw;
    } catch (const std::exception& error) {
        Debug::LogError(fmt::format("A timed routine stopped on an error: {}", error.what()));
    } catch (...) {
        Debug::LogError("A timed routine stopped on an unknown error");
    }
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::GameTime;
    waitSeconds = w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealTime;
    waitSeconds = w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    // Kept in the promise because the scheduler calls it again on later frames.
    condition = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsOrUntil w) {
    wait = WaitKind::GameTimeOrUntil;
    waitSeconds = w.seconds;
    condition = std::move(w.condition);
    return {};
}

}  // namespace td
