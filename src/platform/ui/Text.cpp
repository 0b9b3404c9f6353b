// Text labels.
#include "platform/ui/Text.h"

#include "platform/reflect/Registry.h"

namespace platform {
namespace {
// Registers the label class with reflection during static initialisation, so that content can set
// its fields by name; the alignment names follow the order of the enum, starting at 0.
const bool kRegistered = RegisterClass<Text>("Text", [](ClassBuilder<Text>& c) {
  c.Base<Graphic>();
  c.Field("text", &Text::text);
  c.Field("fontSize", &Text::fontSize);  // reference pixels
  c.Field("alignment", &Text::alignment)
      .Names({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight"});
  c.Field("font", &Text::font);  // resource path
});
}  // namespace
}  // namespace platform
