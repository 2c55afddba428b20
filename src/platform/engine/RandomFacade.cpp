// The static Random the game draws from: the running engine's seeded generator.
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"

namespace td {

float Random::Range(float min, float max) {
    return Engine::Get().random().NextFloat(min, max);
}
int Random::Below(int bound) {
    return Engine::Get().random().NextInt(0, bound);
}
int Random::Range(int min, int max) {
    return Engine::Get().random().NextInt(min, max);
}

}  // namespace td
