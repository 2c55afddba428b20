#pragma once
// Timed routines as C++20 coroutines. A routine reads like the steps it implements:
//
//     Routine CountDown() {
//         co_await WaitForSeconds{2};
//         while (!done) co_await NextFrame{};
//     }
//
// Started through Component::StartRoutine, which runs the first step inside the call. The engine
// resumes suspended routines once a frame after the per-frame updates; deactivating or destroying
// the owner stops them.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace td {

struct NextFrame {};
struct WaitForSeconds {
    float seconds = 0;  // of game time (stands still at time scale 0)
};
struct WaitForSecondsRealtime {
    float seconds = 0;  // of real time
};
struct WaitUntil {
    std::function<bool()> condition;  // tested once a frame, after the per-frame updates
};
// Seconds of game time, cut short from the next frame on when the condition holds (a wait the
// player may end early).
struct WaitForSecondsOrUntil {
    float seconds = 0;
    std::function<bool()> condition;
};

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, Until, GameTimeOrUntil };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float waitSeconds = 0;  // as awaited; the scheduler turns it into the deadline
        double deadline = 0;
        int64_t suspendedOnFrame = 0;
        std::function<bool()> condition;

        // Routine frames come from a pool by size: starting a routine in steady play allocates
        // nothing (routines run on the frame-loop thread only).
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds wait);
        std::suspend_always await_transform(WaitForSecondsRealtime wait);
        std::suspend_always await_transform(WaitUntil wait);
        std::suspend_always await_transform(WaitForSecondsOrUntil wait);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine for StopRoutine; 0 is none.
using RoutineId = uint64_t;

}  // namespace td
