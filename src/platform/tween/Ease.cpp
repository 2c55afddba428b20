/*
 * Maps a tween's linear progress to eased progress, one closed formula per curve, with no state
 * kept between calls. Each curve runs from 0 to 1, up to float rounding.
 */
#include "platform/tween/Ease.h"

#include "platform/core/Trig.h"

#include <algorithm>
#include <cmath>

namespace td {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Powers by multiplication: the C libraries' pow differs between platforms in the last bit.
float Square(float v) {
    return v * v;
}
float Cube(float v) {
    return v * v * v;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // Besides pinning the ends, this keeps the square roots of the Circ curves from going
    // negative.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 1 - 0.5 * 0.5 / 2
            // = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - Square(-2 * t + 2) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - Cube(1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - Cube(-2 * t + 2) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - Square(-2 * t + 2)) + 1) / 2;
        // Overshoots, peaking near 1.1 at about t = 0.58 before settling back, so callers must
        // accept results above 1.
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1;
            return 1 + c3 * Cube(t - 1) + c1 * Square(t - 1);
        }
        case Ease::InSine:
            return 1 - Trig::Cos(t * kPi / 2);
        case Ease::OutSine:
            return Trig::Sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(Trig::Cos(kPi * t) - 1) / 2;
    }
    // A value matching no case eases linearly.
    return t;
}

}  // namespace td
