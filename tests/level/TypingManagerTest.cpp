// The objective typewriter: the level's sentence replaces the first text, its timing in
// scaled game time, the two ways of going on, the completion event and the stalls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/TypingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using morvak::TypingManager;
using morvak::TypingType;
using platform::GameObject;
using platform::PlayerPrefs;

namespace {

// Counts the completion event's calls.
class CompletionProbe : public platform::Behaviour {
 public:
  int calls = 0;
  void Done() { ++calls; }
};
// The completion event names its target by text, "TestCompletionProbe" and "Done", so the class
// must be in the registry under that name. As a constant at namespace scope it is registered
// before main starts the tests.
const bool kProbeRegistered = platform::RegisterClass<CompletionProbe>(
    "TestCompletionProbe", [](platform::ClassBuilder<CompletionProbe>& c) {
      c.Base<platform::Behaviour>().Method("Done", &CompletionProbe::Done);
    });

constexpr float kFrame = 0.02f;  // seconds per test frame

// Builds the typewriter's panel in code and keeps its own count of game time, against which the
// tests state their expectations.
class TypingTest : public ::testing::Test {
 protected:
  TypingTest() { PlayerPrefs::OpenInMemory(); }

  // Makes a panel with label, button, probe and typewriter, and points the members at them. A
  // second call in one test leaves the first panel in the world and moves the members on to the
  // new one.
  void Build(int level, std::vector<std::string> texts, TypingType type) {
    PlayerPrefs::SetInt("Level", level);
    w->BeginBatch();
    GameObject* panel = w->CreateGameObject("ObjectivePanel");
    label = w->CreateGameObject("Objective", panel->transform())->AddComponent<platform::Text>();
    next = w->CreateGameObject("Next", panel->transform())->AddComponent<platform::Button>();
    // Starts closed, so a button found open later was opened by the typewriter.
    next->interactable = false;
    next->onClick.push_back({panel, "TypingManager", "NexttextIfAny", {}});
    probe = panel->AddComponent<CompletionProbe>();
    typing = panel->AddComponent<TypingManager>();
    typing->type = type;
    typing->InputText = std::move(texts);
    typing->TextBox = label;
    typing->NextButton = next;
    typing->OnComplete.push_back({panel, "TestCompletionProbe", "Done", {}});
    w->EndBatch();
    // Time counts from the latest Build, which matters to a test that builds twice.
    elapsed = 0;
  }
  // Runs frames until `seconds` of game time have passed since Build.
  void RunTo(float seconds) {
    // The target is a point in time since Build, not a duration, so callers that want to wait
    // longer add to `elapsed`. The small tolerance absorbs the rounding of many added 0.02 steps,
    // which could otherwise cost one extra frame.
    while (elapsed < seconds - 1e-4f) {
      w->Step(kFrame);
      // Game time grows by the scaled frame. At a scale of 0.001 one second would take 50,000
      // frames, so the pause test steps the world itself.
      elapsed += kFrame * platform::Time::timeScale();
    }
  }

