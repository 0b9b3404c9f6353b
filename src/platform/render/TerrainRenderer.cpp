// TerrainRenderer: the ground mesh from the physics terrain's heights.
#include "platform/render/TerrainRenderer.h"

#include <cstring>
#include <map>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Terrain.h"
#include "platform/reflect/Registry.h"
#include "platform/render/RenderList.h"
#include "platform/render/internal/LookFile.h"

namespace platform {
namespace {

const bool kRegistered =
    RegisterClass<TerrainRenderer>("TerrainRenderer", [](ClassBuilder<TerrainRenderer>& c) {
      c.Base<Behaviour>()
          .Field("look", &TerrainRenderer::look)
          .Field("maxCells", &TerrainRenderer::maxCells)
          .Field("minCells", &TerrainRenderer::minCells)
          .Field("apron", &TerrainRenderer::apron);
    });

// The colours of a look (Terrains/<look>.json): flat ground (three shades picked at random
// per face), slopes, steep rock, and where slopes and rock begin (the upward part of a face's
// normal, 1 on flat ground).
struct Palette {
  Colour flat[3];
  Colour slope, rock;
  float slopeBelow = 0.82f, rockBelow = 0.62f;
};

// Plain grey ground for a look whose file cannot be read.
constexpr Palette kUnreadable{
    {{0.55f, 0.55f, 0.55f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.6f, 0.6f, 0.6f, 1}},
    {0.45f, 0.45f, 0.45f, 1},
    {0.35f, 0.35f, 0.35f, 1}};

std::optional<Palette> LoadPalette(const std::string& look, std::string& error) {
  content_json::Reader reader;
  look_file::json doc;
  Palette p;
  bool ok = look_file::Read("Terrains/" + look, reader, doc) &&
            reader.OnlyKeys(doc, {"flat", "slope", "rock", "slopeBelow", "rockBelow"}, "") &&
            look_file::ColourMember(reader, doc, "slope", p.slope, "", true) &&
            look_file::ColourMember(reader, doc, "rock", p.rock, "", true) &&
            reader.Number(doc, "slopeBelow", p.slopeBelow, "") &&
            reader.Number(doc, "rockBelow", p.rockBelow, "");
  if (ok) {
    auto flat = doc.find("flat");
    if (flat == doc.end() || !flat->is_array() || flat->size() != 3)
      ok = reader.Fail("flat", "expected a list of three colours");
    for (size_t i = 0; ok && i < 3; ++i)
      ok = look_file::ToColour(reader, (*flat)[i], p.flat[i], reader.Index("flat", i));
  }
  if (ok) return p;
  error = reader.error;
  return std::nullopt;
}

// The palette of a look, read once per run; null (logged once) when its file is missing or
// wrong.
const Palette* PaletteFor(const std::string& look, const std::string& who) {
  static std::map<std::string, std::optional<Palette>> palettes;
  auto it = palettes.find(look);
  if (it == palettes.end()) {
    std::string error;
    it = palettes.emplace(look, LoadPalette(look, error)).first;
    if (!it->second)
      Debug::LogError("TerrainRenderer on \"" + who + "\": look \"" + look + "\": " + error +
                      "; drawn in plain grey");
  }
  return it->second ? &*it->second : nullptr;
}

float Hash01(unsigned i) {
  unsigned h = i * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

Colour FaceColour(const Palette& p, Vector3 normal, unsigned faceIndex) {
  float up = normal.y;  // 1 on flat ground
  if (up < p.rockBelow) return p.rock;
  if (up < p.slopeBelow) return p.slope;
  return p.flat[static_cast<int>(Hash01(faceIndex) * 2.999f)];
}

}  // namespace

void TerrainRenderer::OnEnable() {
  world()->GetService<RenderList>().Add(this);
}

void TerrainRenderer::OnDisable() {
  world()->GetService<RenderList>().Remove(this);
}

bool TerrainRenderer::Describe(Matrix4& model, std::string& key) const {
  const Terrain* t = GetComponent<Terrain>();
  if (!t) return false;
  Vector3 o = t->GetPosition();
  model = Matrix4::Translate(o);
  // The heights' fingerprint: every value for a usual terrain, a sample of a huge one.
  unsigned h = 2166136261u;
  const size_t n = t->heights.size();
  const size_t stride = n > 200000 ? n / 100000 : 1;
  for (size_t i = 0; i < n; i += stride) {
    unsigned bits;
    std::memcpy(&bits, &t->heights[i], sizeof bits);
    h = (h ^ bits) * 16777619u;
  }
  key = look + "|" + std::to_string(t->usedResolution()) + "|" + std::to_string(t->size.x) + "," +
        std::to_string(t->size.y) + "," + std::to_string(t->size.z) + "|" + std::to_string(n) +
        ":" + std::to_string(h) + "|" + std::to_string(maxCells) + "|" + std::to_string(minCells) +
        "|" + std::to_string(apron);
  return true;
}

std::vector<MeshVertex> TerrainRenderer::BuildMesh() const {
  const Terrain* t = GetComponent<Terrain>();
  if (!t) return {};
  const Palette* found = PaletteFor(look, gameObject()->Path());
  const Palette& pal = found ? *found : kUnreadable;
  const int gridCells = t->usedResolution() - 1;
  const int cells = std::max(1, std::min(std::max(gridCells, minCells), std::max(maxCells, 1)));
  const Vector3 origin = t->GetPosition();
  const float sx = t->size.x / static_cast<float>(cells);
  const float sz = t->size.z / static_cast<float>(cells);

  // Heights at the drawn grid's points, in world units above the terrain's origin.
  std::vector<float> hgt(static_cast<size_t>((cells + 1) * (cells + 1)));
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float v;
      if (cells == gridCells)
        v = t->HeightAt(x, z);
      else
        v = t->SampleHeight(origin +
                            Vector3{static_cast<float>(x) * sx, 0, static_cast<float>(z) * sz});
      hgt[static_cast<size_t>(z * (cells + 1) + x)] = v;
    }
  auto P = [&](int x, int z) {
    return Vector3{static_cast<float>(x) * sx, hgt[static_cast<size_t>(z * (cells + 1) + x)],
                   static_cast<float>(z) * sz};
  };

  MeshBuilder b;
  unsigned face = 0;
  auto tri = [&](Vector3 a, Vector3 c1, Vector3 c2) {
    // Faces look up: wind them so, whatever order the corners came in.
    Vector3 n = Vector3::Cross(c1 - a, c2 - a);
    if (n.y < 0) std::swap(c1, c2), n = -n;
    b.colour = FaceColour(pal, n.normalized(), face++);
    b.Triangle(a, c1, c2);
  };
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // Split along the diagonal from (x+1, z) to (x, z+1), as the collider does.
      tri(P(x, z), P(x + 1, z), P(x, z + 1));
      tri(P(x + 1, z), P(x + 1, z + 1), P(x, z + 1));
    }

  if (apron > 0) {
    // Flat ground from each edge outwards, at the edge's own heights so there is no gap.
    b.colour = pal.flat[0];
    const float d = apron;
    auto quad = [&](Vector3 a, Vector3 c1, Vector3 c2, Vector3 c3) {
      Vector3 n = Vector3::Cross(c1 - a, c2 - a);
      if (n.y < 0) {
        b.Triangle(a, c2, c1);
        b.Triangle(a, c3, c2);
      } else {
        b.Triangle(a, c1, c2);
        b.Triangle(a, c2, c3);
      }
    };
    for (int i = 0; i < cells; ++i) {
      Vector3 a = P(i, 0), c = P(i + 1, 0);  // near edge (z = 0)
      quad(a, c, c + Vector3{0, 0, -d}, a + Vector3{0, 0, -d});
      a = P(i, cells), c = P(i + 1, cells);  // far edge
      quad(a, c, c + Vector3{0, 0, d}, a + Vector3{0, 0, d});
      a = P(0, i), c = P(0, i + 1);  // left edge (x = 0)
      quad(a, c, c + Vector3{-d, 0, 0}, a + Vector3{-d, 0, 0});
      a = P(cells, i), c = P(cells, i + 1);  // right edge
      quad(a, c, c + Vector3{d, 0, 0}, a + Vector3{d, 0, 0});
    }
    const int corners[4][2] = {{0, 0}, {cells, 0}, {0, cells}, {cells, cells}};
    for (const auto& cn : corners) {
      Vector3 p = P(cn[0], cn[1]);
      float dx = cn[0] == 0 ? -d : d, dz = cn[1] == 0 ? -d : d;
      quad(p, p + Vector3{dx, 0, 0}, p + Vector3{dx, 0, dz}, p + Vector3{0, 0, dz});
    }
  }
  return b.Take();
}

}  // namespace platform
