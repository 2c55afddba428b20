#pragma once
// How long the way from main to the first presented frame takes, step by step. The start-up
// benchmark (scripts/bench-startup) reads it from the trace: one "startup" line after the first
// present, nothing when the trace is off. A step costs one clock read. Work done on another thread
// meanwhile has its own StartupTimes, whose steps join these as the steps "alongside".

#include <chrono>
#include <cstddef>
#include <string_view>

namespace td {

class StartupTimes {
  public:
    static constexpr size_t kMaxSteps = 24;

    // The clocks start here: construct it first thing in main.
    StartupTimes();

    // Ends the step `name` (a literal: kept by pointer) now; the next one starts.
    void Mark(std::string_view name);
    // Takes the steps of work that ran on another thread (timed by `other`, made there) as the
    // steps alongside these; their own total is not part of this one.
    void AddAlongside(const StartupTimes& other);
    // Writes the "startup" trace line: the wall clock at main (seconds since 1970, for a launcher
    // that noted when it started the process), each step's milliseconds and their total, and the
    // steps alongside with when they began (milliseconds after main).
    void WriteTrace() const;

  private:
    struct Step {
        std::string_view name;
        double milliseconds = 0;
    };

    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
    std::chrono::system_clock::time_point startWall_;
    Step steps_[kMaxSteps]{};
    size_t count_ = 0;
    Step alongside_[kMaxSteps]{};
    size_t alongsideCount_ = 0;
    double alongsideFrom_ = 0;
};

}  // namespace td
