// The scenario host over the engine's services.
#include "app/AppHost.h"

#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/KeyCode.h"
#include "platform/input/TouchControl.h"
#include "platform/render/Display.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIService.h"

namespace morvak {

using namespace platform;

// Carries out each step of a scenario by one call on the world, a service looked up in it, or a
// control or display found by name. A frame advances the world by the runner's constant length,
// not by measured time, so a scripted run does not depend on the machine's speed. A step that
// cannot be done returns false; where the method takes `why`, it holds the reason then and is left
// untouched on success.
void AppHost::Frame() {
  world_.Step(ScenarioRunner::kFrameSeconds);
}

bool AppHost::Click(const std::string& path, std::string& why) {
  auto result = world_.GetService<UIService>().TryClick(path);
  switch (result) {
    case UIService::ClickResult::Clicked:
    case UIService::ClickResult::Inactive:
    case UIService::ClickResult::NotInteractable:
      return true;  // an ignored click is logged by the UI, not a failure of the script
    default:
      why = UIService::Describe(result);
      return false;
  }
}

bool AppHost::Key(const std::string& name, bool down) {
  KeyCode key = KeyCodeFromName(name);
  // A name that maps to None is refused before the input service is touched.
  if (key == KeyCode::None) return false;
  world_.GetService<InputService>().SetKey(key, down);
  return true;
}

bool AppHost::TouchControl(const std::string& control, float x, float y, std::string& why) {
  platform::TouchControl* c = platform::TouchControl::Find(control);
  if (!c) {
    why = "no touch control named " + control + " in the scene";
    return false;
  }
  // Exactly (0, 0) means letting go, so a script cannot hold a control at that point; (0, 0.5)
  // still counts as a hold.
  if (x == 0 && y == 0)
    c->Release();
  else
    c->Hold({x, y});
  return true;
}

bool AppHost::LabelText(const std::string& path, std::string& text) {
  GameObject* go = world_.FindByPath(path);
  // A path without an object and an object without a Text both end as null, and `text` then keeps
  // its old value.
  Text* label = go ? go->GetComponent<Text>() : nullptr;
  if (!label) return false;
  text = label->text;
  return true;
}

bool AppHost::WasPlayed(const std::string& clip) {
  return world_.GetService<AudioService>().WasPlayed(clip);
}

bool AppHost::Screenshot(const std::string& file, std::string& why) {
  Display* display = rendering_ ? Display::Find(world_) : nullptr;
  if (!display) {
    why = "not rendering (the game runs headless)";
    return false;
  }
  if (!display->Screenshot(file)) {
    why = "could not write " + file + " (see the log)";
    return false;
  }
  return true;
}

}  // namespace morvak
