/*
 * Times the steps of startup and writes them as one trace entry. Each Mark closes a step that
 * began at the previous Mark, or at construction for the first. AddAlongside copies in the steps
 * of a second timer as they stand, so it belongs after that timer's last Mark and before
 * WriteTrace.
 */
#include "platform/core/StartupTimes.h"

#include "platform/core/Trace.h"

#include <algorithm>

namespace td {
namespace {

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

StartupTimes::StartupTimes()
    : start_(std::chrono::steady_clock::now()), last_(start_), startWall_(std::chrono::system_clock::now()) {}

void StartupTimes::Mark(std::string_view name) {
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    // Past kMaxSteps the step is dropped, but last_ still moves, so the total includes its time.
    if (count_ < kMaxSteps) steps_[count_++] = {name, Milliseconds(now - last_)};
    last_ = now;
}

void StartupTimes::AddAlongside(const StartupTimes& other) {
    alongsideCount_ = other.count_;
    std::copy(other.steps_, other.steps_ + other.count_, alongside_);
    // Negative when the other timer started first.
    alongsideFrom_ = Milliseconds(other.start_ - start_);
}

void StartupTimes::WriteTrace() const {
    if (!Trace::IsOpen()) return;
    const auto json = [](const Step* steps, size_t count) {
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = 0; i < count; ++i)
            list.push_back({{"step", steps[i].name}, {"ms", steps[i].milliseconds}});
        return list;
    };
    // steady_clock readings are no dates, so the wall clock read at construction places the run in
    // time.
    const double mainAt = std::chrono::duration<double>(startWall_.time_since_epoch()).count();
    nlohmann::json line = {
        {"mainAt", mainAt}, {"steps", json(steps_, count_)}, {"ms", Milliseconds(last_ - start_)}};
    if (alongsideCount_ > 0) {
        line["alongside"] = json(alongside_, alongsideCount_);
        line["alongsideFrom"] = alongsideFrom_;
    }
    Trace::Write("startup", std::move(line));
}

}  // namespace td
