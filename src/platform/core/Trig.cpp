#include "platform/core/Trig.h"

#include <cmath>

namespace td::Trig {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi / 2 split so that k * kHalfPiHigh is exact for the multiples an angle reduces by.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kTwoPi = 6.28318530717958647693;

// Taylor series on |r| <= pi / 4, where the terms left out are below 1e-18.
double SinNear(double r) {
    const double r2 = r * r;
    double sum = 1.0 / 355687428096000.0;  // 1 / 17!
    sum = 1.0 / 1307674368000.0 - r2 * sum;
    sum = 1.0 / 6227020800.0 - r2 * sum;
    sum = 1.0 / 39916800.0 - r2 * sum;
    sum = 1.0 / 362880.0 - r2 * sum;
    sum = 1.0 / 5040.0 - r2 * sum;
    sum = 1.0 / 120.0 - r2 * sum;
    sum = 1.0 / 6.0 - r2 * sum;
    return r - r * r2 * sum;
}

double CosNear(double r) {
    const double r2 = r * r;
    double sum = 1.0 / 6402373705728000.0;  // 1 / 18!
    sum = 1.0 / 20922789888000.0 - r2 * sum;
    sum = 1.0 / 87178291200.0 - r2 * sum;
    sum = 1.0 / 479001600.0 - r2 * sum;
    sum = 1.0 / 3628800.0 - r2 * sum;
    sum = 1.0 / 40320.0 - r2 * sum;
    sum = 1.0 / 720.0 - r2 * sum;
    sum = 1.0 / 24.0 - r2 * sum;
    sum = 0.5 - r2 * sum;
    return 1.0 - r2 * sum;
}

// The angle reduced to [-pi/4, pi/4] and which quarter turn it was in (0 to 3).
struct Reduced {
    double angle;
    int quarter;
};

Reduced Reduce(double x) {
    // fmod is exact, so every library gives the same result; small angles skip it.
    if (std::fabs(x) > 1.0e5) x = std::fmod(x, kTwoPi);
    const double k = std::floor(x * kTwoOverPi + 0.5);
    const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    const int quarter = static_cast<int>(k - 4.0 * std::floor(k / 4.0));
    return {r, quarter};
}

// atan on [0, 1]: halved twice (atan a = 2 atan(a / (1 + sqrt(1 + a^2)))) to |u| <= tan(pi/16),
// then a Taylor series whose left-out terms are below 1e-17.
double AtanUnit(double a) {
    for (int i = 0; i < 2; ++i) a = a / (1.0 + std::sqrt(1.0 + a * a));
    const double a2 = a * a;
    double sum = 0.0;
    for (int n = 12; n >= 0; --n) sum = 1.0 / (2 * n + 1) - a2 * sum;
    return 4.0 * a * sum;
}

double Atan2Double(double y, double x) {
    if (x == 0.0 && y == 0.0) return 0.0;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    double angle = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
    if (x < 0.0) angle = kPi - angle;
    return y < 0.0 ? -angle : angle;
}

}  // namespace

float Sin(float radians) {
    const Reduced r = Reduce(radians);
    switch (r.quarter) {
        case 0:
            return static_cast<float>(SinNear(r.angle));
        case 1:
            return static_cast<float>(CosNear(r.angle));
        case 2:
            return static_cast<float>(-SinNear(r.angle));
        default:
            return static_cast<float>(-CosNear(r.angle));
    }
}

float Cos(float radians) {
    const Reduced r = Reduce(radians);
    switch (r.quarter) {
        case 0:
            return static_cast<float>(CosNear(r.angle));
        case 1:
            return static_cast<float>(-SinNear(r.angle));
        case 2:
            return static_cast<float>(-CosNear(r.angle));
        default:
            return static_cast<float>(SinNear(r.angle));
    }
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2Double(y, x));
}

float Acos(float cosine) {
    double c = cosine;
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return static_cast<float>(Atan2Double(std::sqrt((1.0 - c) * (1.0 + c)), c));
}

}  // namespace td::Trig
