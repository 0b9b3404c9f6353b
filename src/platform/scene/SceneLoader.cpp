// Scene files by name, read in two passes inside one batch.
#include "platform/scene/SceneLoader.h"

#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Tasks.h"
#include "platform/scene/Resources.h"
#include "platform/scene/internal/SceneBuilder.h"
#include "platform/scene/internal/SceneDocument.h"

namespace platform {
namespace {

// A scene file as read, before anything of it is built: what needs no world, so that it can
// be done on another thread.
struct ReadScene {
  std::string shown;      // the file as messages name it
  std::string readError;  // why the file could not be read (then nothing else is set)
  scene_detail::Document doc;
  scene_detail::Errors errors;
};

void Parse(const std::string& text, const std::string& shown, ReadScene& out) {
  out.shown = shown;
  scene_detail::ParseScene(text, shown, out.doc, out.errors);
}

std::unique_ptr<ReadScene> Read(const std::string& file) {
  auto out = std::make_unique<ReadScene>();
  out->shown = Resources::DisplayName(file);
  std::string text, why;
  if (!Resources::LoadTextFile(file, text, &why)) {
    out->readError = out->shown + ": cannot be read (" + why + ")";
    return out;
  }
  Parse(text, out->shown, *out);
  return out;
}

// Builds what was read in `world`; on any error nothing is left and every error is logged.
bool Build(World& world, ReadScene& read) {
  if (!read.readError.empty()) {
    Debug::LogError(read.readError);
    return false;
  }
  scene_detail::Errors& errors = read.errors;
  // Even after errors of form, what could be read is built, so that value and reference
  // errors are reported in the same run; then all of it goes.
  world.BeginBatch();
  scene_detail::Builder builder(world, errors);
  // Past the object cap nothing is built: that is what the cap keeps from happening.
  std::vector<GameObject*> roots;
  if (read.doc.objects <= scene_detail::kMaxObjectsBuilt) roots = builder.CreateScene(read.doc);
  builder.SetFields();
  const bool ok = errors.empty();
  if (!ok)
    for (GameObject* go : roots)
      world.DestroyImmediate(go);
  world.EndBatch();
  if (!ok) {
    for (const std::string& line : errors.lines)
      Debug::LogError(line);
    Debug::LogError(read.shown + ": not loaded (" + std::to_string(errors.lines.size()) +
                    (errors.lines.size() == 1 ? " error)" : " errors)"));
  }
  return ok;
}

class FileSceneProvider final : public SceneProvider {
 public:
  ~FileSceneProvider() override {
    // A read still going uses the resource cache: it ends before anything goes.
    if (ahead_.valid()) ahead_.wait();
  }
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
    const std::string file = SceneLoader::SceneFile(name);
    if (ahead_.valid()) {
      std::unique_ptr<ReadScene> read = ahead_.get();  // waits for the thread's read
      if (aheadFile_ == file) return Build(world, *read);
    }
    return Build(world, *Read(file));
  }
  void ReadAhead(const std::string& name) override {
    // Without threads a read ahead would run after the load that wants it; one at a time.
    if (!tasks::Threaded() || ahead_.valid() || !HasScene(name)) return;
    aheadFile_ = SceneLoader::SceneFile(name);  // the assets folder found here, not there
    auto promise = std::make_shared<std::promise<std::unique_ptr<ReadScene>>>();
    ahead_ = promise->get_future();
    tasks::Run([promise, file = aheadFile_] {
      try {
        promise->set_value(Read(file));
      } catch (...) {
        promise->set_exception(std::current_exception());  // thrown again by LoadInto
      }
    });
  }

 private:
  std::string aheadFile_;
  std::future<std::unique_ptr<ReadScene>> ahead_;
};

}  // namespace

bool SceneLoader::LoadFile(World& world, const std::string& file) {
  return Build(world, *Read(file));
}

bool SceneLoader::LoadText(World& world, const std::string& text, const std::string& file) {
  ReadScene read;
  Parse(text, file, read);
  return Build(world, read);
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
