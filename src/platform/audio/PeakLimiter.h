#pragma once
// The last stage of the mix: keeps the sum of every sound playing below full scale, so a busy
// round never clips. Each frame (one sample per output channel) is scaled by the limiter's gain,
// which drops at once to whatever keeps the frame's loudest sample at the ceiling and comes back
// to 1 over the release time. A mix that stays below the ceiling passes untouched.

#include <cstddef>

namespace td {

class PeakLimiter {
  public:
    static constexpr float kCeiling = 0.944f;        // -0.5 dBFS
    static constexpr float kReleaseSeconds = 0.25f;  // from full reduction back to unity gain

    PeakLimiter(int sampleRate, int channels);
    // Limits interleaved float samples in place; `frames` frames of `channels` samples each.
    void Process(float* samples, size_t frames);
    float gain() const { return gain_; }
    int channels() const { return channels_; }

  private:
    int channels_;
    float releasePerFrame_;  // how much the gain may rise per frame
    float gain_ = 1;
};

}  // namespace td
