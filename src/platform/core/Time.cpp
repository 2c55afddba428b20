/*
 * Steps the frame clocks in a chain: clamped, scaled, then sped up.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace td {

void TimeState::BeginFrame(double realDelta) {
    ++frameCount;
    realtime += realDelta;
    // With the default cap, a 0.5 s frame counts as 0.1 here.
    unscaledDeltaTime = static_cast<float>(std::min(realDelta, static_cast<double>(maximumDeltaTime)));
    normalSpeedDeltaTime = unscaledDeltaTime * timeScale;
    normalSpeedTime += normalSpeedDeltaTime;
    deltaTime = normalSpeedDeltaTime * gameSpeed;
    time += deltaTime;
}

}  // namespace td
