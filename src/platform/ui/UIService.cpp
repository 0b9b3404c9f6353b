// Draw order, hit-testing, pointer routing, clicks by path and the UI animations' frame.
#include "platform/ui/UIService.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/InputService.h"
#include "platform/input/TouchControl.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapIcon.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Selectable.h"

namespace platform {
namespace {

// A canvas drawn as a layer of its own: a top canvas, or one inside another with
// `overrideSorting`, placed where its object lies in the outer canvas.
struct Layer {
  Canvas* canvas;  // the one whose sortingOrder places the layer
  Canvas* root;    // the top canvas, whose scale the layer's graphics take
  GameObject* go;
  // For a nested layer this is the place worked out inside the outer canvas, so the layer keeps
  // its position on screen and only its drawing order changes.
  RectLayout::Placement placed;
};

// The graphics of `go` and below into `out`, leaving out the layers of their own found
// below it, which go to `nested`.
void Collect(GameObject* go, const RectLayout::Placement& placed, const Layer& layer,
             std::vector<UIService::DrawItem>& out, std::vector<Layer>& nested) {
  // Returning here drops everything below an inactive object as well.
  if (!go->activeInHierarchy()) return;
  // The layer's own canvas is exempt. Otherwise a nested layer would find its own
  // `overrideSorting` canvas again, put itself back into `nested`, and CollectLayer would never
  // stop recursing.
  if (Canvas* inner = go->GetComponent<Canvas>(); inner && inner != layer.canvas) {
    // A disabled inner canvas hides its whole subtree. An enabled one without `overrideSorting`
    // falls through, and its graphics stay in the surrounding layer.
    if (!inner->enabled()) return;
    if (inner->overrideSorting) {
      nested.push_back({inner, layer.root, go, placed});
      return;
    }
  }
  // An object's own graphics go in before those of its children, and children go in list order, so
  // children draw over their parent and later siblings over earlier ones.
  for (Graphic* g : go->GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) out.push_back({g, placed.rect, layer.root});
  for (Transform* child : go->transform()->children())
    Collect(child->gameObject(), RectLayout::PlaceIn(child->gameObject(), placed), layer, out,
            nested);
}

// `layer` and the layers found inside it (depth first, each right after the one holding it),
// each with its graphics.
void CollectLayer(const Layer& layer,
                  std::vector<std::pair<Layer, std::vector<UIService::DrawItem>>>& out) {
  std::vector<UIService::DrawItem> items;
  std::vector<Layer> nested;
  Collect(layer.go, layer.placed, layer, items, nested);
  out.push_back({layer, std::move(items)});
  // A nested layer must follow its holder in `out`: DrawList sorts stably, so with equal sorting
  // orders the nested layer still draws on top.
  for (const Layer& n : nested)
    CollectLayer(n, out);
}

// The nearest enabled control at or above `go`.
Selectable* ControlAbove(GameObject* go) {
  // A disabled control is passed over and the search goes on upwards, but one that is merely not
  // `interactable` is returned. ControlAt relies on this to let such a control block the pointer.
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// The control a click by path means, or why there is none to press (logged).
UIService::ClickResult ClickTarget(World& world, const std::string& objectPath, GameObject*& go,
                                   Selectable*& control) {
  using ClickResult = UIService::ClickResult;
  // The text is tried as a path first and handed to Find only when no object lies at that path.
  go = world.FindByPath(objectPath);
  if (!go) go = world.Find(objectPath);
  if (!go) {
    Debug::LogError("click " + objectPath + " failed: no such object");
    return ClickResult::NoSuchObject;
  }
  control = nullptr;
  // Only controls with a click action count, so a slider or scroll bar on the object gives
  // NoButton. With several that qualify, the first is taken.
  for (Selectable* s : go->GetComponents<Selectable>())
    if (s->HasClickAction()) {
      control = s;
      break;
    }
  if (!control) {
    Debug::LogError("click " + objectPath + " failed: no button on that object");
    return ClickResult::NoButton;
  }
  // Tested before `interactable`, so a control that is both inactive and not interactable reports
  // Inactive.
  if (!control->isActiveAndEnabled()) {
    Debug::Log("click " + objectPath + " ignored: inactive");
    return ClickResult::Inactive;
  }
  if (!control->interactable) {
    Debug::Log("click " + objectPath + " ignored: not interactable");
    return ClickResult::NotInteractable;
  }
  return ClickResult::Clicked;
}

}  // namespace

UIService::UIService(World& world) : world_(world) {}

void UIService::SetScreenSize(Vector2 size) {
  // A zero, negative, infinite or NaN size is ignored and the last good size stays in use.
  if (size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y)) screen_ = size;
}

std::vector<UIService::DrawItem> UIService::DrawList() const {
  std::vector<std::pair<Layer, std::vector<DrawItem>>> layers;
  // Only canvases that are their own root start here. The others are reached from their root by
  // CollectLayer, and starting from them too would draw them twice.
  for (const Ref<Canvas>& r : canvases_.items())
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && Canvas::RootOf(c->gameObject()) == c) {
      const float s = c->ScaleFor(screen_);
      CollectLayer({c, c, c->gameObject(), {Rect{0, 0, screen_.x, screen_.y}, {s, s}}}, layers);
    }
  // The sort must be stable: with sorting orders 0, 5, 0 the two layers at 0 keep their collected
  // order and the one at 5 comes last, on top.
  std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
    return a.first.canvas->sortingOrder < b.first.canvas->sortingOrder;
  });
  std::vector<DrawItem> out;
  for (auto& [layer, items] : layers)
    out.insert(out.end(), items.begin(), items.end());
  return out;
}

