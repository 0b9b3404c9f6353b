// Inside the scene module: turns object nodes into objects of a world in two passes. The
// first creates every object and component; the second sets every field, so that a
// reference may name an object that comes later in the file. The caller holds the world's
// batch open around both, so that nothing wakes in between.
// Included only by this folder's .cpp files.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/scene/internal/SceneDocument.h"

namespace platform::scene_detail {

// Where reference paths start: a scene's roots, or one template copy's root under the name
// its own file gives it.
struct Scope {
  const char* kind = "scene";  // "scene" or "template", for messages
  std::vector<std::pair<std::string, GameObject*>> roots;

  // The objects of one name among the roots, and among the children of one object, made on
  // the first look-up (pass 2, when every object exists): a path is then found in time that
  // does not grow with the scene.
  using ByName = std::unordered_multimap<std::string, GameObject*>;
  const ByName& RootsByName() const;
  const ByName& ChildrenByName(GameObject* parent) const;

 private:
  mutable ByName rootIndex_;
  mutable size_t rootsIndexed_ = 0;
  mutable std::unordered_map<GameObject*, ByName> childIndex_;
};

class Builder {
 public:
  Builder(World& world, Errors& errors) : world_(world), errors_(errors) {}

  // Pass 1.
  std::vector<GameObject*> CreateScene(const Document& scene);
  GameObject* CreateCopy(const Document& templ, Transform* parent);
  // Pass 2: reads every field of every component made so far; errors go to `errors`.
  void SetFields();

 private:
  // The overrides of a template instance (and of instances around it), innermost first.
  struct Layer {
    const ObjectNode* node;
    Scope* scope;
    const Document* doc;
  };
  struct Pending {
    Component* component;
    const ComponentNode* node;
    const Scope* scope;
    const Document* doc;
    const std::string* objectPath;
  };

  GameObject* Create(const ObjectNode& node, Transform* parent, Scope& scope, const Document& doc,
                     const std::vector<Layer>& outer);
  GameObject* CreatePlain(const ObjectNode& node, Transform* parent, Scope& scope,
                          const Document& doc, const std::vector<Layer>& layers);
  void AddComponents(GameObject* go, const ObjectNode& node, Scope& scope, const Document& doc);

  World& world_;
  Errors& errors_;
  std::deque<Scope> scopes_;  // a deque: pending fields point at them
  std::vector<Pending> pending_;
};

}  // namespace platform::scene_detail
