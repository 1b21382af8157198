#pragma once
// Column-major 4x4 matrices for the renderer, in the engine's left-handed, y-up frame.
#include <array>
#include <cmath>

#include "platform/engine/Math.h"

namespace ry {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * b.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }

    static Mat4 Identity() { return {}; }

    Vec3 TransformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vec3 TransformDirection(Vec3 d) const {
        return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
                at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
                at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
    }

    // Translation, then rotation, then scale applied to a point (T * R * S).
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) {
        Mat4 r;
        const Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
        r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
        r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
        r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
        r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
        return r;
    }

    // The view of a camera at `eye` turned by `rotation` (forward +z).
    static Mat4 View(Vec3 eye, Quat rotation) {
        const Quat inv = rotation.Inverse();
        Mat4 r = TRS({}, inv, {1, 1, 1});
        const Vec3 t = inv * -eye;
        r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
        return r;
    }

    // Left-handed perspective: depth from near (-1) to far (+1), looking along +z.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Mat4 r;
        const float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
        r.at(2, 3) = -2 * farZ * nearZ / (farZ - nearZ);
        r.at(3, 2) = 1;
        r.at(3, 3) = 0;
        return r;
    }

    // Left-handed orthographic box: x and y from -half to +half, depth near (-1) to far (+1).
    static Mat4 Ortho(float halfWidth, float halfHeight, float nearZ, float farZ) {
        Mat4 r;
        r.at(0, 0) = 1 / halfWidth;
        r.at(1, 1) = 1 / halfHeight;
        r.at(2, 2) = 2 / (farZ - nearZ);
        r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }
};

}  // namespace ry
