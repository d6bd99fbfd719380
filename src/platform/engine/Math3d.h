// Small 3D maths of the scene model: vectors, unit quaternions for rotations, 4x4 matrices
// (column-major, column vectors) and rays. The world is left-handed: +x right, +y up, +z
// forward; a camera looks along its +z.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tp::engine {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    // Component by component (scales).
    Vec3 Scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
};

inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) {
    return std::sqrt(Dot(v, v));
}
// The unit vector along v; the zero vector stays zero.
inline Vec3 Normalized(const Vec3& v) {
    const float l = Length(v);
    return l > 1e-20f ? v * (1.0f / l) : Vec3{};
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

// A rotation as a unit quaternion; the default is no rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quat&, const Quat&) = default;

    static Quat AxisAngle(const Vec3& axis, float degrees) {
        const Vec3 a = engine::Normalized(axis);
        const float h = degrees * kDegToRad * 0.5f, s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Euler angles in degrees, applied about z, then x, then y (roll, pitch, yaw).
    static Quat Euler(const Vec3& degrees) {
        return AxisAngle({0, 1, 0}, degrees.y) * AxisAngle({1, 0, 0}, degrees.x) *
               AxisAngle({0, 0, 1}, degrees.z);
    }
    // Turns +z to look along forward, with +y as near to up as it can be.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});

    // This rotation after o.
    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Vec3 Rotate(const Vec3& v) const {
        const Vec3 q{x, y, z};
        const Vec3 t = Cross(q, v) * 2.0f;
        return v + t * w + Cross(q, t);
    }
    Quat Normalized() const {
        const float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-20f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
};

// The shorter way from a to b, t from 0 to 1.
inline Quat Slerp(const Quat& a, Quat b, float t) {
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (c < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    float ka = 1 - t, kb = t;
    if (c < 0.9995f) {
        const float th = std::acos(std::min(c, 1.0f)), s = std::sin(th);
        ka = std::sin(ka * th) / s;
        kb = std::sin(kb * th) / s;
    }
    return Quat{a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb}
        .Normalized();
}

// Column-major: m[column * 4 + row]; points are column vectors, so A * B applies B first.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    Vec3 TransformPoint(const Vec3& p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vec3 TransformDirection(const Vec3& d) const {
        return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
                m[2] * d.x + m[6] * d.y + m[10] * d.z};
    }
    Vec3 Translation() const { return {m[12], m[13], m[14]}; }

    // Translation, then rotation, then scale, as a transform places its object.
    static Mat4 TRS(const Vec3& t, const Quat& q, const Vec3& s) {
        Mat4 r;
        const Vec3 cx = q.Rotate({s.x, 0, 0}), cy = q.Rotate({0, s.y, 0}),
                   cz = q.Rotate({0, 0, s.z});
        r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = cx.z;
        r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = cy.z;
        r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = cz.z;
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
        return r;
    }
    // Inverse of an affine matrix (last row 0 0 0 1); a singular one gives the identity.
    Mat4 InverseAffine() const {
        const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6],
                    i = m[10];
        const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
        const float det = a * A + b * B + c * C;
        if (std::fabs(det) < 1e-30f) return {};
        const float k = 1.0f / det;
        Mat4 r;
        r.m[0] = A * k, r.m[4] = -(b * i - c * h) * k, r.m[8] = (b * f - c * e) * k;
        r.m[1] = B * k, r.m[5] = (a * i - c * g) * k, r.m[9] = -(a * f - c * d) * k;
        r.m[2] = C * k, r.m[6] = -(a * h - b * g) * k, r.m[10] = (a * e - b * d) * k;
        const Vec3 t = r.TransformDirection({m[12], m[13], m[14]});
        r.m[12] = -t.x, r.m[13] = -t.y, r.m[14] = -t.z;
        return r;
    }
};

// A half-line from origin along a unit direction.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 At(float distance) const { return origin + direction * distance; }
};

inline Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = engine::Normalized(forward);
    if (Dot(f, f) == 0) return {};
    Vec3 r = Cross(up, f);
    if (Dot(r, r) < 1e-12f) r = Cross(std::fabs(f.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}, f);
    r = engine::Normalized(r);
    const Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f, turned into a quaternion.
    const float m00 = r.x, m11 = u.y, m22 = f.z, tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        const float s = std::sqrt(tr + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.Normalized();
}

}  // namespace tp::engine
