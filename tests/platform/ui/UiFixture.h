// A small UI built in code for the UI tests: a 1280 x 720 canvas and helpers that add laid-out
// objects, images and buttons under it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/InputService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UIService.h"
#include "support/TestWorld.h"

namespace platform {
// Readable rectangles and vectors in failure messages.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{x " << r.x << ", y " << r.y << ", w " << r.width << ", h " << r.height << "}";
}
inline void PrintTo(const Vector2& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace platform

namespace ui_test {

using namespace platform;

class UiFixture {
 public:
  UiFixture() { canvas = w->CreateGameObject("Canvas")->AddComponent<Canvas>(); }

  // An object under `parent` (the canvas when null) with a fixed-size layout: `size` in
  // reference pixels, its bottom-left corner `corner` reference pixels from the parent's.
  GameObject* Box(const std::string& name, Vector2 corner, Vector2 size,
                  GameObject* parent = nullptr) {
    GameObject* go =
        w->CreateGameObject(name, (parent ? parent : canvas->gameObject())->transform());
    auto* layout = go->AddComponent<RectLayout>();
    layout->anchorMin = layout->anchorMax = {0, 0};
    layout->pivot = {0, 0};
    layout->anchoredPosition = corner;
    layout->sizeDelta = size;
    return go;
  }
  Image* ImageBox(const std::string& name, Vector2 corner, Vector2 size,
                  GameObject* parent = nullptr) {
    return Box(name, corner, size, parent)->AddComponent<Image>();
  }
  // A button with its image, as a designed scene has it.
  Button* ButtonBox(const std::string& name, Vector2 corner, Vector2 size,
                    GameObject* parent = nullptr) {
    GameObject* go = Box(name, corner, size, parent);
    go->AddComponent<Image>();
    return go->AddComponent<Button>();
  }

  UIService& ui() { return w->GetService<UIService>(); }
  InputService& input() { return w->GetService<InputService>(); }

  // A mouse click at `p` (screen pixels): press in one frame, release in the next.
  void MouseClick(Vector2 p) {
    input().SetPointer(p);
    input().SetMouseButton(0, true);
    w.step();
    input().SetMouseButton(0, false);
    w.step();
  }

  testing_support::TestWorld w;
  Canvas* canvas = nullptr;
};

}  // namespace ui_test
