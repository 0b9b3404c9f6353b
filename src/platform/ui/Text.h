// A text label. The renderer sets it in the font at `font` (a resource path such as
// "Fonts/Main"; empty for the default font) at `fontSize` reference pixels.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Text : public Graphic {
 public:
  // In content a number, 0 .. 8: upper left, upper centre, upper right, middle left ...
  enum class Alignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
  };

  Text() { colour = {50.0f / 255, 50.0f / 255, 50.0f / 255, 1}; }  // dark grey, readable on white

  std::string text;
  int fontSize = 14;  // reference pixels
  Alignment alignment = Alignment::UpperLeft;
  std::string font;  // resource path of the font
};

}  // namespace platform
