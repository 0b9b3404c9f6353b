// The two passes of building objects from nodes, and the reader that hands JSON values to
// the registry's fields: "assets/scenes/MorvakGame.json: object "Canvas/HUD/HealthBar",
// component Image, field "fillAmount": expected a float, found a string ("full")".
#include "platform/scene/internal/SceneBuilder.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/core/Text.h"
#include "platform/reflect/CallBinding.h"
#include "platform/reflect/FieldIO.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Resources.h"

namespace platform::scene_detail {
namespace {

// Whether component `c` can stand in a field of C++ type `type`. The registry knows the
// registered bases; the two engine bases every behaviour has are checked directly.
bool Fits(Component* c, const std::type_info& type, const ClassInfo* fieldClass) {
  // A field typed Component takes any component, and an exact type match needs no registry.
  // fieldClass may be null for an unregistered type; then just these first two tests can succeed,
  // since IsA has nothing to compare with.
  if (type == typeid(Component) || typeid(*c) == type) return true;
  if (type == typeid(Behaviour)) return dynamic_cast<Behaviour*>(c) != nullptr;
  return fieldClass && c->classInfo() && c->classInfo()->IsA(fieldClass);
}

// One field value at a time, out of the JSON of one component.
class ContentReader final : public FieldReader, public CallReader {
 public:
  ContentReader(const Scope& scope, Errors& errors) : scope_(scope), errors_(errors) {}

  // `where` is the location up to the field name: `file: object "A", component B, field "c`.
  void Begin(const Json& value, std::string where) {
    // The bottom of stack_ is the field's whole value. Pointers are kept, not copies, so the JSON
    // must outlive the reading of this field.
    stack_.assign(1, &value);
    indices_.clear();
    where_ = std::move(where);
  }

  bool ReadBool(bool& out) override {
    if (!Cur().is_boolean()) return Expected("a bool");
    out = Cur().get<bool>();
    return true;
  }

  bool ReadInt(int& out) override {
    const Json& v = Cur();
    // Unsigned comes first because is_number_integer() is also true for unsigned numbers. Read as
    // int64, 18446744073709551615 would turn into -1 and pass the range test below; here it is
    // compared as uint64 and refused.
    if (v.is_number_unsigned()) {
      const std::uint64_t u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT_MAX)) return Expected("an int (32 bits)");
      out = static_cast<int>(u);
      return true;
    }
    if (v.is_number_integer()) {
      const std::int64_t i = v.get<std::int64_t>();
      if (i < INT_MIN || i > INT_MAX) return Expected("an int (32 bits)");
      out = static_cast<int>(i);
      return true;
    }
    if (v.is_number_float()) {
      // 3.0 is an int as a writer meant it; 2.5 is not.
      const double d = v.get<double>();
      // The range is tested before the cast, since converting a double that doesn't fit an int is
      // undefined. So 3.0 gives 3, while 2.5 and 3000000000.0 both end in the error below.
      if (std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) {
        out = static_cast<int>(d);
        return true;
      }
    }
    return Expected("an int");
  }

  bool ReadFloat(float& out) override {
    if (!Cur().is_number()) return Expected("a float");
    const double d = Cur().get<double>();
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with values too large for a float.
    if (!(std::fabs(d) <= FLT_MAX)) return Expected("a float in range");
    out = static_cast<float>(d);
    return true;
  }

  bool ReadString(std::string& out) override {
    if (!Cur().is_string()) return Expected("a string");
    out = Cur().get<std::string>();
    return true;
  }

  bool ReadFloats(float* out, int count) override {
    const Json& v = Cur();
    // Length and element types are checked for the whole list before anything is written, so such
    // an error names the list. A number out of range is found later, in ReadFloat, and names its
    // element; the elements before it have been written to `out` by then.
    bool ok = v.is_array() && v.size() == static_cast<size_t>(count);
    for (size_t i = 0; ok && i < v.size(); ++i)
      ok = v[i].is_number();
    if (!ok) return Expected(("a list of " + std::to_string(count) + " numbers").c_str());
    for (int i = 0; i < count; ++i) {
      // Each element as a plain float field reads it, errors included.
      EnterElement(static_cast<size_t>(i));
      const bool read = ReadFloat(out[i]);
      LeaveElement();
      if (!read) return false;
    }
    return true;
  }

