#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace td {

PeakLimiter::PeakLimiter(int sampleRate, int channels)
    : channels_(std::max(channels, 1)),
      releasePerFrame_(1.0f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1)))) {}

void PeakLimiter::Process(float* samples, size_t frames) {
    for (size_t frame = 0; frame < frames; ++frame) {
        float* const first = samples + frame * static_cast<size_t>(channels_);
        float loudest = 0;
        for (int c = 0; c < channels_; ++c) loudest = std::max(loudest, std::fabs(first[c]));
        gain_ = std::min(1.0f, gain_ + releasePerFrame_);
        // A hair under the exact ratio, so that rounding never lifts the product over the ceiling.
        if (loudest * gain_ > kCeiling) gain_ = std::nextafter(kCeiling / loudest, 0.0f);
        if (gain_ >= 1.0f) continue;
        for (int c = 0; c < channels_; ++c) first[c] *= gain_;
    }
}

}  // namespace td
