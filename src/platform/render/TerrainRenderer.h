// Draws the Terrain on its object as flat-shaded low-poly ground in the colours of a look,
// read from assets/resources/Terrains/<look>.json (the game has "Snow" and "Jungle"). Around the
// terrain a flat apron of the same ground reaches out to `apron` world units, so the horizon is not
// the sky's lower half.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Matrix4.h"
#include "platform/render/MeshBuilder.h"

namespace platform {

class TerrainRenderer : public Behaviour {
 public:
  std::string look = "Snow";  // a palette in Terrains/
  // The drawn grid has at most this many cells per side (a finer terrain is sampled): the
  // faceted look needs no more, and software renderers pay for every triangle.
  int maxCells = 64;
  // A coarser terrain is drawn with at least this many cells per side (heights sampled
  // between its points), so that its facets are small enough to read as ground; 0 draws
  // its own grid.
  int minCells = 0;
  float apron = 400;  // world units of flat ground beyond each edge; 0 for none

  // The world matrix of the mesh and a text that changes whenever the mesh would (the
  // terrain's size, heights, position or the look). False when the object has no Terrain.
  bool Describe(Matrix4& model, std::string& key) const;
  // The mesh in the terrain's own space (origin at its corner); empty without a Terrain.
  std::vector<MeshVertex> BuildMesh() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // What the last Describe was worked out from, and its text.
  struct Described {
    std::string look, key;
    int resolution = 0, maxCells = 0, minCells = 0;
    Vector3 size, origin;
    float apron = 0;
    std::vector<float> heights;
    bool valid = false;
  };
  mutable Described described_;
};

}  // namespace platform
