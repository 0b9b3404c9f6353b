// TerrainRenderer: the ground mesh from the physics terrain's heights.
#include "platform/render/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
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

// The colours of a look (Terrains/<look>.json): flat ground (two to eight shades), slopes,
// steep rock, and where slopes and rock begin (the upward part of a face's normal, 1 on flat
// ground). Without "patches" each flat face picks a shade at random; with it the shades lie
// in patches about that many world units across (a smooth noise over the ground picks the
// shade, each face a little off it), so the ground is mottled instead of evenly speckled.
struct Palette {
  std::vector<Colour> flat;
  Colour slope, rock;
  float slopeBelow = 0.82f, rockBelow = 0.62f;
  float patches = 0;  // world units across a patch; 0: a shade per face
};

constexpr size_t kMinShades = 2, kMaxShades = 8;

// Plain grey ground for a look whose file cannot be read.
const Palette kUnreadable{{{0.55f, 0.55f, 0.55f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.6f, 0.6f, 0.6f, 1}},
                          {0.45f, 0.45f, 0.45f, 1},
                          {0.35f, 0.35f, 0.35f, 1}};

std::optional<Palette> LoadPalette(const std::string& look, std::string& error) {
  content_json::Reader reader;
  look_file::json doc;
  Palette p;
  bool ok =
      look_file::Read("Terrains/" + look, reader, doc) &&
      reader.OnlyKeys(doc, {"flat", "slope", "rock", "slopeBelow", "rockBelow", "patches"}, "") &&
      look_file::ColourMember(reader, doc, "slope", p.slope, "", true) &&
      look_file::ColourMember(reader, doc, "rock", p.rock, "", true) &&
      reader.Number(doc, "slopeBelow", p.slopeBelow, "") &&
      reader.Number(doc, "rockBelow", p.rockBelow, "") &&
      reader.Number(doc, "patches", p.patches, "");
  if (ok && !(p.patches >= 0 && p.patches <= 1e6f))
    ok = reader.Fail("patches", "expected a size in world units from 0 to 1000000");
  if (ok) {
    auto flat = doc.find("flat");
    if (flat == doc.end() || !flat->is_array() || flat->size() < kMinShades ||
        flat->size() > kMaxShades)
      ok = reader.Fail("flat", "expected a list of two to eight colours");
    p.flat.resize(ok ? flat->size() : 0);
    for (size_t i = 0; ok && i < p.flat.size(); ++i)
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

// Smooth value noise in 0..1 over the ground plane, one lattice point per unit.
float ValueNoise(float x, float z) {
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  auto at = [](int i, int j) {
    return Hash01(static_cast<unsigned>(i) * 73856093u ^ static_cast<unsigned>(j) * 19349663u);
  };
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float tx = smooth(x - fx), tz = smooth(z - fz);
  const float a = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * tx;
  const float b = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * tx;
  return a + (b - a) * tz;
}

// `where`: the face's middle in world units over the ground plane (x, z).
Colour FaceColour(const Palette& p, Vector3 normal, unsigned faceIndex, Vector2 where) {
  float up = normal.y;  // 1 on flat ground
  if (up < p.rockBelow) return p.rock;
  if (up < p.slopeBelow) return p.slope;
  const float shades = static_cast<float>(p.flat.size());
  float t = Hash01(faceIndex);
  if (p.patches > 0) {
    // Two octaves of noise, each face up to half a shade off it.
    const float u = where.x / p.patches, v = where.y / p.patches;
    const float n = 0.7f * ValueNoise(u, v) + 0.3f * ValueNoise(u * 2.7f + 31.4f, v * 2.7f - 17.1f);
    // Stretched from the noise's usual 0.2..0.8 to the whole range of shades.
    t = Mathf::Clamp01((n - 0.5f) * 1.7f + 0.5f + (t - 0.5f) / shades);
  }
  return p.flat[std::min(static_cast<size_t>(t * shades), p.flat.size() - 1)];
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
  const Vector3 o = t->GetPosition();
  model = Matrix4::Translate(o);
  // The text is worked out again only when something it stands for changed: the heights are
  // compared with the copy kept from then (a compare of their bytes costs a small part of
  // hashing them, and it misses no change).
  Described& d = described_;
  const int resolution = t->usedResolution();
  const size_t n = t->heights.size();
  const bool same =
      d.valid && d.look == look && d.resolution == resolution && d.size == t->size &&
      d.origin == o && d.maxCells == maxCells && d.minCells == minCells && d.apron == apron &&
      d.heights.size() == n &&
      (n == 0 || std::memcmp(d.heights.data(), t->heights.data(), n * sizeof(float)) == 0);
  if (!same) {
    // The heights' fingerprint: every value for a usual terrain, a sample of a huge one.
    unsigned h = 2166136261u;
    const size_t stride = n > 200000 ? n / 100000 : 1;
    for (size_t i = 0; i < n; i += stride) {
      unsigned bits;
      std::memcpy(&bits, &t->heights[i], sizeof bits);
      h = (h ^ bits) * 16777619u;
    }
    // The faces' shades follow the world position, so the corner's place is in it too.
    d.key = look + "|" + std::to_string(resolution) + "|" + std::to_string(t->size.x) + "," +
            std::to_string(t->size.y) + "," + std::to_string(t->size.z) + "|" + std::to_string(n) +
            ":" + std::to_string(h) + "|" + std::to_string(maxCells) + "|" +
            std::to_string(minCells) + "|" + std::to_string(apron) + "|" + std::to_string(o.x) +
            "," + std::to_string(o.z);
    d.look = look;
    d.resolution = resolution;
    d.size = t->size;
    d.origin = o;
    d.maxCells = maxCells;
    d.minCells = minCells;
    d.apron = apron;
    d.heights = t->heights;
    d.valid = true;
  }
  key = d.key;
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
    const Vector3 mid = origin + (a + c1 + c2) / 3.0f;
    b.colour = FaceColour(pal, n.normalized(), face++, {mid.x, mid.z});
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
