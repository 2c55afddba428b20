/*
 * Draws floats and integers from one seeded generator, so the order of calls decides the values.
 */
#include "platform/core/Random.h"

#include <utility>

namespace td {

float Random::NextFloat(float min, float max) {
    if (max < min) std::swap(min, max);
    // 24 random bits map evenly onto [0, 1] including both ends.
    const auto bits = static_cast<uint32_t>(generator_() >> 40);
    const float unit = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * unit;
}

int Random::NextInt(int min, int max) {
    // An empty or reversed range draws nothing and leaves the generator where it was.
    if (max <= min) return min;
    // The distribution includes both ends, so NextInt(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(generator_);
}

}  // namespace td
