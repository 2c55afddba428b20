#pragma once
// The clocks of a frame: game time (scaled), real time, and the global time scale.

#include <cstdint>
#include <optional>

namespace td {

struct TimeState {
    double time = 0;              // game time since start, scaled
    double realtime = 0;          // real time since start
    float deltaTime = 0;          // this frame's game time
    float unscaledDeltaTime = 0;  // this frame's real time (clamped)
    float timeScale = 1;
    float gameSpeed = 1;  // the player's fast-forward, on top of the time scale
    // Game time without the fast-forward: real time x time scale. The iris transition and camera
    // drags run on it, so they keep their pace at any game speed and still stop while paused.
    double normalSpeedTime = 0;
    float normalSpeedDeltaTime = 0;
    int64_t frameCount = 0;
    float maximumDeltaTime = 0.1f;
    // The device clock (seconds since 1970, UTC) as this frame reads it, when a recording or a
    // replay holds it still for the frame; otherwise unset and the clock is read live.
    std::optional<int64_t> wallClockSeconds;

    void BeginFrame(double realDelta);
};

// Static view of the running engine's clocks, as the game reads them.
class Time {
  public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static double realtimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    // Game time advances by timeScale x gameSpeed; the time scale keeps its own rules (0 while
    // paused, 1 when resumed), so a pause and a resume leave the chosen speed as it was.
    static float gameSpeed();
    static void SetGameSpeed(float speed);
    // This frame's game time and game time so far, both without the game speed (the time
    // scale's rules alone); at normal speed they equal deltaTime and time.
    static float deltaTimeAtNormalSpeed();
    static double timeAtNormalSpeed();
    static int64_t frameCount();
    static constexpr float fixedDeltaTime = 0.02f;
};

}  // namespace td