Graphic* UIService::Raycast(Vector2 position) const {
  const std::vector<DrawItem> items = DrawList();
  // The list runs from back to front, so walking it in reverse finds the topmost graphic first.
  // Graphics that are not raycast targets let the pointer through.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->graphic->raycastTarget && it->rect.Contains(position)) return it->graphic;
  return nullptr;
}

Selectable* UIService::ControlAt(Vector2 position) const {
  Graphic* g = Raycast(position);
  Selectable* s = g ? ControlAbove(g->gameObject()) : nullptr;
  // A control that is not interactable gives null here instead of a search further back, so it
  // still shields whatever lies behind it.
  return s && s->IsInteractable() ? s : nullptr;
}

void UIService::PointerDown(int pointerId, Vector2 position) {
  // A finger that goes down again without having been seen to lift lets go first, without
  // a click.
  if (auto it = pointers_.find(pointerId); it != pointers_.end()) {
    Ref<Selectable> held = it->second.control;
    const Vector2 at = it->second.position;
    // The entry is erased before the control is called, so a handler that comes back into this
    // service does not find the old press.
    pointers_.erase(it);
    if (Selectable* h = held.get()) h->OnPointerUp(at, screen_);
  }
  Selectable* s = ControlAt(position);
  // A press that hits no control is stored too, with a null control. Sliding onto a button
  // afterwards neither drags nor clicks it.
  pointers_[pointerId] = {s, position};
  if (s) s->OnPointerDown(position, screen_);
}

void UIService::PointerMove(int pointerId, Vector2 position) {
  auto it = pointers_.find(pointerId);
  // A pointer that is not down, or has not moved since the last call, sends no drag.
  if (it == pointers_.end() || it->second.position == position) return;
  it->second.position = position;
  Selectable* s = it->second.control.get();
  // The drag goes to the control that took the press, even when the pointer has left its
  // rectangle, so a slider keeps following the finger.
  if (s && s->IsInteractable()) s->OnDrag(position, screen_);
}

void UIService::PointerUp(int pointerId, Vector2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Ref<Selectable> pressed = it->second.control;
  pointers_.erase(it);
  Selectable* s = pressed.get();
  if (!s) return;
  s->OnPointerUp(position, screen_);
  // A click is a release over the control that took the press.
  if (s->IsAlive() && s->IsInteractable() && ControlAt(position) == s) s->OnPointerClick();
}

