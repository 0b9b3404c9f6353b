// The world's UI: the screen size, the draw order of every canvas, pointer and multi-touch
// hit-testing with the routing of presses, drags, releases and clicks to the controls, the
// test driver that clicks a button by its object path, and the per-frame advance of the UI
// animations (fader, tweens, shine).
//
// Draw order: canvases by `sortingOrder` (equal orders in the order of their objects), and
// inside a canvas parents before children and earlier siblings before later ones, so a
// later sibling is drawn over an earlier one. A canvas inside another one with
// `overrideSorting` is a layer of its own, sorted with the top canvases by its order (a
// modal dialog's dim lies over the banner ads that way). The pointer goes to the top-most drawn
// graphic with `raycastTarget` under it, then to the nearest enabled control at or above that
// graphic's object. (The scene fader's overlay is such a graphic on top of everything, so
// it takes the pointer while it fades.)
//
// The work runs in the services' step after Update (frame step 6): first the pointer
// events of this frame's input (latched at step 1), then the animations, each in its own
// time (scaled game time or real time; real time counts at most the world's maximum frame
// time per frame, so a fade after a long scene load still shows).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/core/WorldOrderList.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;
class Graphic;
class Selectable;
class Minimap;
class MinimapIcon;
class TouchControl;

// A UI component that the service advances every frame while it is active and enabled.
class UIAnimated {
 public:
  virtual ~UIAnimated() = default;
  // Seconds of scaled game time and of real time since the last frame.
  virtual void UITick(float scaledDt, float unscaledDt) = 0;

 private:
  friend class UIService;
  bool uiTracked_ = false;
};

class UIService : public Service {
 public:
  enum class ClickResult { Clicked, NoSuchObject, NoButton, Inactive, NotInteractable, Covered };

  struct DrawItem {
    Graphic* graphic;
    Rect rect;  // screen pixels
    Canvas* canvas;
  };

  explicit UIService(World& world);

  // Screen pixels; 1280 x 720 until set. A size that is not positive is ignored.
  void SetScreenSize(Vector2 size);
  Vector2 screenSize() const { return screen_; }

  // Every drawn graphic, bottom to top, with its rectangle.
  std::vector<DrawItem> DrawList() const;
  // The top-most raycast-target graphic at `position` (screen pixels), or null.
  Graphic* Raycast(Vector2 position) const;
  // The control a press at `position` goes to, or null (none, or it is not interactable).
  Selectable* ControlAt(Vector2 position) const;

  // Pointer events; the service feeds them from the input service each frame, and the front
  // end or a test may call them directly. `pointerId` -1 is the mouse, others are fingers.
  void PointerDown(int pointerId, Vector2 position);
  void PointerMove(int pointerId, Vector2 position);
  void PointerUp(int pointerId, Vector2 position);

  // Clicks the button (or toggle) on the object at `objectPath` as a pointer would: a press
  // and a release on it. Ignored, with the log line "click <path> ignored: inactive" or
  // "click <path> ignored: not interactable", when the object is inactive in the hierarchy
  // (or the control disabled) or the control is not interactable. Covering panels are not
  // considered: the path names the button to press. An unknown path or an object without a
  // button logs an error.
  ClickResult TryClick(const std::string& objectPath);
  // Taps the button (or toggle) on the object at `objectPath` as a finger would: a press and
  // a release at the centre of its screen rectangle, through the same hit test and routing as
  // any pointer (PointerDown, PointerUp with `pointerId`). Inactive and not interactable
  // controls are ignored as by TryClick; a control that a press there does not reach (a panel
  // or card drawn over it) is not pressed either, with the log line
  // "click <path> ignored: covered by <path of what is hit>" and Covered.
  ClickResult TryTap(const std::string& objectPath, int pointerId = -1);

  // The on-screen touch controls ("Joystick", "Touchpad") answer to their HUD rectangle on a
  // screen of `screen` pixels; one without a layout keeps the area its content gives, and a
  // touch pad with none takes the right half. The front end calls this every frame with its
  // drawable size, a headless driver before it touches.
  void PlaceTouchControls(Vector2 screen) const;
  // The touch control that a finger going down at `position` drags: the joystick first, then
  // the touch pad, whose area holds the position, unless another part of the UI is hit there
  // first (a button over the touch pad's half of the screen). Null when none.
  TouchControl* TouchControlAt(Vector2 position) const;
  // What a press at `position` hits, for log lines: the path of the top-most raycast target,
  // or "nothing".
  std::string HitPath(Vector2 position) const;
  // True when the click was delivered.
  bool Click(const std::string& objectPath) { return TryClick(objectPath) == ClickResult::Clicked; }
  static const char* Describe(ClickResult result);

  // UI animations register themselves; a destroyed one drops out.
  void Track(Behaviour* behaviour, UIAnimated* animated);
  // Minimap icons register while they are enabled on an active object.
  void AddIcon(MinimapIcon* icon);
  void RemoveIcon(MinimapIcon* icon);
  std::vector<MinimapIcon*> Icons() const;
  // Canvases and minimaps register when they wake and leave when they are destroyed, so that
  // a frame never scans the world for them. Both lists keep the order of their objects in
  // the world (the order of canvases of equal sortingOrder).
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  void AddMinimap(Minimap* minimap);
  void RemoveMinimap(Minimap* minimap);
  // The minimaps enabled on active objects, in the order of their objects.
  std::vector<Minimap*> Minimaps() const;

  void AfterUpdate(float dt) override;
  void BeforeSceneUnload() override;

 private:
  struct Pointer {
    Ref<Selectable> control;
    Vector2 position;
  };
  struct Animated {
    Ref<Behaviour> owner;
    UIAnimated* animated;
  };
  void ReadInput();

  World& world_;
  Vector2 screen_{1280, 720};
  std::unordered_map<int, Pointer> pointers_;
  std::vector<Animated> animated_;
  std::vector<Ref<MinimapIcon>> icons_;
  WorldOrderList<Canvas> canvases_;
  WorldOrderList<Minimap> minimaps_;
};

}  // namespace platform
