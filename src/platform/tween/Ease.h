#pragma once
// Ease curves: map the fraction of a tween's time (0..1) to the fraction of its way.

#include <string_view>

namespace td {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InCirc,
    OutCirc,
    InOutCirc,
    OutBack,
    InSine,
    OutSine,
    InOutSine,
};

float Evaluate(Ease ease, float t);

}  // namespace td