void UIService::ReadInput() {
  const InputService* input = world_.FindService<InputService>();
  if (!input) return;
  const Vector2 mouse = input->pointerPosition();
  // The mouse is pointer -1. Down, move, up in this order lets a press and release within one
  // frame still make a click.
  if (input->GetMouseButtonDown(0)) PointerDown(-1, mouse);
  if (input->GetMouseButton(0) || input->GetMouseButtonUp(0)) PointerMove(-1, mouse);
  if (input->GetMouseButtonUp(0)) PointerUp(-1, mouse);
  for (const Touch& t : input->touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        PointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        PointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        // The move comes first so the control gets a last drag to the final position; after
        // PointerUp the entry is gone and the move would do nothing.
        PointerMove(t.fingerId, t.position);
        PointerUp(t.fingerId, t.position);
        break;
    }
  }
}

const char* UIService::Describe(ClickResult result) {
  switch (result) {
    case ClickResult::Clicked:
      return "clicked";
    case ClickResult::NoSuchObject:
      return "no such object";
    case ClickResult::NoButton:
      return "no button on that object";
    case ClickResult::Inactive:
      return "inactive";
    case ClickResult::NotInteractable:
      return "not interactable";
    case ClickResult::Covered:
      return "covered";
  }
  return "?";
}

UIService::ClickResult UIService::TryClick(const std::string& objectPath) {
  GameObject* go = nullptr;
  Selectable* control = nullptr;
  if (ClickResult r = ClickTarget(world_, objectPath, go, control); r != ClickResult::Clicked)
    return r;
  // The control is called directly, without a hit test or an entry in `pointers_`, so this click
  // works even when something covers the button. TryTap is the one that refuses then.
  const Vector2 centre = RectLayout::ScreenRectOf(go, screen_).center();
  // A handler may destroy or disable the control, so the reference is tested again before each
  // further call.
  Ref<Selectable> keep(control);
  control->OnPointerDown(centre, screen_);
  if (keep) control->OnPointerUp(centre, screen_);
  if (keep && control->IsInteractable()) control->OnPointerClick();
  return ClickResult::Clicked;
}

UIService::ClickResult UIService::TryTap(const std::string& objectPath, int pointerId) {
  GameObject* go = nullptr;
  Selectable* control = nullptr;
  if (ClickResult r = ClickTarget(world_, objectPath, go, control); r != ClickResult::Clicked)
    return r;
  const Vector2 centre = RectLayout::ScreenRectOf(go, screen_).center();
  // The hit test must give this very control at its centre, as it would for a finger there.
  if (ControlAt(centre) != control) {
    Debug::Log("click " + objectPath + " ignored: covered by " + HitPath(centre));
    return ClickResult::Covered;
  }
  // The tap takes the same route as real input, so PointerUp tests the hit again and clicks only
  // if the control is still on top after its press handler ran.
  PointerDown(pointerId, centre);
  PointerUp(pointerId, centre);
  return ClickResult::Clicked;
}

void UIService::PlaceTouchControls(Vector2 screen) const {
  for (const char* name : {"Joystick", "Touchpad"}) {
    TouchControl* c = TouchControl::Find(name);
    if (!c) continue;
    if (c->GetComponent<RectLayout>() && Canvas::RootOf(c->gameObject())) {
      // A control laid out on a canvas has its touch area overwritten from its rectangle on each
      // call, so the area follows the layout and the screen size.
      const Rect r = RectLayout::ScreenRectOf(c->gameObject(), screen);
      c->areaPosition = r.min();
      c->areaSize = r.size();
    } else if ((c->areaSize.x <= 0 || c->areaSize.y <= 0) && std::string_view(name) == "Touchpad") {
      // A touchpad with no area of its own gets the right half of the screen: on 1920 x 1080,
      // position (960, 0) and size 960 x 1080.
      c->areaPosition = {screen.x * 0.5f, 0};
      c->areaSize = {screen.x * 0.5f, screen.y};
    }
  }
}

