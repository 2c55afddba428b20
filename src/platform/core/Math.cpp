/*
 * Normalises, steps and blends vectors and colours, with the blend factor clamped to 0 to 1 and
 * special cases for lengths and angles too small to divide by.
 */
#include "platform/core/Math.h"

#include "platform/core/Trig.h"

namespace td {

Vector2 Vector2::Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}

Vector3 Vector3::Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const Vector3 delta = target - current;
    const float distance = delta.Magnitude();
    // Returns the target itself when it is within reach, so a step never overshoots and repeated
    // steps end exactly on it.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta / distance * maxDistance;
}

Vector3 Vector3::Slerp(Vector3 from, Vector3 to, float t) {
    t = Mathf::Clamp01(t);
    const float fromLength = from.Magnitude();
    const float toLength = to.Magnitude();
    if (fromLength < 1e-6f || toLength < 1e-6f) return Lerp(from, to, t);
    const Vector3 a = from / fromLength;
    const Vector3 b = to / toLength;
    // Rounding can push the product of two unit vectors just past 1, where the arc cosine is
    // undefined.
    const float cosine = std::clamp(Dot(a, b), -1.0f, 1.0f);
    const float angle = Trig::Acos(cosine);
    const float length = Mathf::Lerp(fromLength, toLength, t);
    // Past this test a tiny cross product can only mean opposite directions, which the branch
    // below relies on.
    if (angle < 1e-5f) return Lerp(a, b, t).Normalized() * length;
    Vector3 axis = Cross(a, b);
    if (axis.SqrMagnitude() < 1e-12f) {
        // Opposite directions: turn about any axis perpendicular to `a` (z for the plane's vectors).
        axis = std::fabs(a.z) < 0.9f ? Cross(a, Vector3{0, 0, 1}) : Cross(a, Vector3{1, 0, 0});
        // Turns the axis to z for vectors in the plane: halfway from (1, 0, 0) to (-1, 0, 0) is
        // (0, 1, 0), still in the plane.
        axis = Cross(axis, a);
    }
    axis = axis.Normalized();
    // Rodrigues' rotation of `a` about `axis` by t * angle.
    const float theta = angle * t;
    const float c = Trig::Cos(theta);
    const float s = Trig::Sin(theta);
    const Vector3 rotated = a * c + Cross(axis, a) * s + axis * (Dot(axis, a) * (1 - c));
    return rotated * length;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t),
            Mathf::Lerp(a.a, b.a, t)};
}

}  // namespace td
