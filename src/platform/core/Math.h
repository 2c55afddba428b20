/*
 * Arithmetic returns new values component by component, and the compound operators are built on
 * the plain ones. The functions declared here without a body, such as Normalized and Slerp, are
 * defined in Math.cpp on top of these operators and Mathf. Equality compares components exactly,
 * with no tolerance; Mathf::Approximately is the tolerant comparison for single floats. The vector
 * and float Lerp take t as given, while Color::Lerp and Vector3::Slerp clamp it to 0..1 first.
 */
#pragma once
// Small value types of the engine: 2D/3D vectors, colours, rectangles, and float helpers.

#include <algorithm>
#include <cmath>

namespace td {

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // At run time a zero `s` gives infinities or NaN rather than an error, so callers have to rule
    // it out first, as Normalized does.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing lengths; the limit has to be squared
    // too, such as 25 for a length of 5.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // A vector no longer than 1e-5 gives the zero vector, so the result does not always have
    // length 1.
    Vector2 Normalized() const;
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // A t outside 0..1 runs past the ends: from (0, 0) to (10, 0), 1.5 gives (15, 0).
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed where a Vector3 is expected; the way back loses z and
    // has to be asked for with xy().
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: as in the field, 2D lifts to 3D

    constexpr Vector2 xy() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const;
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The x axis crossed with the y axis gives z. Parallel vectors give zero, which Slerp tests
    // for before it uses the result as an axis.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Moves from `current` towards `target` by at most `maxDistance`, never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    // Spherical interpolation of directions: rotates `from` towards `to` by the fraction t of the
    // angle between them, interpolating the lengths linearly.
    static Vector3 Slerp(Vector3 from, Vector3 to, float t);
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// A default colour is opaque white, whereas Clear has all four channels at 0.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(Color a, Color b, float t);
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

struct Vector2Int {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
};

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;
    constexpr bool operator==(const Vector3Int&) const = default;
};

// A box of grid cells: [xMin, xMin + sizeX) x [yMin, yMin + sizeY).
struct BoundsInt {
    int xMin = 0;
    int yMin = 0;
    int sizeX = 0;
    int sizeY = 0;
    // Exclusive: with xMin 2 and sizeX 3 the cells are 2, 3 and 4 and this is 5, so a loop runs
    // while x < xMax().
    constexpr int xMax() const { return xMin + sizeX; }
    constexpr int yMax() const { return yMin + sizeY; }
};

namespace Mathf {
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// Needs lo <= hi; std::clamp has undefined behaviour for a reversed range.
inline float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// The tolerance grows with the larger magnitude but never falls below 1e-7. Around 1000 it is
// about 0.001, so 1000 and 1000.0005 match, while 0 and 0.001 do not.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}
}  // namespace Mathf

}  // namespace td
