/*
 * Supplies small value types and helpers for positions, rotations and colours, computed inline
 * with no shared state. Rotations are built from an axis, Euler angles or a look direction,
 * combined by multiplication and applied to a vector with operator*. In a product the right-hand
 * rotation acts first. Degenerate input is mostly caught by small length thresholds that return
 * zero, identity or the target instead of dividing by almost nothing. Interpolation clamps t, so
 * it does not run past its end points.
 */
#pragma once
// Vectors, rotations and colours in the game's world: x across the road, y up, z along the road
// in the direction of travel, all in metres. Angles given in degrees say so in their names.
#include <algorithm>
#include <cmath>

namespace lw {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// Needs lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Returns the target itself once it is within reach, so repeated calls settle on it without
// overshooting: from 2 towards 10 by 3 gives 5, from 9 gives 10. A negative maxDelta moves away
// from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Wraps an angle in degrees into [0, 360).
inline float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -450 leaves -90, and adding 360 gives 270.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative remainder such as -1e-9 rounds to exactly 360 when 360 is added, which would
    // fall outside the half-open range.
    return d >= 360.0f ? 0.0f : d;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Does not check for zero; Normalized and MoveTowards test the length before they divide.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root; compare it with squared limits, as LookRotation does with 1e-12 for a
    // length of 1e-6.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // A vector too short to have a reliable direction becomes zero, which LookRotation uses to
    // detect a missing direction.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-6f ? *this / m : Vector3{};
    }
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments flips the sign: Cross(Up, Forward) is Right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    // Clamped to t in [0, 1].
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
    // From the origin towards (3, 0, 4) by 2, the distance is 5 and the result (1.2, 0, 1.6). The
    // 1e-9 test prevents a division by zero when maxDistance is negative.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
        Vector3 d = target - current;
        float m = d.Magnitude();
        if (m <= maxDistance || m < 1e-9f) return target;
        return current + d / m * maxDistance;
    }
};
inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
};

