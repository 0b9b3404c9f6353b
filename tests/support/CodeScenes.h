// Scenes for tests, each made by a function and loaded by name, as the game loads its scene
// files: `scenes["Menu"] = [](World& w) { ... };` then `world.SetSceneProvider(...)`.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/World.h"
#include "platform/scene/Resources.h"

namespace testing_support {

class CodeScenes : public platform::SceneProvider {
 public:
  std::map<std::string, std::function<void(platform::World&)>> scenes;
  bool HasScene(const std::string& name) const override { return scenes.count(name) > 0; }
  bool LoadInto(platform::World& world, const std::string& name) override {
    scenes.at(name)(world);
    return true;
  }
};

}  // namespace testing_support
