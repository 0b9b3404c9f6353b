// A rectangle on the screen in pixels, origin at the bottom-left corner and y up (the same
// frame as the pointer positions of the input service).
#pragma once

#include "platform/core/Math.h"

namespace platform {

struct Rect {
  float x = 0, y = 0;           // the bottom-left corner
  float width = 0, height = 0;  // never negative for a rect the layout computed

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside, so two touching buttons share their border pixel row; the
  // later-drawn one wins it.
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform
