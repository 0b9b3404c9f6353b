// Low-poly mesh building: flat faces, each with its own normal and colour.
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace platform {
namespace {

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

// A small integer hash, so that a rock's lumps do not depend on the platform's rand().
float Hash01(unsigned seed, unsigned i) {
  unsigned h = seed * 0x9E3779B1u ^ (i + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Two directions perpendicular to `axis` and to each other.
void Basis(Vector3 axis, Vector3& u, Vector3& v) {
  Vector3 ref = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
  u = Vector3::Cross(ref, axis).normalized();
  v = Vector3::Cross(axis, u).normalized();
}

}  // namespace

int MeshBuilder::Segments(int n, int least) const {
  if (detail >= 1) return n;
  // A part already as coarse as `least` keeps its segments: fewer would change its outline
  // by more than the coarse copy allows.
  return std::max(std::min(n, least),
                  static_cast<int>(std::lround(static_cast<float>(n) * detail)));
}

void MeshBuilder::Push(Vector3 p, Vector3 n) {
  MeshVertex v{};
  v.px = p.x, v.py = p.y, v.pz = p.z;
  v.nx = n.x, v.ny = n.y, v.nz = n.z;
  v.r = ToByte(colour.r), v.g = ToByte(colour.g), v.b = ToByte(colour.b), v.a = 255;
  v.bone = static_cast<std::uint8_t>(bone);
  v.tint = tint ? 1 : 0;
  vertices_.push_back(v);
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c) {
  Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  if (n.sqrMagnitude() < 1e-12f) return;  // degenerate: nothing to see
  Push(a, n);
  Push(b, n);
  Push(c, n);
}

void MeshBuilder::TriangleFacingOut(Vector3 a, Vector3 b, Vector3 c, Vector3 inside) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  Vector3 centre = (a + b + c) / 3.0f;
  if (Vector3::Dot(n, centre - inside) < 0)
    Triangle(a, c, b);
  else
    Triangle(a, b, c);
}

void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 inside) {
  TriangleFacingOut(a, b, c, inside);
  TriangleFacingOut(a, c, d, inside);
}

void MeshBuilder::Box(Vector3 center, Vector3 size, Quaternion rotation) {
  Vector3 h = size * 0.5f;
  auto corner = [&](float sx, float sy, float sz) {
    return center + rotation * Vector3{sx * h.x, sy * h.y, sz * h.z};
  };
  Vector3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = corner(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
  Quad(c[0], c[1], c[3], c[2], center);  // -z
  Quad(c[4], c[5], c[7], c[6], center);  // +z
  Quad(c[0], c[2], c[6], c[4], center);  // -x
  Quad(c[1], c[3], c[7], c[5], center);  // +x
  Quad(c[0], c[1], c[5], c[4], center);  // -y
  Quad(c[2], c[3], c[7], c[6], center);  // +y
}

void MeshBuilder::Frustum(Vector3 from, Vector3 to, float r0, float r1, int sides, bool caps) {
  Vector3 axis = to - from;
  float len = axis.magnitude();
  if (len < 1e-6f || sides < 3) return;
  sides = Segments(sides, 5);
  axis = axis / len;
  Vector3 u, v;
  Basis(axis, u, v);
  Vector3 inside = (from + to) * 0.5f;
  std::vector<Vector3> ring0(sides), ring1(sides);
  for (int i = 0; i < sides; ++i) {
    float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    Vector3 d = u * std::cos(a) + v * std::sin(a);
    ring0[i] = from + d * r0;
    ring1[i] = to + d * r1;
  }
  for (int i = 0; i < sides; ++i) {
    int j = (i + 1) % sides;
    if (r1 <= 1e-6f)
      TriangleFacingOut(ring0[i], ring0[j], to, inside);
    else if (r0 <= 1e-6f)
      TriangleFacingOut(from, ring1[j], ring1[i], inside);
    else
      Quad(ring0[i], ring0[j], ring1[j], ring1[i], inside);
    if (caps && r0 > 1e-6f) TriangleFacingOut(from, ring0[j], ring0[i], to);
    if (caps && r1 > 1e-6f) TriangleFacingOut(to, ring1[i], ring1[j], from);
  }
}

void MeshBuilder::Ellipsoid(Vector3 center, Vector3 radii, int slices, int stacks,
                            Quaternion rotation) {
  Lumpy(center, radii, Segments(slices, 6), Segments(stacks, 3), rotation, 0, 0);
}

void MeshBuilder::Rock(Vector3 center, Vector3 radii, float roughness, unsigned seed) {
  Lumpy(center, radii, 7, 5, Quaternion::identity(), roughness, seed);
}

void MeshBuilder::Lumpy(Vector3 center, Vector3 radii, int slices, int stacks, Quaternion rotation,
                        float roughness, unsigned seed) {
  if (slices < 3) slices = 3;
  if (stacks < 2) stacks = 2;
  std::vector<Vector3> pts((stacks + 1) * slices);
  for (int i = 0; i <= stacks; ++i) {
    float phi = Mathf::PI * static_cast<float>(i) / static_cast<float>(stacks);
    for (int j = 0; j < slices; ++j) {
      // Odd rings are turned half a step, so the facets interlock like a cut gem.
      float th = 2.0f * Mathf::PI * (static_cast<float>(j) + (i % 2 ? 0.5f : 0.0f)) /
                 static_cast<float>(slices);
      // A pole is one point: every corner of it takes the same lump.
      unsigned key = (i == 0 || i == stacks) ? static_cast<unsigned>(100000 + i)
                                             : static_cast<unsigned>(i * slices + j);
      float k = roughness > 0 ? 1.0f + roughness * (Hash01(seed, key) * 2.0f - 1.0f) : 1.0f;
      Vector3 local{radii.x * std::sin(phi) * std::cos(th), radii.y * std::cos(phi),
                    radii.z * std::sin(phi) * std::sin(th)};
      pts[i * slices + j] = center + rotation * (local * k);
    }
  }
  auto P = [&](int i, int j) { return pts[i * slices + ((j % slices) + slices) % slices]; };
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      if (i == 0) {
        TriangleFacingOut(P(0, 0), P(1, j), P(1, j + 1), center);
      } else if (i == stacks - 1) {
        TriangleFacingOut(P(i, j), P(i, j + 1), P(stacks, 0), center);
      } else if (i % 2 == 0) {
        TriangleFacingOut(P(i, j), P(i + 1, j), P(i, j + 1), center);
        TriangleFacingOut(P(i, j + 1), P(i + 1, j), P(i + 1, j + 1), center);
      } else {
        TriangleFacingOut(P(i, j), P(i + 1, j), P(i + 1, j + 1), center);
        TriangleFacingOut(P(i, j), P(i + 1, j + 1), P(i, j + 1), center);
      }
    }
}

void MeshBuilder::Disc(Vector3 center, float radius, int sides) {
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
    Vector3 p0 = center + Vector3{std::cos(a0), 0, std::sin(a0)} * radius;
    Vector3 p1 = center + Vector3{std::cos(a1), 0, std::sin(a1)} * radius;
    TriangleFacingOut(center, p0, p1, center - Vector3{0, 1, 0});
  }
}

void MeshBuilder::Bounds(Vector3& min, Vector3& max) const {
  if (vertices_.empty()) {
    min = max = Vector3::zero();
    return;
  }
  min = max = {vertices_[0].px, vertices_[0].py, vertices_[0].pz};
  for (const MeshVertex& v : vertices_) {
    min = {std::min(min.x, v.px), std::min(min.y, v.py), std::min(min.z, v.pz)};
    max = {std::max(max.x, v.px), std::max(max.y, v.py), std::max(max.z, v.pz)};
  }
}

}  // namespace platform

namespace platform {

IndexedMesh ShareVertices(const std::vector<MeshVertex>& triangles) {
  // Corners are the same vertex when they have the same place, colour, bone and tint and
  // normals that differ by no more than rounding (the two triangles of a flat quad work out
  // their normals separately); the first corner's normal is kept. 1/4096 of a radian turns
  // the light on a face by far less than one step of an 8-bit colour.
  constexpr float kNormalStep = 4096;
  struct Key {
    float p[3];
    std::int32_t n[3];
    std::uint8_t c[6];
    bool operator==(const Key& o) const {
      return std::memcmp(p, o.p, sizeof p) == 0 && std::memcmp(n, o.n, sizeof n) == 0 &&
             std::memcmp(c, o.c, sizeof c) == 0;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      // 64-bit FNV-1a whatever the width of size_t (32 bits on wasm32), folded to it.
      std::uint64_t h = 1469598103934665603ull;
      auto mix = [&h](const void* data, size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
          h = (h ^ b[i]) * 1099511628211ull;
      };
      mix(k.p, sizeof k.p);
      mix(k.n, sizeof k.n);
      mix(k.c, sizeof k.c);
      return static_cast<size_t>(h ^ (h >> 32));
    }
  };
  auto step = [](float v) { return static_cast<std::int32_t>(std::lround(v * kNormalStep)); };
  IndexedMesh out;
  out.indices.reserve(triangles.size());
  std::unordered_map<Key, std::uint32_t, KeyHash> seen;
  for (const MeshVertex& v : triangles) {
    Key k{{v.px, v.py, v.pz},
          {step(v.nx), step(v.ny), step(v.nz)},
          {v.r, v.g, v.b, v.a, v.bone, v.tint}};
    auto [it, added] = seen.emplace(k, static_cast<std::uint32_t>(out.vertices.size()));
    if (added) {
      MeshVertex copy = v;
      copy.pad0 = copy.pad1 = 0;
      out.vertices.push_back(copy);
    }
    out.indices.push_back(it->second);
  }
  return out;
}

}  // namespace platform
