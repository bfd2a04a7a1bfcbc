/*
 * Small types passed by value for geometry and colour, with a few scalar helpers. Operators return
 * new values, and the compound operators, distances and vector equality are built from the basic
 * ones. Vectors compare with a tolerance, while Color and Rect compare exactly. A Vector2 turns
 * into a Vector3 by itself with z 0, but the way back must be written out. The interpolating
 * functions clamp their parameter, so they do not leave the range between their two ends.
 */
#pragma once
// Value types of positions, sizes and colours. Equality of vectors is approximate on purpose: two
// positions closer than 0.00001 units count as the same place (glides and snaps rely on it).

#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: zero gives infinities or NaN rather than an error.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Enough for comparing lengths, and it saves the square root.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // The limit is 0.00001 squared, to match the squared length. This equality does not carry
    // over: x values 0, 0.000008 and 0.000016 are equal pair by neighbouring pair, but the first
    // and last differ. Do not use it where equal keys must form groups.
    bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    // Explicit because it drops z.
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // z counts here, so two points at the same x and y but different depth are not equal.
    bool operator==(Vector3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Multiplies component by component, so each axis can have its own factor, unlike operator*
    // with its single one.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t is clamped to 0..1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        // From x 2 to x 6 with t 0.25 this gives 2 + 4 * 0.25 = 3.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Moves along the straight line by at most maxStep. From (0, 0, 0) to (3, 4, 0) with step 2
    // the length is 5, so the result is (1.2, 1.6, 0).
    static Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep) {
        Vector3 d = to - from;
        float len = d.Magnitude();
        // Returning the target itself makes the arrival exact and rules out overshooting. The zero
        // test matters for a negative step, where the first test fails and the division below
        // would be 0 / 0.
        if (len <= maxStep || len == 0) return to;
        return from + d / len * maxStep;
    }
};

// A default colour is opaque white, which leaves the other colour unchanged in operator*.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Exact, unlike the vectors: colours that differ only by rounding are not equal.
    constexpr bool operator==(const Color& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static Color Lerp(Color x, Color y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // All four edges belong to the rectangle, so neighbours share their border: (10, 5) lies in
    // both Rect(0, 0, 10, 10) and Rect(10, 0, 10, 10). A negative width or height contains
    // nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// An axis-aligned box in world space (centre and half extents), as sprite and collider bounds
// report.
struct Bounds {
    Vector3 center;
    // Half the size on each axis: centre x 5 with extent 2 spans 3 to 7, and size() gives 4.
    Vector3 extents;
    Vector3 size() const { return extents * 2; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Tests x and y only, so a point at any depth can be inside.
    bool Contains(Vector3 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
               p.y >= center.y - extents.y && p.y <= center.y + extents.y;
    }
};

namespace Mathf {
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// The reverse of Lerp, also for a falling range: from 10 to 0, the value 2.5 gives -7.5 / -10 =
// 0.75. Equal ends give 0 instead of a division by zero.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Rounds down below zero as well: -0.5 gives -1, where a plain cast would give 0.
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int RoundToInt(float v) {
    return static_cast<int>(std::lround(v));
}
// Multiply degrees by this to get radians, as std::sin and std::cos expect.
constexpr float Deg2Rad = 3.14159265358979f / 180.0f;
}  // namespace Mathf

}  // namespace engine
