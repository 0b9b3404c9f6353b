// Scene files by name, read in two passes inside one batch.
#include "platform/scene/SceneLoader.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/scene/internal/SceneBuilder.h"
#include "platform/scene/internal/SceneDocument.h"

namespace platform {
namespace {

class FileSceneProvider final : public SceneProvider {
 public:
  bool HasScene(const std::string& name) const override {
    std::error_code ec;
    return SceneLoader::IsSceneName(name) &&
           std::filesystem::is_regular_file(SceneLoader::SceneFile(name), ec);
  }
  bool LoadInto(World& world, const std::string& name) override {
    if (!SceneLoader::IsSceneName(name)) {
      Debug::LogError("Scene '" + name + "' couldn't be loaded: a scene name cannot be a path");
      return false;
    }
    return SceneLoader::LoadFile(world, SceneLoader::SceneFile(name));
  }
};

}  // namespace

bool SceneLoader::LoadFile(World& world, const std::string& file) {
  const std::string shown = Resources::DisplayName(file);
  std::string text, why;
  if (!Resources::LoadTextFile(file, text, &why)) {
    Debug::LogError(shown + ": cannot be read (" + why + ")");
    return false;
  }
  return LoadText(world, text, shown);
}

bool SceneLoader::LoadText(World& world, const std::string& text, const std::string& file) {
  scene_detail::Errors errors;
  scene_detail::Document doc;
  scene_detail::ParseScene(text, file, doc, errors);
  // Even after errors of form, what could be read is built, so that value and reference
  // errors are reported in the same run; then all of it goes.
  world.BeginBatch();
  scene_detail::Builder builder(world, errors);
  // Past the object cap nothing is built: that is what the cap keeps from happening.
  std::vector<GameObject*> roots;
  if (doc.objects <= scene_detail::kMaxObjectsBuilt) roots = builder.CreateScene(doc);
  builder.SetFields();
  const bool ok = errors.empty();
  if (!ok)
    for (GameObject* go : roots)
      world.DestroyImmediate(go);
  world.EndBatch();
  if (!ok) {
    for (const std::string& line : errors.lines)
      Debug::LogError(line);
    Debug::LogError(file + ": not loaded (" + std::to_string(errors.lines.size()) +
                    (errors.lines.size() == 1 ? " error)" : " errors)"));
  }
  return ok;
}

std::string SceneLoader::SceneFile(const std::string& name) {
  return Resources::Root() + "/scenes/" + name + ".json";
}

bool SceneLoader::IsSceneName(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void InstallSceneProvider(World& world) {
  world.SetSceneProvider(std::make_unique<FileSceneProvider>());
}

}  // namespace platform
