// The typewriter of the objective panel: types a short sequence of texts into a label, one
// character at a time, and either goes on to the next text by itself (`autoTyping`) or waits
// for the Next button (`ButtonSystem`, the button's click bound to NexttextIfAny in the
// scene). After the last text it raises `OnComplete`.
//
// In the level scene the first text is the level's objective sentence, chosen by "Level" at
// start (the same sentence in both modes); from "Level" 20 on the configured first text stays.
//
// Timing, in scaled game time (the pause's 0.001 nearly stops it): each text starts with an
// empty label and 1 s of wait, then one character every 0.08 s.
//
// A Next press while a text is still being typed is ignored: a second routine would type
// into the same label at once and garble both texts.
//
// Content note: a scene file's component key "type" names the class, so the scene cannot set
// the field `type`; it defaults to auto typing, and only code may choose button mode (the
// scenario runner reads fields but sets none).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/reflect/CallBinding.h"

namespace platform {
class Text;
class Button;
}  // namespace platform

namespace morvak {

enum class TypingType {
  ButtonSystem = 0,  // wait for the Next button
  autoTyping = 1,    // go on by itself
};

class TypingManager : public platform::Behaviour {
 public:
  template <class T>
  using Ref = platform::Ref<T>;

  static constexpr float kStartWait = 1.0f;       // seconds before the first character of a text
  static constexpr float kCharWait = 0.08f;       // seconds after each character
  static constexpr float kDisappearDelay = 1.5f;  // seconds from completion to DelayDisappearText

  TypingType type = TypingType::autoTyping;
  std::vector<std::string> InputText;  // at least one entry; entry 0 is replaced at start
  Ref<platform::Text> TextBox;
  Ref<platform::Button> NextButton;
  int StringIndex = 0;  // the text being typed; only grows
  std::vector<platform::CallBinding> OnComplete;

  // The objective sentence of a level ("Level" 0 .. 19), or null for any other level.
  static const char* ObjectiveSentence(int level);

  void Start() override;
  platform::Routine Typing();
  // Starts the typing routine on this behaviour (what "Typing" does when called by name).
  void StartTyping();
  void NexttextIfAny();
  void DelayDisappearText() {}  // the target of the delayed call after completion

 private:
  platform::Text* Box();

  bool typing_ = false;  // a text is being typed (from the routine's start to its last character)
};

}  // namespace morvak
