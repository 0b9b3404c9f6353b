// Reading the world by registered names.
#include "bot/WorldView.h"

#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/CallBinding.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"

namespace morvak::bot {

using namespace platform;

// The name is resolved to its ClassInfo once, and IsA then also accepts types derived from it. An
// unregistered name gives null, just as when nothing matches.
Component* WorldView::First(std::string_view type) const {
  const ClassInfo* info = Registry::Get().Find(type);
  if (!info) return nullptr;
  for (GameObject* go : world_.AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (const auto& c : go->components())
      if (c->IsAlive() && c->classInfo() && c->classInfo()->IsA(info)) return c.get();
  }
  return nullptr;
}

// The typed readers below all go through this text, so a null component, an unknown field and an
// empty value look alike to them: each yields "" and then the caller's fallback.
std::string WorldView::Field(const Component* c, std::string_view field) {
  if (!c || !c->classInfo()) return {};
  const FieldInfo* f = c->classInfo()->FindField(field);
  return f ? f->format(*c) : std::string();
}

float WorldView::FieldFloat(const Component* c, std::string_view field, float fallback) {
  const std::string s = Field(c, field);
  if (s.empty()) return fallback;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // strtof leaves `end` at the start when it can read no number, which tells unreadable text from
  // a real 0. Trailing text is ignored: "0.5x" gives 0.5.
  return end == s.c_str() ? fallback : v;
}

int WorldView::FieldInt(const Component* c, std::string_view field, int fallback) {
  const std::string s = Field(c, field);
  if (s.empty()) return fallback;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // Parsing stops at the first character that is no digit, so "12.7" gives 12, while "true" gives
  // the fallback.
  return end == s.c_str() ? fallback : static_cast<int>(v);
}

// Only the exact words count; "1" or "True" gives the fallback.
bool WorldView::FieldBool(const Component* c, std::string_view field, bool fallback) {
  const std::string s = Field(c, field);
  if (s == "true") return true;
  if (s == "false") return false;
  return fallback;
}

GameObject* WorldView::FieldObject(const Component* c, std::string_view field) const {
  const std::string path = Field(c, field);
  // A reference field that points at nothing may format as the word "null", which must not be
  // looked up as a path.
  if (path.empty() || path == "null") return nullptr;
  return world_.FindByPath(path);
}

std::string WorldView::ButtonCalling(std::string_view type, std::string_view method,
                                     std::string_view arg) const {
  for (Button* b : world_.FindObjectsOfType<Button>()) {
    for (const CallBinding& call : b->onClick) {
      if (call.type != type || call.method != method) continue;
      if (!arg.empty()) {
        const auto* text = std::get_if<std::string>(&call.arg);
        // Once `arg` is given, a call bound with another kind of argument, such as a number,
        // cannot match.
        if (!text || *text != arg) continue;
      }
      return b->gameObject()->Path();
    }
  }
  return {};
}

std::string WorldView::KeyOfButton(std::string_view buttonType, std::string_view event,
                                   std::string_view call) const {
  const ClassInfo* info = Registry::Get().Find(buttonType);
  if (!info) return {};
  for (GameObject* go : world_.AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (const auto& c : go->components()) {
      if (!c->IsAlive() || !c->classInfo() || !c->classInfo()->IsA(info)) continue;
      // This is a substring search: "A.Run" would also match a binding to "A.RunFast".
      if (Field(c.get(), event).find(call) == std::string::npos) continue;
      // A matching button without a ButtonKey does not end the search; a later one may have the
      // key.
      if (Component* key = go->GetComponentByTypeName("ButtonKey")) return Field(key, "key");
    }
  }
  return {};
}

std::string WorldView::ButtonOn(GameObject* go) const {
  if (!go || !go->activeInHierarchy()) return {};
  if (go->GetComponent<Button>()) return go->Path();
  // The path returned is then the child's, not that of `go`.
  if (Button* b = go->GetComponentInChildren<Button>()) return b->gameObject()->Path();
  return {};
}

bool WorldView::Shows(const std::string& path) const {
  if (path.empty()) return false;
  GameObject* go = world_.FindByPath(path);
  return go && go->activeInHierarchy();
}

// Example: (0, 5, 0) and (3, 0, 4) are 5 apart, as the height of 5 is dropped.
float FlatDistance(Vector3 a, Vector3 b) {
  return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

}  // namespace morvak::bot
