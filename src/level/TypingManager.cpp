/*
 * Runs the typing as a chain of coroutines, one for each text. Start puts the level's sentence
 * into the first entry and launches the first routine. A routine adds characters until the label
 * equals its entry, then either calls NexttextIfAny or enables the Next button. NexttextIfAny
 * launches the next routine or, past the last entry, invokes the completion calls. StringIndex and
 * typing_ carry the state from one routine to the next.
 */
#include "level/TypingManager.h"

#include <array>

#include "level/MorvakGameManager.h"
#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace morvak {

using platform::Debug;
using platform::WaitForSeconds;

namespace {

// The objective of each level, typed as the panel opens (the same table in both modes).
constexpr std::array<const char*, 20> kSentences = {
    "EAT SOME MEAT TO BETTER UNDERSTAND CONTROLS!",
    "LEARN HOW TO HUNT FOR SURVIVAL.",
    "PICK YOUR PREY AND TAKE IT TO YOUR PLACE.",
    "NOW ITS TIME FOR SOME SERIOUS FIGHT",
    "REACH THE FINSH LINE BEFORE YOUR OPPONENT",
    "HUNT ONLY 3 IBEX TO COMPLETE YOUR TASKS.",
    "YOUR MATE IS IN DANGER,PROTECT HER.",
    "TAKE YOUR MATE HOME SAFELY AND COLLECT SOME POINTS ON YOUR WAY.",
    "YOUR BABY MORVAK IS HUNGRY.BRING SOME FOOD FOR HIM.",
    "HUNT SOME ANIMALS FOR YOUR FAMILY",
    "HUNT AN IBEX AND A BIG ELEPHANT TO IMPRESS YOUR MATE.",
    "HUNT AN IBEX, DEER AND A RABBIT TO SHOW YOUR SON HOW ITS DONE.",
    "ITS TIME FOR THE BABY MORVAK TO SHOW HIS HUNTING SKILLS.",
    "PICK YOUR PREY AND SHOW IT TO MOM AND DAD.",
    "RACE WITH THE FAMILY MEMBERS.",
    "HAVE SOME MEAT WITH FAMILY TO ENERGIZE.",
    "HAVE SOME MEAT AND HUNT THE ANIMALS FOR LUNCH.",
    "THE BABY MORVAK HAVE GROWN UP ITS TIME TO PROVE BY HUNTING DEERS.",
    "THE FUTURE KING OF JUNGLE WITH YOUR MATE IS IN DANGER SAVE YOUR KINGDOM.",
    " CELEBRATE YOUR VICTORY BY HUNTING WITH FAMILY.",
};

}  // namespace

// The range check comes before the cast to size_t, so a negative level gives null just as level 20
// does.
const char* TypingManager::ObjectiveSentence(int level) {
  if (level < 0 || level >= static_cast<int>(kSentences.size())) return nullptr;
  return kSentences[static_cast<size_t>(level)];
}

void TypingManager::Start() {
  // Checked first because the sentence is written to entry 0, which an empty vector does not have.
  if (InputText.empty()) {
    Debug::LogError(gameObject()->Path() + "#TypingManager: InputText has no text to type");
    return;
  }
  if (const char* sentence = ObjectiveSentence(MorvakGameManager::RulesIn(*world()).level()))
    InputText[0] = sentence;
  StartTyping();
}

platform::Text* TypingManager::Box() {
  platform::Text* box = TextBox.get();
  if (!box) Debug::LogError(gameObject()->Path() + "#TypingManager: TextBox is not set");
  return box;
}

void TypingManager::StartTyping() {
  StartCoroutine(Typing());
}

// A text of 10 characters takes 1 + 10 × 0.08 = 1.8 s, since the wait after the last character
// also passes before the text counts as done.
platform::Routine TypingManager::Typing() {
  platform::Text* box = Box();
  if (!box) co_return;
  // Set after the label check, so a missing label at this point does not leave NexttextIfAny
  // blocked, and before the first wait, so a press during that second is already ignored.
  typing_ = true;
  box->text.clear();
  co_await WaitForSeconds{kStartWait};
  if (StringIndex < 0 || StringIndex >= static_cast<int>(InputText.size())) {
    typing_ = false;  // nothing left to type (called by name after the last text)
    co_return;
  }
  // A copy, so the loop's iterators stay valid if InputText changes during a wait.
  const std::string entry = InputText[static_cast<size_t>(StringIndex)];
  // The routine ends (with its object, or without a label) still typing: the sequence
  // stalls there, as an empty text does.
  for (char ch : entry) {
    // The label may have gone with its object while we waited.
    box = Box();
    if (!box) co_return;
    box->text += ch;
    co_await WaitForSeconds{kCharWait};
    box = Box();
    if (!box) co_return;
    // The end is found by comparing the label with the whole entry. The size is checked again
    // because InputText is public and may have shrunk during the wait.
    if (StringIndex < static_cast<int>(InputText.size()) &&
        box->text == InputText[static_cast<size_t>(StringIndex)]) {
      // Both changes must come before NexttextIfAny: it returns at once while typing_ is set, and
      // it chooses the next text by StringIndex.
      ++StringIndex;
      typing_ = false;
      if (type == TypingType::autoTyping) {
        NexttextIfAny();
      } else if (platform::Button* next = NextButton.get()) {
        next->interactable = true;
      } else {
        Debug::LogError(gameObject()->Path() + "#TypingManager: NextButton is not set");
      }
    }
  }
}

void TypingManager::NexttextIfAny() {
  if (typing_) return;  // Next pressed early: the text being typed goes on alone
  // StringIndex already points past the finished text. With two texts it is 1 after the first, and
  // 2 <= 2 starts the second; then it is 2, 3 <= 2 fails, and the completion calls run.
  if (StringIndex + 1 <= static_cast<int>(InputText.size())) {
    StartTyping();
    return;
  }
  for (const platform::CallBinding& call : OnComplete)
    call.Invoke();
  Invoke("DelayDisappearText", kDisappearDelay);
}

namespace {

// Calls by name use these strings, so "DelayDisappearText" must stay equal to the name given to
// Invoke above.
const bool kRegistered = platform::RegisterClass<TypingManager>(
    "TypingManager", [](platform::ClassBuilder<TypingManager>& c) {
      using T = TypingManager;
      c.Base<platform::Behaviour>()
          .Field("type", &T::type)
          .Names({"ButtonSystem", "autoTyping"})
          .Field("InputText", &T::InputText)
          .Field("TextBox", &T::TextBox)
          .Field("NextButton", &T::NextButton)
          .Field("StringIndex", &T::StringIndex)
          .Field("OnComplete", &T::OnComplete)
          .Method("Typing", &T::StartTyping)
          .Method("NexttextIfAny", &T::NexttextIfAny)
          .Method("DelayDisappearText", &T::DelayDisappearText);
    });

}  // namespace
}  // namespace morvak
