// Vectors, rotations and colours, with the conventions of the game's content: a left-handed
// world in world units where +y is up, +z is forward and +x is right; angles in degrees.
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;
// The upper limit is applied last, so if lo is above hi the result is hi. A NaN comes out as NaN,
// because both comparisons with it are false.
inline float Clamp(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}
inline int Clamp(int v, int lo, int hi) {
  return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
// t is clamped, so this never extrapolates: Lerp(10, 20, 1.5) gives 20, not 25.
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Returning the target itself for the last step prevents overshoot: from 9 towards 10 with a
  // step of 3 gives exactly 10. A negative maxDelta moves away from the target.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles in degrees, in [-180, 180).
inline float DeltaAngle(float from, float to) {
  // fmod keeps the sign of its first argument, so d lies in (-360, 360) and one correction is
  // enough. From 350 to 10 the raw -340 becomes 20; a difference of exactly 180 becomes -180.
  float d = std::fmod(to - from, 360.0f);
  if (d >= 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}
inline float MoveTowardsAngle(float cur, float target, float maxDelta) {
  // The step follows the shorter way round, so the result may leave [0, 360): from 350 towards 10
  // with a step of 15, d is 20 and the result is 365. Once the remaining turn is smaller than the
  // step, target is returned as passed.
  float d = DeltaAngle(cur, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(cur, cur + d, maxDelta);
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  static constexpr Vector2 zero() { return {0, 0}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  // Compares the components exactly, so two results that differ only by rounding are unequal; use
  // Distance with a tolerance for those.
  bool operator==(const Vector3&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Saves the square root when only comparing lengths; the limit must then be squared too.
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    // A vector too short to have a reliable direction becomes zero instead of being divided by
    // almost nothing. Callers that need a direction must test for that, as LookRotation does.
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: Cross(up, forward) is right, and Cross(forward, up)
  // is left.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // The second test keeps the division below from dividing by zero when the points coincide and
    // maxDelta is negative. Otherwise the step has length maxDelta: from the origin towards (3, 0,
    // 4) with 1, m is 5 and the result is (0.6, 0, 0.8).
    if (m <= maxDelta || m < 1e-6f) return target;
    return cur + d / m * maxDelta;
  }
  // Angle between two directions in degrees.
  static float Angle(Vector3 a, Vector3 b) {
    // The product of both lengths with a single square root, so the inputs need not be normalized.
    // If either is practically zero there is no angle to measure and the result is 0.
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-12f) return 0;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN;
    // hence the clamp.
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
};
inline Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

// A rotation as a unit quaternion. Euler angles are applied z, then x, then y (roll, pitch,
// yaw), in degrees.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Composes two rotations with the right-hand one applied first: (a * b) * v equals a * (b * v).
  // Swapping the operands generally gives another rotation.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates v by the expanded form of q * v * inverse(q), which takes two cross products. The
  // expansion holds only for a unit quaternion; any other length distorts the result.
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Compares components, not rotations: q and -q turn everything alike but are unequal here. Angle
  // treats them as the same.
  bool operator==(const Quaternion&) const = default;

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about up gives h = 45 degrees and (0, 0.7071,
    // 0, 0.7071).
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first. eulerAngles is derived from exactly this product, so the
    // two must change together.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
           AngleAxis(zDeg, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Negating the vector part inverts the rotation only while the quaternion has unit length.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-9f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
  }
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle between two rotations in degrees.
  static float Angle(const Quaternion& a, const Quaternion& b) {
    // The dot product is the cosine of half the angle between the rotations, hence the doubling
    // below. The absolute value makes q and -q count as equal, and the cap keeps acos in its
    // domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Near 1 acos magnifies rounding errors, so rotations less than about 0.16 degrees apart
    // report exactly 0.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
  }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // The rotation that turns +z to `forward` with +y as close to `up` as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
};

inline Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // b and -b are the same rotation, but only the one on a's side of the sphere gives the shorter
  // arc. After the flip d is at least 0.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations (under about 3.6 degrees apart) sin(th) approaches zero and the
  // weights below would lose precision. A straight blend is close enough there, but it shortens
  // the quaternion, so it is normalized.
  if (d > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  // The weights keep the turning speed constant over t. For rotations 90 degrees apart th is 45
  // degrees, and at t = 0.5 both weights are 0.3827 / 0.7071 = 0.541.
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

inline Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-12f) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // When up is parallel to f their cross product vanishes, as when looking straight up or down
  // with the default up. The world's forward then stands in for up.
  if (r.sqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::forward(), f).normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z,
        m22 = f.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times one quaternion component, chosen to be well away from zero.
  // A yaw of 90 degrees has trace 1, so s = 2.828 and y = w = 0.7071. A yaw of 180 degrees has
  // trace -1 and w = 0, so it takes the m11 branch with s = 4 and y = 1.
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
  return q.normalized();
}

inline Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  float sinX = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis and
  // cannot be told apart. The whole turn is given to yaw and roll is set to 0. This branch also
  // keeps asin from seeing a value beyond 1.
  if (std::fabs(sinX) >= 0.9999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sinX) * Mathf::Rad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
  }
  // asin and atan2 return negative angles for half of the circle; -90 becomes 270.
  auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

// A colour with components in [0, 1].
struct Colour {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Colour() = default;
  // Components are stored as given, without clamping; leaving out alpha makes the colour opaque.
  constexpr Colour(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Colour&) const = default;
  static constexpr Colour white() { return {1, 1, 1, 1}; }
  static constexpr Colour black() { return {0, 0, 0, 1}; }
  // Transparent black, so a Lerp from white to clear darkens while it fades: halfway is (0.5, 0.5,
  // 0.5, 0.5).
  static constexpr Colour clear() { return {0, 0, 0, 0}; }
  static Colour Lerp(Colour a, Colour b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
};

// The older spelling, kept only until the renderer's code moves over to Colour.
using Color = Colour;

}  // namespace platform