// A unit quaternion. Euler angles in degrees apply z first, then x, then y (roll, pitch, yaw), so
// that a yaw turns the heading and a roll leans the body whatever the pitch.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {}; }

    // (a * b) * v equals a * (b * v), so b acts first. The product is not renormalised, so
    // rounding builds up over long chains.
    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expects a unit quaternion. For a yaw of 90 degrees on (0, 0, 1), t is (1.414, 0, 0), t * w
    // adds (1, 0, 0) and the last term removes the z, leaving (1, 0, 0).
    Vector3 operator*(const Vector3& v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Compares components exactly, so q and -q differ here although they are the same rotation;
    // Angle treats them as equal.
    constexpr bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    // Dividing the conjugate by the squared length also inverts a quaternion that is not of unit
    // length; one near zero gives identity.
    Quaternion Inverse() const {
        float n = x * x + y * y + z * z + w * w;
        if (n < 1e-12f) return {};
        return {-x / n, -y / n, -z / n, w / n};
    }
    Quaternion Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-12f) return {};
        return {x / n, y / n, z / n, w / n};
    }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Uses half the angle because applying a quaternion to a vector brings it in twice. The axis
    // may have any length above the Normalized threshold.
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis) {
        Vector3 a = axis.Normalized();
        float h = angleDegrees * kDegToRad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // The rightmost factor acts first, which gives the order z, x, y. EulerAngles relies on this
    // same order, so change both together.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) {
        return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
               AngleAxis(zDegrees, Vector3::Forward());
    }
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const {
        // Reads back the matrix entries that Euler's order produces: m12 is -sin(x), and the yaw
        // and roll come from pairs that share the factor cos(x), which atan2 cancels.
        Quaternion q = Normalized();
        float m12 = 2.0f * (q.y * q.z - q.w * q.x);
        // Rounding can push the sine just past 1, where asin would return NaN.
        float sx = Clamp(-m12, -1.0f, 1.0f);
        float ax = std::asin(sx);
        float ay, az;
        // Within about 0.26 degrees of vertical cos(x) is nearly zero, and both atan2 calls below
        // would work on rounding noise.
        if (std::fabs(sx) < 0.99999f) {
            float m02 = 2.0f * (q.x * q.z + q.w * q.y);
            float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
            float m10 = 2.0f * (q.x * q.y + q.w * q.z);
            float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
            ay = std::atan2(m02, m22);
            az = std::atan2(m10, m11);
        } else {
            // Looking straight up or down: fold the roll into the yaw.
            float m20 = 2.0f * (q.x * q.z - q.w * q.y);
            float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
            // With the pitch at 90 only yaw minus roll is determined: Euler(90, 30, 10) reads back
            // as about (90, 20, 0), the same rotation.
            ay = std::atan2(-m20, m00);
            az = 0.0f;
        }
        // asin limits the pitch to -90 to 90 before wrapping, so -30 reads as 330, and Euler(120,
        // 0, 0) comes back as about (60, 180, 180).
        return {WrapDegrees(ax * kRadToDeg), WrapDegrees(ay * kRadToDeg), WrapDegrees(az * kRadToDeg)};
    }

    // The rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up()) {
        Vector3 f = forward.Normalized();
        if (f.SqrMagnitude() < 1e-12f) return {};
        Vector3 r = Vector3::Cross(up, f);
        if (r.SqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::Forward(), f);  // forward parallel to up
        // Reached when `forward` lies along z and `up` is parallel to it or zero, so both cross
        // products vanish.
        if (r.SqrMagnitude() < 1e-12f) r = Vector3::Right();
        // The cross product is shorter than 1 unless up and f are perpendicular units, and
        // FromBasis needs unit columns. u then has unit length without further work.
        r = r.Normalized();
        Vector3 u = Vector3::Cross(f, r);
        return FromBasis(r, u, f);
    }
    // The rotation taking the unit axes to the given orthonormal columns.
    static Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        float trace = m00 + m11 + m22;
        Quaternion q;
        // Each branch takes the root for a component that is safely away from zero, because s is
        // four times that component and divides the others.
        if (trace > 0.0f) {
            float s = std::sqrt(trace + 1.0f) * 2.0f;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            // A half turn about y has the diagonal (-1, 1, -1): the trace is -1, s is 4, and the
            // result is (0, 1, 0, 0).
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.Normalized();
    }

    // Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        t = Clamp01(t);
        // q and -q are the same rotation; flipping b when the dot product is negative avoids the
        // long way round.
        float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                     a.w + (b.w * sign - a.w) * t};
        // A straight blend falls inside the unit sphere: halfway from identity to a 90 degree yaw
        // its length is about 0.92.
        return q.Normalized();
    }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        t = Clamp01(t);
        float d = Dot(a, b);
        Quaternion bb = b;
        if (d < 0.0f) { d = -d; bb = {-b.x, -b.y, -b.z, -b.w}; }
        // Here sin(theta) is close to zero and would be a poor divisor. The test also keeps a dot
        // product rounded above 1 away from acos.
        if (d > 0.9995f) return Lerp(a, bb, t);
        float theta = std::acos(d);
        float s = std::sin(theta);
        // The weights give a constant turning speed: for rotations 90 degrees apart theta is 45
        // degrees, and at t = 0.5 both weights are about 0.541.
        float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
        return Quaternion{a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb, a.w * wa + bb.w * wb}
            .Normalized();
    }
    // Angle between two rotations, in degrees.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value makes q and -q equal and keeps the result within 0 to 180. A 90
        // degree turn has a dot product of 0.707, whose acos of 45 degrees is doubled.
        float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
        return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
    }
};

struct Color {
    // Defaults to opaque white. Channels are not clamped to [0, 1].
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // Alpha blends separately from the colour channels: halfway from Clear to White is (0.5, 0.5,
    // 0.5, 0.5).
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace lw
