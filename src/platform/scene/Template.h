// A template (an animal, a meat piece ...): a tree of objects in a file under
// assets/resources/, in the scene file format (see SceneLoader.h) with exactly one root
// object. Loaded by path and copied into the world:
//
//   Template* deer = Resources::Load<Template>("Animals/Deer");   //
//   assets/resources/Animals/Deer.json GameObject* d = Instantiate(deer, {3, 0, 4},
//   Quaternion::identity());
//
// Loading checks the file's form (keys, component types and field names, nested templates);
// values and references are checked when it is instantiated.
#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Resource.h"

namespace platform {

namespace scene_detail {
struct Document;
}

class Template final : public Resource {
 public:
  explicit Template(std::shared_ptr<const scene_detail::Document> document);
  ~Template() override;

  // The root object's name as the file gives it (an instance may be renamed).
  const std::string& rootName() const { return rootName_; }
  // The file it was read from, as messages show it ("assets/resources/Animals/Deer.json").
  const std::string& file() const;
  const std::shared_ptr<const scene_detail::Document>& document() const { return document_; }

 private:
  std::shared_ptr<const scene_detail::Document> document_;
  std::string rootName_;
};

// Creates a copy of the template in the current world (or in `parent`'s) at `position` and
// `rotation` (world space), under `parent` if given, and wakes its objects as one batch:
// every object of the copy exists, with its references set, before any of them wakes.
// Returns the new root, or null (with located error lines in the log) when the template's
// content is bad; nothing of a failed copy is left in the world.
GameObject* Instantiate(Template* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

}  // namespace platform
