// Shows which of a row of buttons is the current one by its colour: the tab whose panel is
// open, or the choice the store holds. Item i is marked (`markColour`, the others
// `plainColour`) while `panels`[i] is active in the hierarchy, or, with `key` set, while the
// store's integer `key` is i. Checked every frame, so it follows whatever opened the panel
// or made the choice.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"

namespace morvak {

class OpenMark : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::Image>> items;
  std::vector<platform::Ref<platform::GameObject>> panels;  // one per item, without `key`
  std::string key;                                          // an integer of the store
  platform::Colour markColour{0.98f, 0.62f, 0.15f, 1};
  platform::Colour plainColour{0.2f, 0.45f, 0.7f, 1};

  // The item marked now, or -1.
  int Marked() const;
  void Update() override;
};

}  // namespace morvak
