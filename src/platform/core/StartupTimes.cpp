#include "platform/core/StartupTimes.h"

#include "platform/core/Trace.h"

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
    if (count_ < kMaxSteps) steps_[count_++] = {name, Milliseconds(now - last_)};
    last_ = now;
}

void StartupTimes::WriteTrace() const {
    if (!Trace::IsOpen()) return;
    nlohmann::json steps = nlohmann::json::array();
    for (size_t i = 0; i < count_; ++i)
        steps.push_back({{"step", steps_[i].name}, {"ms", steps_[i].milliseconds}});
    const double mainAt = std::chrono::duration<double>(startWall_.time_since_epoch()).count();
    Trace::Write("startup",
                 {{"mainAt", mainAt}, {"steps", std::move(steps)}, {"ms", Milliseconds(last_ - start_)}});
}

}  // namespace td
