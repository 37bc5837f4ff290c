/*
 * Defines small float value types for vectors, colours, rotations and matrices, with the short
 * operations inline and the longer ones in math.cpp. Default values are neutral: zero vectors,
 * opaque white, no rotation, identity matrix. Fallbacks elsewhere lean on this, as Normalized and
 * Mat4::Inverse return a default-built value when they cannot divide. Quaternions and matrices
 * both compose right to left.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// t is not clamped: Lerp(2, 6, 1.5) gives 8. Clamp01 is there for callers that need to stay
// between the ends.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vec3, Vec3) = default;

    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign: x cross y is +z, y cross z is +x.
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

    float Length() const { return std::sqrt(Dot(*this, *this)); }
    // The zero vector comes back for a length near zero, so callers can test the result instead of
    // meeting NaN.
    Vec3 Normalized() const {
        float len = Length();
        return len > 1e-12f ? *this / len : Vec3{};
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
    // Channel by channel, as a tint applies.
    static Color Scale(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
    static Color Lerp(Color a, Color b, float t) {
        // The engine:: prefix is needed because inside Color the name Lerp finds the static
        // member, which takes colours.
        return {engine::Lerp(a.r, b.r, t), engine::Lerp(a.g, b.g, t), engine::Lerp(a.b, b.b, t),
                engine::Lerp(a.a, b.a, t)};
    }
};

// Unit quaternion. Euler angles are in degrees and applied in Z, X, Y order (roll, pitch, yaw),
// with +z forward and +y up.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(Quat, Quat) = default;

    static Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.Normalized();
        // Half the angle, because rotating a vector applies the quaternion on both sides. 90
        // degrees about y gives (0, 0.707, 0, 0.707).
        float h = degrees * kDegToRad * 0.5f, s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    static Quat Euler(Vec3 deg) {
        // The rightmost factor turns first. EulerAngles() inverts exactly this order, so the two
        // must change together.
        return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) * AngleAxis(deg.z, {0, 0, 1});
    }
    // The rotation whose forward (+z) points along `forward`, keeping `up` as near to up as it can.
    static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
    static Quat Slerp(Quat a, Quat b, float t);
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quat a, Quat b) {
        // fabs treats q and -q as the same rotation, keeping the result within 0 to 180 degrees;
        // min stops a dot product rounded above 1 from turning acos into NaN.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        return 2.0f * std::acos(d) * kRadToDeg;
    }

    Vec3 EulerAngles() const;
    // The conjugate, which is the inverse only at unit length.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float n = std::sqrt(Dot(*this, *this));
        return n > 1e-12f ? Quat{x / n, y / n, z / n, w / n} : Quat{};
    }

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Equals q * v * q.Inverse() for a unit q, with fewer multiplications. For 90 degrees about y
    // and v = (0,0,1), t is (1.414,0,0), and the sum (0,0,1) + (1,0,0) + (0,0,-1) gives (1,0,0).
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vec3::Cross(u, t);
    }
};

// Column-major 4x4 matrix, as OpenGL expects it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Columns lie one after another, so the translation at (0, 3) is m[12].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    Vec3 MultiplyPoint(Vec3 p) const;  // with perspective divide
    Mat4 Inverse() const;
};

}  // namespace engine
