#pragma once
// Seedable random numbers, so that a run with the same seed plays the same.

#include <cstdint>
#include <random>

namespace td {

class Random {
  public:
    explicit Random(uint64_t seed) : generator_(seed) {}
    void Seed(uint64_t seed) { generator_.seed(seed); }

    // A float in the closed range [min, max].
    static float Range(float min, float max);
    // An integer in [0, bound); 0 when bound is 0 or less.
    static int Below(int bound);
    // An integer in [min, max) like the engine's integer range.
    static int Range(int min, int max);

    float NextFloat(float min, float max);
    int NextInt(int min, int max);

  private:
    std::mt19937_64 generator_;
};

}  // namespace td