TouchControl* UIService::TouchControlAt(Vector2 position) const {
  const Graphic* hit = Raycast(position);
  for (const char* name : {"Joystick", "Touchpad"}) {
    TouchControl* c = TouchControl::Find(name);
    if (!c || !c->isActiveAndEnabled() || !c->Contains(position)) continue;
    // A graphic on top that is not part of the control takes the touch from it. Where no graphic
    // is hit, the control's area alone decides.
    if (hit && !hit->transform()->IsChildOf(c->transform())) continue;
    return c;
  }
  return nullptr;
}

std::string UIService::HitPath(Vector2 position) const {
  const Graphic* hit = Raycast(position);
  return hit ? hit->gameObject()->Path() : std::string("nothing");
}

void UIService::Track(Behaviour* behaviour, UIAnimated* animated) {
  // The flag keeps an object from being listed twice, which would advance its animation twice a
  // frame.
  if (!behaviour || !animated || animated->uiTracked_) return;
  animated->uiTracked_ = true;
  animated_.push_back({behaviour, animated});
}

void UIService::AddIcon(MinimapIcon* icon) {
  for (const auto& r : icons_)
    if (r.get() == icon) return;
  icons_.push_back(icon);
}

void UIService::RemoveIcon(MinimapIcon* icon) {
  // Entries whose icon no longer exists are cleared out in the same pass.
  icons_.erase(std::remove_if(icons_.begin(), icons_.end(),
                              [icon](const Ref<MinimapIcon>& r) { return !r || r.get() == icon; }),
               icons_.end());
}

std::vector<MinimapIcon*> UIService::Icons() const {
  std::vector<MinimapIcon*> out;
  for (const auto& r : icons_)
    if (MinimapIcon* icon = r.get(); icon && icon->isActiveAndEnabled()) out.push_back(icon);
  return out;
}

void UIService::AddCanvas(Canvas* canvas) {
  canvases_.Add(canvas);
}

void UIService::RemoveCanvas(Canvas* canvas) {
  canvases_.Remove(canvas);
}

void UIService::AddMinimap(Minimap* minimap) {
  minimaps_.Add(minimap);
}

void UIService::RemoveMinimap(Minimap* minimap) {
  minimaps_.Remove(minimap);
}

std::vector<Minimap*> UIService::Minimaps() const {
  std::vector<Minimap*> out;
  for (const Ref<Minimap>& r : minimaps_.items())
    if (Minimap* m = r.get(); m && m->isActiveAndEnabled()) out.push_back(m);
  return out;
}

void UIService::AfterUpdate(float dt) {
  // Input comes before the animations, so an animation started by a click this frame is already
  // counted in `n` and gets its first tick now.
  ReadInput();
  // The cap keeps one long frame, such as a scene load, from jumping an animation to its end: with
  // a maximum of 0.1 s, a 2 s frame advances it by 0.1 s.
  const float unscaled = std::min(world_.time().unscaledDeltaTime, world_.time().maximumDeltaTime);
  // By index over a count taken now: an animation may start another one (added at the end,
  // first advanced next frame).
  const size_t n = animated_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* owner = animated_[i].owner.get();
    // A disabled owner is skipped but stays listed, so its animation picks up where it stopped
    // once the owner is enabled again.
    if (owner && owner->isActiveAndEnabled()) animated_[i].animated->UITick(dt, unscaled);
  }
  // Entries are removed only after the loop, since erasing during it would shift the indexes still
  // to be visited.
  animated_.erase(std::remove_if(animated_.begin(), animated_.end(),
                                 [](const Animated& a) { return !a.owner; }),
                  animated_.end());
}

// The entries themselves stay, so later moves and the release of that finger find a null control
// and end quietly.
void UIService::BeforeSceneUnload() {
  // The controls go with the scene; a finger still down presses nothing afterwards.
  for (auto& [id, p] : pointers_)
    p.control = nullptr;
}

}  // namespace platform
