// TerrainRenderer: the ground mesh from the physics terrain's heights.
#include "platform/render/TerrainRenderer.h"

#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Terrain.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {

const bool kRegistered =
    RegisterClass<TerrainRenderer>("TerrainRenderer", [](ClassBuilder<TerrainRenderer>& c) {
      c.Base<Behaviour>()
          .Field("look", &TerrainRenderer::look)
          .Field("maxCells", &TerrainRenderer::maxCells)
          .Field("apron", &TerrainRenderer::apron);
    });

Color Hex(const char* hex) {
  Color c;
  ParseHexColor(hex, c);
  return c;
}

// The colours of a look: flat ground (three shades picked at random per face), slopes,
// steep rock.
struct Palette {
  Color flat[3];
  Color slope, rock;
};

const Palette& PaletteFor(const std::string& look) {
  static const Palette snow{
      {Hex("#D6DEE8"), Hex("#CCD6E2"), Hex("#DCE3EC")}, Hex("#AAB7C7"), Hex("#727C89")};
  static const Palette jungle{
      {Hex("#4F8B36"), Hex("#55923A"), Hex("#4A8433")}, Hex("#7A5E3C"), Hex("#5D554A")};
  return look == "Jungle" ? jungle : snow;
}

float Hash01(unsigned i) {
  unsigned h = i * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

Color FaceColor(const Palette& p, Vector3 normal, unsigned faceIndex) {
  float up = normal.y;  // 1 on flat ground
  if (up < 0.62f) return p.rock;
  if (up < 0.82f) return p.slope;
  return p.flat[static_cast<int>(Hash01(faceIndex) * 2.999f)];
}

}  // namespace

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
        ":" + std::to_string(h) + "|" + std::to_string(maxCells) + "|" + std::to_string(apron);
  return true;
}

std::vector<MeshVertex> TerrainRenderer::BuildMesh() const {
  const Terrain* t = GetComponent<Terrain>();
  if (!t) return {};
  if (look != "Snow" && look != "Jungle")
    Debug::LogWarning("TerrainRenderer on \"" + gameObject()->Path() + "\": look \"" + look +
                      "\" is neither \"Snow\" nor \"Jungle\"; drawn as \"Snow\"");
  const Palette& pal = PaletteFor(look);
  const int gridCells = t->usedResolution() - 1;
  const int cells = std::max(1, std::min(gridCells, std::max(maxCells, 1)));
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
    b.color = FaceColor(pal, n.normalized(), face++);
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
    b.color = pal.flat[0];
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
