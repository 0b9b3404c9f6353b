// Templates and their copies.
#include "platform/scene/Template.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/internal/SceneBuilder.h"
#include "platform/scene/internal/SceneDocument.h"

namespace platform {

Template::Template(std::shared_ptr<const scene_detail::Document> document)
    : document_(std::move(document)) {
  // A document without roots leaves rootName_ empty. An unnamed root still gets a name here,
  // because EffectiveName() is asked and not the raw optional name.
  if (!document_->roots.empty()) rootName_ = document_->roots[0].EffectiveName();
}

Template::~Template() = default;

const std::string& Template::file() const {
  return document_->file;
}

GameObject* Instantiate(Template* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  if (!original) {
    Debug::LogError("Instantiate: the template is null (was it loaded?)");
    return nullptr;
  }
  // The parent's world wins over the current one, so the copy and its parent end up in the same
  // world.
  World* world = parent ? parent->world() : World::Current();
  if (!world) {
    Debug::LogError("Instantiate " + original->path + ": there is no world");
    return nullptr;
  }
  scene_detail::Errors errors;
  world->BeginBatch();
  scene_detail::Builder builder(*world, errors);
  GameObject* go = builder.CreateCopy(*original->document(), parent);
  // These replace whatever position and rotation the template's root was given during CreateCopy;
  // the scale from the file stays. Doing it inside the batch means the objects wake already in
  // place.
  go->transform()->SetPosition(position);
  go->transform()->SetRotation(rotation);
  builder.SetFields();
  // Destroying the copy before EndBatch keeps a half-set object from waking. The null pointer then
  // doubles as the failure flag below.
  if (!errors.empty()) {
    world->DestroyImmediate(go);
    go = nullptr;
  }
  world->EndBatch();
  if (!go) {
    for (const std::string& line : errors.lines)
      Debug::LogError(line);
    const size_t n = errors.lines.size();
    Debug::LogError("Instantiate: \"" + original->path + "\" was not instantiated (" +
                    std::to_string(n) + (n == 1 ? " error)" : " errors)"));
  }
  return go;
}

}  // namespace platform