  bool ReadObject(GameObject*& out) override {
    const Json& v = Cur();
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    if (!v.is_string()) return Expected("an object path or null");
    return Find(v.get<std::string>(), out);
  }

  bool ReadComponent(const std::type_info& type, Component*& out) override {
    const Json& v = Cur();
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    if (!v.is_string()) return Expected("a component path (\"Object/Path#Type\") or null");
    const std::string text = v.get<std::string>();
    // The last '#' divides path and type, so "Box#2#Image" means the component Image on the object
    // "Box#2". Without a '#', substr(0, npos) keeps the whole text as the path, and the type name
    // stays empty.
    const size_t hash = text.rfind('#');
    const std::string path = text.substr(0, hash);
    const std::string typeName = hash == std::string::npos ? "" : text.substr(hash + 1);
    GameObject* go = nullptr;
    if (!Find(path, go)) return false;
    const ClassInfo* fieldClass = Registry::Get().Find(std::type_index(type));
    // Used in messages alone: a field whose type isn't in the registry still needs a readable
    // name.
    const std::string fieldType =
        fieldClass ? fieldClass->name : Resources::KindName(std::type_index(type));
    if (!typeName.empty()) {
      // Asked separately so that a misspelt type is told apart from a real type that the object
      // lacks.
      if (!Registry::Get().Find(typeName))
        return Fail("unknown component type " + Quoted(typeName) + " in " + Quoted(text));
      Component* c = go->GetComponentByTypeName(typeName);
      if (!c) return Fail("object " + Quoted(path) + " has no " + typeName);
      if (!Fits(c, type, fieldClass))
        return Fail("expected a " + fieldType + ", found a " + typeName + " (" + Quoted(text) +
                    ")");
      out = c;
      return true;
    }
    // No type was named, so the first live component in the object's own order that fits the field
    // is taken. Having several that fit is no error.
    for (const auto& c : go->components())
      if (c->IsAlive() && Fits(c.get(), type, fieldClass)) {
        out = c.get();
        return true;
      }
    return Fail("object " + Quoted(path) + " has no " + fieldType);
  }

  bool ReadResource(const std::type_info& type, Resource*& out) override {
    const Json& v = Cur();
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    // An empty string is refused here; a field that should hold no resource must say null.
    if (!v.is_string() || v.get<std::string>().empty()) return Expected("a resource path or null");
    std::string error;
    out = Resources::TryLoad(std::type_index(type), v.get<std::string>(), error);
    return out ? true : Fail(error);
  }

  bool BeginList(size_t& count) override {
    if (!Cur().is_array()) return Expected("a list");
    count = Cur().size();
    return true;
  }
  void EnterElement(size_t index) override {
    // at() throws when the index is past the end, so callers must stay below the count that
    // BeginList gave. The pointer leads into the JSON document, not into stack_, so growth of the
    // vector doesn't disturb it.
    stack_.push_back(&Cur().at(index));
    indices_.push_back(index);
  }
  void LeaveElement() override {
    // Both stacks shrink together: stack_ holds one entry more than indices_, and this keeps the
    // current value and the indices shown in messages in step. Each EnterElement needs one
    // matching call.
    stack_.pop_back();
    indices_.pop_back();
  }

  bool ReadCall(GameObject*& target, std::string& type, std::string& method, Value& arg) override {
    // The four outputs are written at the very end, once all checks have passed, so a failed read
    // leaves the caller's values as they were.
    const Json& v = Cur();
    if (!v.is_object()) return Expected("a call {\"target\", \"method\", \"arg\"}");
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
        return Fail("unknown key " + Quoted(it.key()) +
                    " in a call (it takes target, method, arg)");
    auto t = v.find("target");
    if (t == v.end() || !t->is_string())
      return Fail("\"target\": expected an object path, found " +
                  (t == v.end() ? std::string("none") : Describe(*t)));
    auto m = v.find("method");
    // A missing or non-string method becomes an empty string, which has no dot and so falls into
    // the same error as a malformed name.
    const std::string full = m != v.end() && m->is_string() ? m->get<std::string>() : "";
    // The first dot divides the two: "Menu.Open" gives type "Menu" and method "Open". ".Open" and
    // "Menu." are refused because one half would be empty.
    const size_t dot = full.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == full.size())
      return Fail("\"method\": expected \"Type.Method\", found " +
                  (m == v.end() ? std::string("none") : Describe(*m)));
    const std::string typeName = full.substr(0, dot), methodName = full.substr(dot + 1);

