// Scene files by name, read in two passes inside one batch.
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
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

std::atomic<SceneLoader::LabelsAheadHook> labelsAhead{nullptr};

float Number(const scene_detail::Json& v, float otherwise) {
  return v.is_number() ? v.get<float>() : otherwise;
}

// Screen pixels per reference pixel of a canvas with these fields, as Canvas::ScaleFor
// reckons it (the fields the file leaves out at the canvas's defaults).
float CanvasScale(const scene_detail::ComponentNode& canvas, Vector2 screen) {
  Vector2 ref{1280, 720};
  float match = 0.5f, factor = 1;
  bool withScreen = true;
  for (const auto& [name, v] : canvas.fields) {
    if (name == "referenceResolution" && v.is_array() && v.size() == 2) {
      ref = {Number(v[0], 0), Number(v[1], 0)};
    } else if (name == "matchWidthOrHeight") {
      match = Number(v, 0.5f);
    } else if (name == "scaleFactor") {
      factor = Number(v, 1);
    } else if (name == "scaleWithScreenSize" && v.is_boolean()) {
      withScreen = v.get<bool>();
    }
  }
  if (!withScreen) return std::isfinite(factor) && factor > 0 ? factor : 1.0f;
  if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
  if (!std::isfinite(match)) match = 0.5f;
  match = std::min(std::max(match, 0.0f), 1.0f);
  const float logWidth = std::log2(screen.x / ref.x), logHeight = std::log2(screen.y / ref.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

// The active labels under `node`; `scale` is screen pixels per reference pixel there (0
// outside any canvas: such a text is not drawn).
void LabelsOf(const scene_detail::ObjectNode& node, Vector2 screen, float scale,
              std::vector<SceneLoader::LabelAhead>& out) {
  if (node.active == false || node.IsInstance()) return;
  // The outer canvas counts; a text follows the scales between it and itself.
  if (scale != 0 && node.scale) scale *= std::fabs(node.scale->y);
  for (const scene_detail::ComponentNode& c : node.components)
    if (c.type == "Canvas" && scale == 0) scale = CanvasScale(c, screen);
  for (const scene_detail::ComponentNode& c : node.components) {
    if (c.type != "Text" || scale == 0) continue;
    SceneLoader::LabelAhead label;
    int fontSize = 14;  // Text's default
    for (const auto& [name, v] : c.fields) {
      if (name == "font" && v.is_string()) label.font = v.get<std::string>();
      if (name == "text" && v.is_string()) label.text = v.get<std::string>();
      if (name == "fontSize" && v.is_number_integer()) fontSize = v.get<int>();
    }
    label.pixelSize = static_cast<float>(fontSize) * scale;
    if (!label.text.empty()) out.push_back(std::move(label));
  }
  for (const scene_detail::ObjectNode& child : node.children)
    LabelsOf(child, screen, scale, out);
}

// Hands the labels of a scene read ahead to the drawing, to make what it can of them now.
// Only a head start: whatever fails here is done, or reported, at the first draw as usual.
void MakeLabelsAhead(const ReadScene& read, Vector2 screen) {
  const SceneLoader::LabelsAheadHook hook = labelsAhead.load();
  if (!hook || !read.readError.empty() || !read.errors.empty() || !(screen.x > 0 && screen.y > 0))
    return;
  std::vector<SceneLoader::LabelAhead> labels;
  for (const scene_detail::ObjectNode& root : read.doc.roots)
    LabelsOf(root, screen, 0, labels);
  if (labels.empty()) return;
  try {
    hook(labels);
  } catch (...) {
    // Out of memory, say: the draw bakes what it needs then, and says so if it cannot.
  }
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
  void ReadAhead(const std::string& name, Vector2 screenSize = {}) override {
    // Without threads a read ahead would run after the load that wants it; one at a time.
    if (!tasks::Threaded() || ahead_.valid() || !HasScene(name)) return;
    aheadFile_ = SceneLoader::SceneFile(name);  // the assets folder found here, not there
    auto promise = std::make_shared<std::promise<std::unique_ptr<ReadScene>>>();
    ahead_ = promise->get_future();
    tasks::Run([promise, file = aheadFile_, screenSize] {
      try {
        std::unique_ptr<ReadScene> read = Read(file);
        MakeLabelsAhead(*read, screenSize);
        promise->set_value(std::move(read));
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

bool SceneLoader::SetLabelsAhead(LabelsAheadHook hook) {
  labelsAhead.store(hook);
  return true;
}

void InstallSceneProvider(World& world) {
  world.SetSceneProvider(std::make_unique<FileSceneProvider>());
}

}  // namespace platform
