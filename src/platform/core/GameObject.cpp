// Game objects: activation, components, messages and lookups.
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace platform {

// Forwards creation and lookups to the current world, and handles activation, components and
// messages for one object. Without a current world the static functions return null or an empty
// list. The object owns its components through components_, and the world is told of each one
// added and of each change to the object's own active flag. Lookups by type name and messages both
// go through the registered class information.
GameObject* GameObject::Create(std::string name, Transform* parent) {
  World* w = World::Current();
  return w ? w->CreateGameObject(std::move(name), parent) : nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  World* w = World::Current();
  return w ? w->Find(nameOrPath) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  World* w = World::Current();
  return w ? w->FindWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  World* w = World::Current();
  return w ? w->FindGameObjectsWithTag(tag) : std::vector<GameObject*>{};
}

void GameObject::SetActive(bool active) {
  if (destroyed_ || activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_->parent();
  // The parent's effective state goes along because an object under an inactive parent stays
  // inactive even when its own flag is set. A root has no parent to hold it back, hence true.
  world_->SetHierarchyActive(this, p ? p->gameObject()->activeInHierarchy_ : true);
}

bool GameObject::keptAcrossLoads() const {
  const Transform* t = transform_;
  while (t->parent())
    t = t->parent();
  // Only the root's flag counts; one set on a child does not alter the answer.
  return t->gameObject()->dontDestroyOnLoad_;
}

std::string GameObject::Path() const {
  std::string path = name;
  // Prepends each ancestor on the way up: for Gun under Arm under Player the path grows from Gun
  // to Arm/Gun to Player/Arm/Gun.
  for (Transform* t = transform_->parent(); t; t = t->parent())
    path = t->gameObject()->name + "/" + path;
  return path;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, std::uint8_t hooks) {
  Component* raw = component.get();
  components_.push_back(std::move(component));
  // Comes after the push_back, so the component is already owned and found in components_ while
  // the world registers it.
  world_->RegisterComponent(this, raw, hooks);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  const ClassInfo* want = Registry::Get().Find(typeName);
  for (const auto& c : components_) {
    if (!c->IsAlive()) continue;
    // A registered type name is tested with IsA. An unregistered one must equal TypeName()
    // exactly.
    if (want ? (c->classInfo() && c->classInfo()->IsA(want)) : c->TypeName() == typeName)
      return c.get();
  }
  return nullptr;
}

void GameObject::SendMessage(const std::string& method, const Value& arg) {
  if (!activeInHierarchy_ || destroyed_) return;
  // Copy the receivers first: a handler may add or destroy components.
  std::vector<Ref<Behaviour>> receivers;
  for (const auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.emplace_back(b);
  for (auto& r : receivers)
    if (Behaviour* b = r.get()) {
      const MethodInfo* m = b->classInfo() ? b->classInfo()->FindMethod(method) : nullptr;
      // Behaviours without the method are passed over silently, and a failed conversion below
      // skips just that receiver. The enabled flag is not checked, so disabled behaviours get
      // messages too.
      if (!m) continue;
      Value v;
      if (!ConvertArg(arg, m->arg, v)) {
        Debug::LogError("SendMessage " + method + " on " + Path() + ": the method takes " +
                        ArgTypeName(m->arg) + ", the message carries '" + ValueToString(arg) + "'");
        continue;
      }
      m->call(*b, v);
    }
}

}  // namespace platform
