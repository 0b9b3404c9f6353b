// A 4x4 matrix for the renderer, stored column by column as OpenGL ES expects it. The world
// is left-handed (+x right, +y up, +z forward); the projection keeps that and maps the view
// volume to OpenGL's clip space, so no axis is mirrored on the way to the screen.
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace platform {

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Matrix4 Identity() { return {}; }

  static Matrix4 Translate(Vector3 t) {
    Matrix4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }

  static Matrix4 Scale(Vector3 s) {
    Matrix4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }

  static Matrix4 Rotate(Quaternion q) {
    Matrix4 r;
    Vector3 cx = q * Vector3::right(), cy = q * Vector3::up(), cz = q * Vector3::forward();
    r.at(0, 0) = cx.x, r.at(1, 0) = cx.y, r.at(2, 0) = cx.z;
    r.at(0, 1) = cy.x, r.at(1, 1) = cy.y, r.at(2, 1) = cy.z;
    r.at(0, 2) = cz.x, r.at(1, 2) = cz.y, r.at(2, 2) = cz.z;
    return r;
  }

  // Translation, then rotation, then scale, applied to a point in that reverse order.
  static Matrix4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
      r.at(row, 0) *= s.x;
      r.at(row, 1) *= s.y;
      r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }

  // The world-to-camera matrix of a camera at `position` turned by `rotation` (it looks
  // along its +z).
  static Matrix4 View(Vector3 position, Quaternion rotation) {
    Matrix4 r = Rotate(rotation.Inverse());
    Vector3 t = rotation.Inverse() * -position;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }

  // A perspective projection with a vertical field of view in degrees, for a camera looking
  // along +z: z = near maps to -1, z = far to +1.
  static Matrix4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    Matrix4 r;
    float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    r.at(3, 2) = 1;
    r.at(3, 3) = 0;
    return r;
  }

  // Pixels to clip space: (0, 0) at the top left, y down, as the UI lays out.
  static Matrix4 OrthoPixels(float width, float height) {
    Matrix4 r;
    r.at(0, 0) = 2.0f / width;
    r.at(1, 1) = -2.0f / height;
    r.at(0, 3) = -1;
    r.at(1, 3) = 1;
    return r;
  }

  Matrix4 operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        float s = 0;
        for (int k = 0; k < 4; ++k)
          s += at(row, k) * o.at(k, col);
        r.at(row, col) = s;
      }
    return r;
  }

  // A point through the matrix, without the perspective divide.
  Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  // A point through the matrix with the perspective divide; `w` receives the divisor.
  Vector3 MultiplyPoint(Vector3 p, float* wOut = nullptr) const {
    Vector3 v = MultiplyPoint3x4(p);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    if (wOut) *wOut = w;
    return std::fabs(w) > 1e-12f ? v / w : v;
  }
  Vector3 MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
  }
};

}  // namespace platform
