// The model library: recipes read from assets/resources/Models/ on first use and built
// there and then; a few plain shapes every engine has (Box, Sphere, Cylinder, Plane) are
// built in.
#include "platform/render/ModelLibrary.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/render/internal/ModelBuilder.h"
#include "platform/render/internal/ModelRecipe.h"
#include "platform/scene/Resources.h"

namespace platform {
namespace {

constexpr Colour kPlainGrey{0.75f, 0.75f, 0.75f, 1};  // #BFBFBF

ModelPart Plain(ModelPart::Shape shape) {
  ModelPart p;
  p.shape = shape;
  p.coat = true;
  return p;
}

// The built-in shapes, each one world unit across, centred on its origin (the plane is 10
// by 10 and faces up).
bool BuiltInRecipe(std::string_view name, ModelRecipe& out) {
  using Shape = ModelPart::Shape;
  out = {};
  out.coat = kPlainGrey;
  ModelPart p;
  if (name == "Box") {
    p = Plain(Shape::Box);
    p.b = {1, 1, 1};
  } else if (name == "Sphere") {
    p = Plain(Shape::Ellipsoid);
    p.b = {0.5f, 0.5f, 0.5f};
    p.sides = 10;
    p.stacks = 6;
  } else if (name == "Cylinder") {
    p = Plain(Shape::Frustum);
    p.a = {0, -1, 0};
    p.b = {0, 1, 0};
    p.r0 = p.r1 = 0.5f;
    p.sides = 10;
  } else if (name == "Plane") {
    p = Plain(Shape::Quad);
    p.corners[0] = {-5, 0, -5};
    p.corners[1] = {5, 0, -5};
    p.corners[2] = {5, 0, 5};
    p.corners[3] = {-5, 0, 5};
    p.inside = {0, -1, 0};
  } else {
    return false;
  }
  out.parts.push_back(p);
  return true;
}
constexpr const char* kBuiltIn[] = {"Box", "Sphere", "Cylinder", "Plane"};

void ComputeBounds(ModelData& m) {
  if (m.vertices.empty()) return;
  m.boundsMin = m.boundsMax = {m.vertices[0].px, m.vertices[0].py, m.vertices[0].pz};
  for (const MeshVertex& v : m.vertices) {
    m.boundsMin = {std::min(m.boundsMin.x, v.px), std::min(m.boundsMin.y, v.py),
                   std::min(m.boundsMin.z, v.pz)};
    m.boundsMax = {std::max(m.boundsMax.x, v.px), std::max(m.boundsMax.y, v.py),
                   std::max(m.boundsMax.z, v.pz)};
  }
}

// Every model asked for so far; null for a name without a readable recipe (its error is
// logged once). Kept for the run: the renderer keeps the meshes on the GPU by address.
std::map<std::string, std::unique_ptr<ModelData>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<ModelData>, std::less<>> cache;
  return cache;
}

}  // namespace

const ModelData* ModelLibrary::Find(std::string_view name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  std::unique_ptr<ModelData> built;
  ModelRecipe recipe;
  std::string error;
  const std::string key(name);
  // Names are exact, and name a file: nothing that would leave the Models folder.
  const bool plainName = !key.empty() && key.find_first_of("/\\.") == std::string::npos;
  if (BuiltInRecipe(name, recipe) || (plainName && ReadModelRecipe(key, recipe, error))) {
    built = BuildModel(key, recipe, 1);
    // The coarse copy comes from the same recipe with fewer segments.
    constexpr float kCoarse = 0.5f;
    built->coarse = BuildModel(key, recipe, kCoarse)->vertices;
    ComputeBounds(*built);
  } else if (plainName &&
             std::filesystem::exists(Resources::Root() + "/resources/Models/" + key + ".json")) {
    Debug::LogError("Model \"" + key + "\": " + error);
  }
  const ModelData* raw = built.get();
  cache.emplace(key, std::move(built));
  return raw;
}

ModelDetail ModelLibrary::DetailFor(float radius, float distance, float pixelsPerUnit,
                                    float hideBelowPixels) {
  if (distance <= 1e-4f) return ModelDetail::Full;  // the camera is inside it
  const float pixels = radius / distance * pixelsPerUnit;
  if (pixels < std::max(hideBelowPixels, kHiddenBelowPixels)) return ModelDetail::Hidden;
  if (pixels < kCoarseBelowPixels) return ModelDetail::Coarse;
  return ModelDetail::Full;
}

const std::vector<std::string>& ModelLibrary::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> animals, props;
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(Resources::Root() + "/resources/Models", ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path().stem().string());
    std::sort(files.begin(), files.end());
    for (const std::string& name : files)
      if (const ModelData* m = Find(name)) (m->animal ? animals : props).push_back(name);
    for (const char* name : kBuiltIn)
      props.push_back(name);
    animals.insert(animals.end(), props.begin(), props.end());
    return animals;
  }();
  return names;
}

}  // namespace platform