    GameObject* go = nullptr;
    if (!Find(t->get<std::string>(), go)) return false;
    const ClassInfo* cls = Registry::Get().Find(typeName);
    if (!cls) return Fail("unknown type " + Quoted(typeName) + " in " + Quoted(full));
    const MethodInfo* info = cls->FindMethod(methodName);
    if (!info) return Fail(typeName + " has no method " + Quoted(methodName));

    // Stays a default Value when "arg" is left out or null; in that case no conversion to the
    // method's argument type is tried.
    Value given;
    auto a = v.find("arg");
    if (a != v.end() && !a->is_null()) {
      if (a->is_boolean()) {
        given = a->get<bool>();
      } else if (a->is_number_integer() && !a->is_number_unsigned()) {
        const std::int64_t i = a->get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return Fail("\"arg\": an int out of range");
        given = static_cast<int>(i);
      } else if (a->is_number_unsigned()) {
        if (a->get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
          return Fail("\"arg\": an int out of range");
        given = static_cast<int>(a->get<std::uint64_t>());
      } else if (a->is_number_float()) {
        const double d = a->get<double>();
        if (!(std::fabs(d) <= FLT_MAX))
          return Fail("\"arg\": expected a float in range, found " + Describe(*a));
        given = static_cast<float>(d);
      } else if (a->is_string()) {
        given = a->get<std::string>();
      } else {
        return Fail("\"arg\": expected a bool, a number or a string, found " + Describe(*a));
      }
      Value converted;
      // The JSON decides the type of `given`, the method decides the type wanted. What is stored
      // is the converted value, so later callers get the argument in the method's own type.
      if (!ConvertArg(given, info->arg, converted))
        return Fail(full + " takes " + ArgTypeName(info->arg) + ", found " + Describe(*a));
      given = converted;
    }
    if (!go->GetComponentByTypeName(typeName))
      return Fail("object " + Quoted(t->get<std::string>()) + " has no " + typeName);
    target = go;
    type = typeName;
    method = methodName;
    arg = given;
    return true;
  }

  // Adds a line unless this field already has one.
  bool Fail(const std::string& message) {
    // where_ stops inside an open quote, so the indices land within it and the quote is closed
    // afterwards: where_ ending in `field "clips` with indices 2 and 0 gives `field "clips[2][0]":
    // `.
    std::string at = where_;
    for (size_t i : indices_) {
      at += '[';
      at += std::to_string(i);
      at += ']';
    }
    errors_.Add(at + "\": " + message);
    return false;
  }

 private:
  const Json& Cur() const { return *stack_.back(); }
  bool Expected(const std::string& what) {
    return Fail("expected " + what + ", found " + Describe(Cur()));
  }

  // The one object at `path` in this reader's scope.
  bool Find(const std::string& path, GameObject*& out) {
    std::vector<std::string> names;
    size_t start = 0;
    while (true) {
      size_t slash = path.find('/', start);
      // For the last name slash is npos, and npos - start is still larger than what remains, so
      // substr stops at the end of the text. "A//B" yields an empty middle name, which is refused
      // below, as is a leading or trailing slash.
      names.push_back(path.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    for (const std::string& n : names)
      if (n.empty())
        return Fail("expected an object path (\"Canvas/HUD\"), found " +
                    (path.empty() ? std::string("an empty string") : Quoted(path)));
    // Holds every object matching the path so far, level by level. Duplicate names matter just
    // when the full path stays ambiguous: with two roots "A" of which one has a child "B", "A/B"
    // finds one object and is accepted, while "A" alone matches two and fails.
    std::vector<GameObject*> found;
    auto add = [](const Scope::ByName& index, const std::string& name,
                  std::vector<GameObject*>& to) {
      const auto [first, last] = index.equal_range(name);
      for (auto it = first; it != last; ++it)
        to.push_back(it->second);
    };
    add(scope_.RootsByName(), names[0], found);
    for (size_t i = 1; i < names.size(); ++i) {
      std::vector<GameObject*> next;
      for (GameObject* g : found)
        add(scope_.ChildrenByName(g), names[i], next);
      found.swap(next);
    }
    if (found.empty()) return Fail("no object at " + Quoted(path) + " in this " + scope_.kind);
    if (found.size() > 1)
      return Fail("the path " + Quoted(path) + " matches " + std::to_string(found.size()) +
                  " objects: sibling names on a referenced path must be unique");
    out = found[0];
    return true;
  }

  const Scope& scope_;
  Errors& errors_;
  std::vector<const Json*> stack_;
  std::vector<size_t> indices_;
  std::string where_;
};

}  // namespace

const Scope::ByName& Scope::RootsByName() const {
  // The index is rebuilt when the number of roots has changed. A root renamed or swapped at the
  // same count would go unnoticed, so roots should only be appended.
  if (rootsIndexed_ != roots.size()) {
    rootIndex_.clear();
    for (const auto& [name, root] : roots)
      rootIndex_.emplace(name, root);
    rootsIndexed_ = roots.size();
  }
  return rootIndex_;
}

const Scope::ByName& Scope::ChildrenByName(GameObject* parent) const {
  // The children are indexed once per parent and not refreshed, which is why no path may be looked
  // up before pass 1 has made all objects. A parent without children gets an empty entry, so it
  // isn't scanned again either.
  auto [it, made] = childIndex_.try_emplace(parent);
  if (made)
    for (Transform* c : parent->transform()->children())
      it->second.emplace(c->gameObject()->name, c->gameObject());
  return it->second;
}

std::vector<GameObject*> Builder::CreateScene(const Document& scene) {
  Scope& scope = scopes_.emplace_back();
  scope.kind = "scene";
  std::vector<GameObject*> roots;
  for (const ObjectNode& node : scene.roots)
    roots.push_back(Create(node, nullptr, scope, scene, {}));
  // A scene's roots are listed under the names the objects really carry, overrides included: an
  // instance renamed "Deer1" is reached as "Deer1" from the scene.
  for (GameObject* go : roots)
    scope.roots.emplace_back(go->name, go);
  return roots;
}

GameObject* Builder::CreateCopy(const Document& templ, Transform* parent) {
  Scope& scope = scopes_.emplace_back();
  scope.kind = "template";
  // at(0) throws if the document has no root, so the caller must pass one that has.
  const ObjectNode& root = templ.roots.at(0);
  GameObject* go = Create(root, parent, scope, templ, {});
  // Listed under the name from the template's file, not the object's present name, so paths
  // written inside the template keep working when a copy is renamed.
  scope.roots.emplace_back(root.EffectiveName(), go);
  return go;
}

GameObject* Builder::Create(const ObjectNode& node, Transform* parent, Scope& scope,
                            const Document& doc, const std::vector<Layer>& outer) {
  if (!node.IsInstance()) return CreatePlain(node, parent, scope, doc, outer);
  // This node goes in front of the layers around it. If a scene places Fawn, whose root is itself
  // an instance of Deer, Deer's plain root receives the layers {Fawn's root, scene node}; applied
  // in that order, the scene's values win.
  std::vector<Layer> layers{{&node, &scope, &doc}};
  layers.insert(layers.end(), outer.begin(), outer.end());
  if (!node.instanceOf || node.instanceOf->roots.empty()) {
    // The template could not be loaded (that is reported): a bare object stands in for it,
    // so that the rest of the file is still checked.
    static const ObjectNode kBare;
    // The layers are still passed on, so the instance's own components are created and their
    // fields checked in pass 2.
    return CreatePlain(kBare, parent, scope, doc, layers);
  }
  // A fresh scope per instance keeps the references inside two copies of one template apart: each
  // finds the objects of its own copy.
  Scope& inner = scopes_.emplace_back();
  inner.kind = "template";
  const ObjectNode& root = node.instanceOf->roots[0];
  GameObject* go = Create(root, parent, inner, *node.instanceOf, layers);
  inner.roots.emplace_back(root.EffectiveName(), go);
  return go;
}

GameObject* Builder::CreatePlain(const ObjectNode& node, Transform* parent, Scope& scope,
                                 const Document& doc, const std::vector<Layer>& layers) {
  // The node's own name is the starting point, and the outermost layer that gives a name has the
  // last word.
  std::string name = node.name.value_or("GameObject");
  for (const Layer& l : layers)
    if (l.node->name) name = *l.node->name;
  GameObject* go = world_.CreateGameObject(name, parent);
  bool active = true;
  auto apply = [&](const ObjectNode& n) {
    if (n.tag) go->tag = *n.tag;
    if (n.position) go->transform()->SetLocalPosition(*n.position);
    if (n.rotation) go->transform()->SetLocalEulerAngles(*n.rotation);
    if (n.scale) go->transform()->SetLocalScale(*n.scale);
    // Only noted here, because a later layer may change it: a template root that is inactive but
    // placed with "active": true is never switched off.
    if (n.active) active = *n.active;
  };
  apply(node);
  for (const Layer& l : layers)
    apply(*l.node);

  // The node's own components come first, then those of the layers from the inside out. Each set
  // keeps the scope and document it was written in, so a component added by a scene's instance
  // resolves its paths in the scene, and its errors name the scene's file.
  AddComponents(go, node, scope, doc);
  for (const Layer& l : layers)
    AddComponents(go, *l.node, *l.scope, *l.doc);
  // Before the children, which then start inactive in the hierarchy.
  if (!active) go->SetActive(false);
  // The children get no layers, since an instance's overrides apply to the root alone.
  for (const ObjectNode& child : node.children)
    Create(child, go->transform(), scope, doc, {});
  return go;
}

void Builder::AddComponents(GameObject* go, const ObjectNode& node, Scope& scope,
                            const Document& doc) {
  for (const ComponentNode& c : node.components) {
    Component* made = go->AddComponent(c.cls->factory(), c.cls->hooks);
    // Pending holds pointers into the document, its nodes and scopes_, so the documents must stay
    // alive and unchanged until SetFields has run.
    pending_.push_back({made, &c, &scope, &doc, &node.path});
  }
}

void Builder::SetFields() {
  for (size_t i = 0; i < pending_.size(); ++i) {
    // Components are handled in the order they were made, whichever file they come from. Nothing
    // empties pending_, so a second call would set all fields again.
    const Pending p = pending_[i];
    ContentReader reader(*p.scope, errors_);
    for (const auto& [field, value] : p.node->fields) {
      const FieldInfo* info = p.node->cls->FindField(field);
      if (!info) continue;  // reported while parsing
      reader.Begin(value, p.doc->file + ": object " + Quoted(*p.objectPath) + ", component " +
                              p.node->type + ", field \"" + field);
      // The count shows whether a failed read has explained itself. If no line was added, the
      // general "expected ..., found ..." is added, so that a failure can't pass without an error;
      // the callers judge success by `errors` being empty.
      const size_t before = errors_.lines.size();
      if (!info->read(*p.component, reader) && errors_.lines.size() == before)
        reader.Fail("expected " + info->typeName + ", found " + Describe(value));
    }
    // The class's rules on its values, given or left at their defaults.
    for (const ClassInfo* cls = p.node->cls; cls; cls = cls->Base())
      for (const FieldInfo& f : cls->fields)
        if (f.check)
          if (std::string wrong = f.check(*p.component); !wrong.empty())
            errors_.Add(p.doc->file + ": object " + Quoted(*p.objectPath) + ", component " +
                        p.node->type + ", field \"" + f.name + "\": " + wrong);
  }
}

}  // namespace platform::scene_detail
