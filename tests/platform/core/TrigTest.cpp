/*
 * Checks the float functions of Trig against the double versions of the standard library, rounded
 * to float. UlpsApart measures the gap in representable floats, and mostly a gap of one is
 * allowed; sine and cosine near zero are compared absolutely instead. The inputs mix hand-picked
 * edge cases with dense sweeps.
 */
#include "platform/core/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace td::test {
namespace {

// How many floats lie between a and b (0 when they are the same float).
int64_t UlpsApart(float a, float b) {
    auto ordered = [](float f) {
        int32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // Negative floats have bit patterns that grow as the value falls, so they are mirrored
        // below zero to put the floats in numeric order. -0.0f has the bits INT32_MIN and maps to
        // 0, the same as 0.0f; the next float below maps to -1. The 64-bit type keeps the
        // difference of two far-apart values from overflowing.
        return bits < 0 ? int64_t{INT32_MIN} - bits : int64_t{bits};
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Angles where a reduction slips first: around every quarter turn, tiny, and far from zero.
std::vector<float> Angles() {
    std::vector<float> angles{0.0f, -0.0f, 1e-30f,     -1e-8f,    3.14159265f, -3.14159265f,
                              1e5f, -1e5f, 1.0e5f + 1, 123456.7f, -9876543.0f, 3.0e7f};
    for (int quarter = -40; quarter <= 40; ++quarter) {
        const float at = static_cast<float>(quarter * 1.57079632679489661923);
        // The neighbours on both sides catch a reduction that picks the wrong quarter right at the
        // boundary.
        angles.insert(angles.end(), {at, std::nextafter(at, 1e9f), std::nextafter(at, -1e9f)});
    }
    for (float x = -1000.0f; x <= 1000.0f; x += 0.0371f) angles.push_back(x);
    return angles;
}

TEST(TrigTest, SineAndCosineAreWithinOneUlpOfTheExactValue) {
    for (const float x : Angles()) {
        SCOPED_TRACE(testing::Message() << "angle " << x);
        const float sine = static_cast<float>(std::sin(static_cast<double>(x)));
        const float cosine = static_cast<float>(std::cos(static_cast<double>(x)));
        // Near a zero of the function the float result is tiny; compare it absolutely there.
        if (std::fabs(sine) > 1e-6f)
            EXPECT_LE(UlpsApart(Trig::Sin(x), sine), 1);
        else
            EXPECT_NEAR(Trig::Sin(x), sine, 1e-12f);
        if (std::fabs(cosine) > 1e-6f)
            EXPECT_LE(UlpsApart(Trig::Cos(x), cosine), 1);
        else
            EXPECT_NEAR(Trig::Cos(x), cosine, 1e-12f);
    }
}

TEST(TrigTest, ArcTangentCoversEveryQuadrantAndTheAxes) {
    struct Case {
        float y, x;
    };
    const std::vector<Case> cases{{0, 1},      {1, 0},      {0, -1},      {-1, 0},       {1, 1},
                                  {-1, -1},    {1, -1},     {-1, 1},      {3, 4},        {-4, 3},
                                  {1e-20f, 1}, {1, 1e-20f}, {-2, -7},     {0.4f, 0.41f}, {1e20f, -3},
                                  {5, 1e-3f},  {-0.0f, 1},  {0.5f, -0.0f}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << ", x " << c.x);
        const float exact =
            static_cast<float>(std::atan2(static_cast<double>(c.y), static_cast<double>(c.x)));
        EXPECT_LE(UlpsApart(Trig::Atan2(c.y, c.x), exact), 1) << Trig::Atan2(c.y, c.x) << " vs " << exact;
    }
    EXPECT_EQ(Trig::Atan2(0, 0), 0.0f) << "no direction reads as no angle";
    // About 460 values of y against four of x, two on each side of the y axis; the ASSERT stops at
    // the first miss rather than flooding the log.
    for (float y = -3; y <= 3; y += 0.013f) {
        for (const float x : {-2.5f, -0.3f, 0.7f, 4.0f}) {
            const float exact =
                static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
            ASSERT_LE(UlpsApart(Trig::Atan2(y, x), exact), 1) << "y " << y << ", x " << x;
        }
    }
}

TEST(TrigTest, ArcCosineIsExactAtTheEndsAndClampsOutsideThem) {
    EXPECT_EQ(Trig::Acos(1), 0.0f);
    EXPECT_FLOAT_EQ(Trig::Acos(-1), 3.14159265f);
    EXPECT_FLOAT_EQ(Trig::Acos(0), 1.57079633f);
    // Just past 1 std::acos gives NaN; the clamp treats the input as 1, which is angle 0.
    EXPECT_EQ(Trig::Acos(1.0001f), 0.0f) << "a dot product rounded past 1";
    EXPECT_FLOAT_EQ(Trig::Acos(-1.5f), 3.14159265f);
    for (float c = -1; c <= 1; c += 0.0007f) {
        const float exact = static_cast<float>(std::acos(static_cast<double>(c)));
        ASSERT_LE(UlpsApart(Trig::Acos(c), exact), 1) << "cosine " << c;
    }
}

}  // namespace
}  // namespace td::test
