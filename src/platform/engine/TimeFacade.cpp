// The static Time view the game reads, on the running engine's clocks.
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace td {

float Time::time() {
    // A float keeps 24 significant bits, so the result grows coarser as the run goes on: past
    // 131072 seconds (about 36 hours) its steps are 1/64 s. timeAsDouble() gives the same clock
    // without that rounding.
    return static_cast<float>(Engine::Get().time().time);
}
double Time::timeAsDouble() {
    return Engine::Get().time().time;
}
float Time::deltaTime() {
    return Engine::Get().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Get().time().unscaledDeltaTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::Get().time().realtime);
}
double Time::realtimeAsDouble() {
    return Engine::Get().time().realtime;
}
float Time::timeScale() {
    return Engine::Get().time().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, so -0.5 becomes 0. NaN becomes 0 too, because std::max
    // keeps its first argument when the comparison is false.
    Engine::Get().time().timeScale = std::max(0.0f, scale);
}
float Time::gameSpeed() {
    return Engine::Get().time().gameSpeed;
}
void Time::SetGameSpeed(float speed) {
    Engine::Get().time().gameSpeed = std::max(0.0f, speed);
}
float Time::deltaTimeAtNormalSpeed() {
    return Engine::Get().time().normalSpeedDeltaTime;
}
double Time::timeAtNormalSpeed() {
    return Engine::Get().time().normalSpeedTime;
}
int64_t Time::frameCount() {
    return Engine::Get().time().frameCount;
}

}  // namespace td
