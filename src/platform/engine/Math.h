/*
 * Supplies the arithmetic behind positions, rotations, colours and screen rectangles as plain
 * values. Rotations are built from an axis and angle or from a direction, combined by quaternion
 * products that read right to left, and applied to a vector with the Quat-times-Vec3 operator.
 * Normalising a nearly zero length gives a fixed fallback, the zero vector or the identity, and
 * LookRotation relies on this to detect directions it cannot use.
 */
#pragma once
// Small vector and rotation types for transforms. Single precision, like the physics.
#include <cmath>

namespace ry {

// Screen-space and UI values: anchors, pivots, positions and sizes in reference pixels.
struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float m = Magnitude();
        // Lengths up to 1e-5 give exactly zero instead of a division by almost nothing, so callers
        // can test the result against 0.
        return m > 1e-5f ? *this / m : Vec3{};
    }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: Cross(up, forward) is right, and swapping the arguments flips the sign.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    // t is not clamped, so values outside 0 to 1 extrapolate beyond a or b.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

// Unit quaternion; left-handed, y up, z forward (the usual game-engine convention).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }

    // The product applies b first, then this rotation.
    constexpr Quat operator*(Quat b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }

    // Rotates v without building a matrix; this needs a unit quaternion. For 90 degrees about y, u
    // is (0, 0.707, 0) and w is 0.707. Forward (0, 0, 1) gives t = (1.414, 0, 0), and the sum (0,
    // 0, 1) + (1, 0, 0) + (0, 0, -1) is right, (1, 0, 0).
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }

    // Negating the vector part inverts the rotation only at unit length, as there is no division
    // by the squared length.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }

    Quat Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 1e-8f ? Quat{x / m, y / m, z / m, w / m} : identity();
    }

    static constexpr float Dot(Quat a, Quat b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.Normalized();
        // Dividing by 360 converts to radians and halves at once: 90 degrees becomes 0.785, half
        // of 1.571.
        float half = degrees * 3.14159265358979f / 360.0f;
        float s = std::sin(half);
        return {a.x * s, a.y * s, a.z * s, std::cos(half)};
    }

    // Yaw (y), pitch (x), roll (z) in degrees, applied z, then x, then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        return AngleAxis(yDeg, Vec3::up()) * AngleAxis(xDeg, Vec3::right()) *
               AngleAxis(zDeg, Vec3::forward());
    }

    // The rotation whose forward axis points along `forward`; zero forward gives identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());

    // Normalised linear blend; takes the short way round.
    static Quat Lerp(Quat a, Quat b, float t) {
        // q and -q are the same rotation, so a negative dot product means that flipping b gives
        // the shorter path.
        if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
};

inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    // The exact comparison works because Normalized returns a true zero vector for a tiny input.
    if (f.SqrMagnitude() == 0) return identity();
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0) {
        // Looking straight up or down: any right axis will do.
        r = Vec3::Cross(Vec3::forward(), f).Normalized();
        // Reached when both up and f lie along z, for example with a caller's up of (0, 0, 1) and
        // the same forward.
        if (r.SqrMagnitude() == 0) r = Vec3::right();
    }
    // f and r are perpendicular unit vectors, so u already has unit length.
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a component that is large enough, since s is four times that
    // component. A half turn about y has a trace of -1, which would make s zero here; the m11
    // branch gets s = 4 and y = 1 instead.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool Contains(float px, float py) const {
        // The right and bottom edges are excluded, so a point on the border of two touching
        // rectangles belongs to one of them: x = 0, width = 10 contains 0 but not 10.
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace ry
