// The scenario host over the engine's services.
#include "app/AppHost.h"

#include <algorithm>
#include "platform/audio/AudioService.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/KeyCode.h"
#include "platform/input/TouchControl.h"
#include "platform/input/TouchJoystick.h"
#include "platform/input/TouchPad.h"
#include "platform/render/Display.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIService.h"

namespace morvak {

using namespace platform;

namespace {
// Finger numbers: one thumb on the joystick, one on the touch pad, one for taps.
constexpr int kJoystickFinger = 1;
constexpr int kTouchpadFinger = 2;
constexpr int kTapFinger = 3;
}  // namespace

void AppHost::Frame() {
  // The touch pad's finger keeps moving; at the pad's edge it lifts and starts again from the
  // centre, as a thumb does.
  for (auto& [name, f] : fingers_) {
    platform::TouchControl* c = f.control.get();
    if (!f.down || !c || f.step == Vector2{}) continue;
    if (!c->Contains(f.position + f.step)) {
      Lift(f);
      if (!Press(f, c, c->areaPosition + c->areaSize * 0.5f)) continue;
    }
    MoveTo(f, f.position + f.step);
  }
  // In touch mode, a held touch pad is a finger that keeps moving: its value is the movement a
  // frame.
  if (touch_ && touchpad_.down && (touchpad_.dx != 0 || touchpad_.dy != 0)) {
    if (Display* display = Display::Find(world_)) {
      touchpad_.x += touchpad_.dx;
      touchpad_.y += touchpad_.dy;
      display->InjectFinger(Display::FingerPhase::Move, kTouchpadFinger, touchpad_.x, touchpad_.y);
    }
  }
  world_.Step(ScenarioRunner::kFrameSeconds);
}

bool AppHost::TouchClick(const std::string& path, std::string& why) {
  GameObject* go = world_.FindByPath(path);
  if (!go) go = world_.Find(path);
  Selectable* control = nullptr;
  if (go)
    for (Selectable* s : go->GetComponents<Selectable>())
      if (s->HasClickAction()) {
        control = s;
        break;
      }
  // What a finger cannot press (no such button, or one that is off) is reported as a click
  // would report it.
  if (!control || !control->isActiveAndEnabled() || !control->interactable)
    return PointerClick(path, why);
  Display* display = Display::Find(world_);
  if (!display) {
    why = "touch needs a display (the game runs headless)";
    return false;
  }
  UIService& ui = world_.GetService<UIService>();
  const Vector2 centre = RectLayout::ScreenRectOf(go, ui.screenSize()).center();
  // A tap: the finger comes down for a frame and is lifted in the next.
  if (!display->InjectFinger(Display::FingerPhase::Down, kTapFinger, centre.x, centre.y)) {
    why = "the display took no touch";
    return false;
  }
  Frame();
  display->InjectFinger(Display::FingerPhase::Up, kTapFinger, centre.x, centre.y);
  Frame();
  return true;
}

bool AppHost::TouchHold(const std::string& name, float x, float y, std::string& why) {
  platform::TouchControl* c = platform::TouchControl::Find(name);
  if (!c) {
    why = "no touch control named " + name + " in the scene";
    return false;
  }
  Display* display = Display::Find(world_);
  if (!display) {
    why = "touch needs a display (the game runs headless)";
    return false;
  }
  const bool isPad = dynamic_cast<TouchPad*>(c) != nullptr;
  HeldFinger& f = isPad ? touchpad_ : joystick_;
  const int finger = isPad ? kTouchpadFinger : kJoystickFinger;
  const float cx = c->areaPosition.x + c->areaSize.x * 0.5f;
  const float cy = c->areaPosition.y + c->areaSize.y * 0.5f;
  if (x == 0 && y == 0) {
    if (f.down) display->InjectFinger(Display::FingerPhase::Up, finger, f.x, f.y);
    f = {};
    return true;
  }
  if (!f.down) {
    f.x = cx;
    f.y = cy;
    display->InjectFinger(Display::FingerPhase::Down, finger, f.x, f.y);
    f.down = true;
  }
  if (isPad) {
    // The pad reads pixels moved times its scale (the runner's frames are 1/60 s).
    const float scale = static_cast<TouchPad*>(c)->scale;
    f.dx = scale != 0 ? x / scale : 0;
    f.dy = scale != 0 ? y / scale : 0;
  } else {
    // The joystick reads the knob's offset from its centre over its reach.
    const auto* stick = dynamic_cast<TouchJoystick*>(c);
    const float reach =
        std::min(c->areaSize.x, c->areaSize.y) * 0.5f * (stick ? stick->handleRange : 1.0f);
    f.x = cx + x * reach;
    f.y = cy + y * reach;
    display->InjectFinger(Display::FingerPhase::Move, finger, f.x, f.y);
  }
  return true;
}

bool AppHost::Click(const std::string& path, std::string& why) {
  return touch_ ? TouchClick(path, why) : PointerClick(path, why);
}

bool AppHost::PointerClick(const std::string& path, std::string& why) {
  auto result = world_.GetService<UIService>().TryTap(path);
  switch (result) {
    case UIService::ClickResult::Clicked:
    case UIService::ClickResult::Inactive:
    case UIService::ClickResult::NotInteractable:
    case UIService::ClickResult::Covered:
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
  if (touch_) return TouchHold(control, x, y, why);
  platform::TouchControl* c = platform::TouchControl::Find(control);
  if (!c) {
    why = "no touch control named " + control + " in the scene";
    return false;
  }
  auto [it, added] = fingers_.try_emplace(control);
  Finger& f = it->second;
  if (added) f.id = static_cast<int>(fingers_.size());
  // A finger on a control of a scene that is gone is lifted first.
  if (f.down && f.control.get() != c) Lift(f);
  if (x == 0 && y == 0) {
    Lift(f);
    return true;
  }
  UIService& ui = world_.GetService<UIService>();
  ui.PlaceTouchControls(ui.screenSize());
  const Vector2 centre = c->areaPosition + c->areaSize * 0.5f;
  if (!f.down && !Press(f, c, centre)) {
    Debug::Log(control + " ignored: covered by " + ui.HitPath(centre));
    return true;
  }
  if (auto* pad = dynamic_cast<platform::TouchPad*>(c)) {
    // The pad reads the pixels moved a frame times its scale (the runner's frames are 1/60 s).
    f.step = pad->scale != 0 ? Vector2{x, y} / pad->scale : Vector2{};
  } else {
    // The joystick reads the finger's offset from the centre over its radius.
    auto* stick = dynamic_cast<platform::TouchJoystick*>(c);
    const float radius =
        std::min(c->areaSize.x, c->areaSize.y) * 0.5f * (stick ? stick->handleRange : 1.0f);
    Vector2 v{x, y};
    if (v.magnitude() > 1) v = v / v.magnitude();
    MoveTo(f, centre + v * radius);
  }
  return true;
}

bool AppHost::Press(Finger& f, platform::TouchControl* c, Vector2 at) {
  UIService& ui = world_.GetService<UIService>();
  if (ui.TouchControlAt(at) != c || !c->BeginDrag(at)) return false;
  f.down = true;
  f.control = c;
  f.position = at;
  f.step = {};
  world_.GetService<InputService>().SetTouch(f.id, at, true);
  return true;
}

void AppHost::MoveTo(Finger& f, Vector2 at) {
  platform::TouchControl* c = f.control.get();
  if (!f.down || !c) return;
  f.position = at;
  c->Drag(at);
  world_.GetService<InputService>().SetTouch(f.id, at, true);
}

void AppHost::Lift(Finger& f) {
  if (!f.down) return;
  if (platform::TouchControl* c = f.control.get()) c->EndDrag(f.position);
  world_.GetService<InputService>().SetTouch(f.id, f.position, false);
  f.down = false;
  f.control = nullptr;
  f.step = {};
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
