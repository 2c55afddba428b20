// The limiter at the end of the mix: a busy moment (many sounds adding up far beyond full scale)
// stays below the ceiling, a quiet mix passes untouched, and the gain comes back after a burst.

#include "platform/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace td::test {
namespace {

constexpr int kRate = 44100;

// `seconds` of a 440 Hz tone of `amplitude` on every channel, interleaved.
std::vector<float> Tone(int channels, float amplitude, double seconds) {
    const auto frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f) {
        const auto value = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 440 * f / kRate));
        for (int c = 0; c < channels; ++c)
            samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = value;
    }
    return samples;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

TEST(PeakLimiterTest, AQuietMixPassesUntouched) {
    for (const int channels : {1, 2, 6}) {
        PeakLimiter limiter(kRate, channels);
        const std::vector<float> quiet = Tone(channels, 0.9f, 0.5);
        std::vector<float> out = quiet;
        limiter.Process(out.data(), out.size() / static_cast<size_t>(channels));
        EXPECT_EQ(out, quiet) << channels << " channels";
    }
}

TEST(PeakLimiterTest, ManySoundsAtOnceStayBelowFullScaleAndTheGainComesBack) {
    for (const int channels : {1, 2}) {
        PeakLimiter limiter(kRate, channels);
        std::vector<float> burst = Tone(channels, 9.3f, 0.3);  // eight explosions on top of each other
        limiter.Process(burst.data(), burst.size() / static_cast<size_t>(channels));
        EXPECT_LE(Peak(burst), PeakLimiter::kCeiling) << channels << " channels";
        EXPECT_GT(Peak(burst), 0.9f * PeakLimiter::kCeiling) << "limited, not silenced";

        std::vector<float> after = Tone(channels, 0.5f, PeakLimiter::kReleaseSeconds + 0.05);
        limiter.Process(after.data(), after.size() / static_cast<size_t>(channels));
        EXPECT_EQ(limiter.gain(), 1.0f) << "back to unity within the release time";
        const std::vector<float> clean = Tone(channels, 0.5f, PeakLimiter::kReleaseSeconds + 0.05);
        EXPECT_FLOAT_EQ(after.back(), clean.back());
    }
}

}  // namespace
}  // namespace td::test