  testing_support::TestWorld w;
  platform::Text* label = nullptr;
  platform::Button* next = nullptr;
  CompletionProbe* probe = nullptr;
  TypingManager* typing = nullptr;
  float elapsed = 0;  // seconds of game time
};

// A text of n characters is whole after 1 s + 0.08 s per character; a frame may add a little
// to each wait (waits end on frames).
float Whole(size_t chars) {
  // The earliest end: two characters need 1 + 2 * 0.08 = 1.16 s.
  return 1.0f + 0.08f * static_cast<float>(chars);
}
// The latest end, with every wait overrunning by one frame: two characters take up to 1.02 + 2 *
// 0.10 = 1.22 s. Tests check "not yet" against Whole and "done" against Late.
float Late(size_t chars) {
  return 1.0f + kFrame + (0.08f + kFrame) * static_cast<float>(chars);
}

struct SentenceRow {
  int level;
  std::string expected;  // what ends up typed
};

class Sentence : public TypingTest, public ::testing::WithParamInterface<SentenceRow> {};

TEST_P(Sentence, TheLevelChoosesTheFirstTextAndEachCharacterTakesItsTime) {
  const SentenceRow& row = GetParam();
  Build(row.level, {"CONFIGURED TEXT"}, TypingType::autoTyping);
  const size_t n = row.expected.size();
  // A tenth of a second is more than the 0.08 s of one character, so at least the last one is
  // still missing here.
  RunTo(Whole(n) - 0.1f);
  EXPECT_EQ(typing->StringIndex, 0);
  EXPECT_EQ(probe->calls, 0);
  EXPECT_NE(label->text, row.expected);
  // What is on the label must be a beginning of the sentence; an empty label counts as one too.
  EXPECT_EQ(row.expected.rfind(label->text, 0), 0u) << "typed so far: " << label->text;
  RunTo(Late(n));
  EXPECT_EQ(label->text, row.expected);
  // The level's sentence overwrites the first entry of the list itself, not just what the label
  // shows.
  EXPECT_EQ(typing->InputText[0], row.expected);
  EXPECT_EQ(typing->StringIndex, 1);
  EXPECT_EQ(probe->calls, 1);
}

// Levels 0, 7 and 19 bring a sentence of their own, while 20 and -1 lie just outside and keep the
// configured text. The leading space of the sentence for 19 is typed and timed like any other
// character.
INSTANTIATE_TEST_SUITE_P(
    Levels, Sentence,
    ::testing::Values(SentenceRow{0, "EAT SOME MEAT TO BETTER UNDERSTAND CONTROLS!"},
                      SentenceRow{
                          7, "TAKE YOUR MATE HOME SAFELY AND COLLECT SOME POINTS ON YOUR WAY."},
                      SentenceRow{19, " CELEBRATE YOUR VICTORY BY HUNTING WITH FAMILY."},
                      SentenceRow{20, "CONFIGURED TEXT"}, SentenceRow{-1, "CONFIGURED TEXT"}));

TEST_F(TypingTest, TheLevelSevenSentenceTakesAboutSixSeconds) {
  Build(7, {"x"}, TypingType::autoTyping);
  RunTo(6.0f);
  ASSERT_EQ(typing->InputText[0].size(), 63u);
  EXPECT_EQ(probe->calls, 0);
  // 63 characters give 1 + 63 * 0.08 = 6.04 s at the earliest. There are 64 waits, the first one
  // and one per character, and each may run a frame over: 6.04 + 1.28 = 7.32 s at the latest.
  RunTo(6.04f + 64 * kFrame);
  EXPECT_EQ(probe->calls, 1);
}

TEST_F(TypingTest, AutoTypingGoesOnToTheNextTextAndCompletesOnceAfterTheLast) {
  // Level 25 has no sentence, so both texts are typed as given.
  Build(25, {"AB", "CDE"}, TypingType::autoTyping);
  // The second text has its own opening second. Half a second after the first one ended, at 1.72
  // s, nothing of it can be on the label yet.
  RunTo(Late(2) + 0.5f);
  EXPECT_EQ(typing->StringIndex, 1);
  EXPECT_EQ(label->text, "") << "the second text starts on an empty label";
  RunTo(Late(2) + Late(3));
  EXPECT_EQ(label->text, "CDE");
  EXPECT_EQ(typing->StringIndex, 2);
  EXPECT_EQ(probe->calls, 1);
  EXPECT_TRUE(typing->IsInvoking("DelayDisappearText"));
  EXPECT_FALSE(next->interactable) << "auto typing leaves the button alone";
  // Five more seconds show that completion is not repeated and that the call still pending above
  // does not clear the label.
  RunTo(Late(2) + Late(3) + 5);
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(label->text, "CDE") << "the label keeps the last text";
}

TEST_F(TypingTest, ButtonModeWaitsForNextAndCompletesOnItsPressAfterTheLastText) {
  Build(25, {"AB", "C"}, TypingType::ButtonSystem);
  RunTo(Whole(2) - 0.1f);
  EXPECT_FALSE(next->interactable) << "only a whole text opens the button";
  RunTo(Late(2) + 2);
  EXPECT_TRUE(next->interactable);
  EXPECT_EQ(label->text, "AB") << "the next text waits for the button";
  next->Press();
  // RunTo counts from Build, so the moment of the press is kept and the time for "C" is added to
  // it.
  const float pressed = elapsed;
  RunTo(pressed + Late(1));
  EXPECT_EQ(label->text, "C");
  EXPECT_EQ(probe->calls, 0);
  // No frame runs between this press and the check: completion happens within the press itself.
  next->Press();
  EXPECT_EQ(probe->calls, 1);
}

TEST_F(TypingTest, NextPressedWhileTypingIsIgnoredSoTheTextIsNotGarbled) {
  Build(25, {"ABCDEF", "G"}, TypingType::ButtonSystem);
  next->interactable = true;  // a scene may leave the button pressable from the start
  // In the middle of typing: past the opening second, but before the 1.48 s that six characters
  // need at the least.
  RunTo(1.2f);
  next->Press();
  RunTo(Late(6));
  EXPECT_EQ(label->text, "ABCDEF");
  EXPECT_EQ(typing->StringIndex, 1);
  next->Press();
  RunTo(elapsed + Late(1));
  EXPECT_EQ(label->text, "G");
  EXPECT_EQ(probe->calls, 0);
}

TEST_F(TypingTest, ThePauseTimeScaleAlmostStopsTheTyping) {
  Build(7, {"x"}, TypingType::autoTyping);
  w->Step(kFrame);
  platform::Time::SetTimeScale(0.001f);
  for (int i = 0; i < 500; ++i)  // ten seconds of real time: 0.01 s of game time
    w->Step(kFrame);
  EXPECT_EQ(label->text, "");
  platform::Time::SetTimeScale(1);
  // Game time is set by hand because the steps above bypassed RunTo: 0.02 s for the first frame
  // and 500 * 0.02 * 0.001 = 0.01 s during the pause.
  elapsed = 0.03f;
  RunTo(Late(63));
  EXPECT_EQ(probe->calls, 1);
}

TEST_F(TypingTest, AnEmptyTextStallsTheSequenceAndAnEmptyListTypesNothing) {
  // An empty first text is never finished, so the index stays at 0 and the second text is not
  // reached, even after ten seconds.
  Build(25, {"", "NEVER"}, TypingType::autoTyping);
  RunTo(10);
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(typing->StringIndex, 0);
  EXPECT_EQ(probe->calls, 0);

  Build(25, {}, TypingType::autoTyping);
  // Set after the build, so that any write by the typewriter would show; three seconds are well
  // past the opening wait.
  label->text = "UNTOUCHED";
  RunTo(3);
  EXPECT_EQ(label->text, "UNTOUCHED");
  EXPECT_TRUE(w.logged("InputText has no text to type"));
}

TEST_F(TypingTest, ALabelGoneMidwayEndsTheTypingWithOneError) {
  Build(7, {"x"}, TypingType::autoTyping);
  // Two seconds fall within the sentence, which starts after 1 s and cannot end before 6.04 s. The
  // label is then removed between two frames.
  RunTo(2);
  w->DestroyImmediate(label->gameObject());
  RunTo(Late(63));
  EXPECT_EQ(probe->calls, 0);
  EXPECT_TRUE(w.logged("TextBox is not set"));
}

}  // namespace
