// Low-poly meshes built in code: flat-shaded triangles (each face its own normal, so the
// facets read as the look of the game), a colour per face, and the bone a face moves with.
// Everything here is plain data; the renderer uploads it once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

// One vertex as the GPU reads it: 32 bytes.
struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  std::uint8_t r, g, b, a;
  std::uint8_t bone;  // index into the model's bones
  std::uint8_t tint;  // 1: the coat colour, replaced by a renderer's colour override
  std::uint8_t pad0, pad1;
};
static_assert(sizeof(MeshVertex) == 32);

class MeshBuilder {
 public:
  // What the next faces get.
  Colour colour = Colour::white();
  int bone = 0;
  bool tint = false;
  // The share of their segments that round parts (frustums, ellipsoids) get: below 1 for the
  // coarse copy of a model that is shown far away. Rocks keep theirs (their lumps are their
  // shape).
  float detail = 1;

  // A triangle whose front faces the side its corners turn anticlockwise when seen from
  // there (as the outward normal cross(b - a, c - a) says).
  void Triangle(Vector3 a, Vector3 b, Vector3 c);
  // A triangle turned so that its front faces away from `inside`.
  void TriangleFacingOut(Vector3 a, Vector3 b, Vector3 c, Vector3 inside);
  // A quad (two triangles a-b-c, a-c-d) turned away from `inside`.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 inside);

  // A box of `size` around `center`, turned by `rotation`.
  void Box(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity());
  // A frustum from `from` (radius r0) to `to` (radius r1) with `sides` faces; r1 = 0 makes a
  // cone. Ends are capped unless `caps` is false (a limb whose ends are hidden inside the
  // body or the next part needs no caps: fewer triangles to draw).
  void Frustum(Vector3 from, Vector3 to, float r0, float r1, int sides, bool caps = true);
  // An ellipsoid of radii `radii` around `center`, turned by `rotation`.
  void Ellipsoid(Vector3 center, Vector3 radii, int slices, int stacks,
                 Quaternion rotation = Quaternion::identity());
  // A lumpy rock: an ellipsoid whose corners are pushed in and out by up to `roughness`
  // (a fraction of the radius), the same for the same seed.
  void Rock(Vector3 center, Vector3 radii, float roughness, unsigned seed);
  // A flat disc facing up at `center`.
  void Disc(Vector3 center, float radius, int sides);

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  std::vector<MeshVertex> Take() { return std::move(vertices_); }
  // The box around every vertex so far (zero when empty).
  void Bounds(Vector3& min, Vector3& max) const;

 private:
  void Push(Vector3 p, Vector3 n);
  int Segments(int n, int least) const;
  void Lumpy(Vector3 center, Vector3 radii, int slices, int stacks, Quaternion rotation,
             float roughness, unsigned seed);
  std::vector<MeshVertex> vertices_;
};

// A triangle list with each distinct vertex stored once: the faces are unchanged (a vertex
// is shared only where every attribute of it is the same, as the two triangles of a flat
// quad share an edge), but the GPU shades each shared corner once instead of per triangle.
struct IndexedMesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, in the input's order
};
IndexedMesh ShareVertices(const std::vector<MeshVertex>& triangles);

}  // namespace platform
