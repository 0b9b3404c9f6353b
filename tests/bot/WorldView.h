// What the bot may know of the game: it reads the world as a person reads the screen (where
// the animals, the meat and the camera are, which HUD buttons show, what the task labels and
// the health bar say) and never changes it. Game values are read by their registered names,
// so the bot depends on no game header, only on the names that content and scenarios use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class Component;
class GameObject;
class World;
}  // namespace platform

namespace morvak::bot {

class WorldView {
 public:
  explicit WorldView(platform::World& world) : world_(world) {}

  platform::World& world() const { return world_; }

  // The first live behaviour of a registered type on an active object, or null.
  platform::Component* First(std::string_view type) const;
  // A registered field of `c` as the scenario runner shows it; "" when there is none.
  static std::string Field(const platform::Component* c, std::string_view field);
  static float FieldFloat(const platform::Component* c, std::string_view field, float fallback);
  static int FieldInt(const platform::Component* c, std::string_view field, int fallback);
  static bool FieldBool(const platform::Component* c, std::string_view field, bool fallback);
  // The object a reference field points at (the field shows its path), or null.
  platform::GameObject* FieldObject(const platform::Component* c, std::string_view field) const;

  // The path of the first button on an active object whose click calls `type`.`method`
  // (with `arg` when it is not empty); "" when no such button shows.
  std::string ButtonCalling(std::string_view type, std::string_view method,
                            std::string_view arg = {}) const;
  // The desktop key (a ButtonKey's name) of the first shown HUD button of type `buttonType`
  // whose event field `event` calls `call` ("PersonelnputScript.Sprint"); "" when none.
  std::string KeyOfButton(std::string_view buttonType, std::string_view event,
                          std::string_view call) const;
  // The path of the button on `go` or on its first child that has one; "" when none shows.
  std::string ButtonOn(platform::GameObject* go) const;
  // True when the object at `path` is active in the hierarchy.
  bool Shows(const std::string& path) const;

 private:
  platform::World& world_;
};

// Over the ground: the distance between two points, heights left out (world units).
float FlatDistance(platform::Vector3 a, platform::Vector3 b);

}  // namespace morvak::bot
