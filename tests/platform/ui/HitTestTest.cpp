// Hit-testing and pointer routing: the top-most active raycast target takes the pointer, a
// press and release on a button calls its bound calls, touches work one finger each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// What a button's bound call reaches: records the argument of each call.
class UiClickRecorder : public Behaviour {
 public:
  std::vector<std::string> calls;
  void Record(std::string what) { calls.push_back(std::move(what)); }
};
// Initialising this constant performs the registration, so no test has to call it. The type and
// method strings must match the ones RecordCall puts in a binding, because a bound call finds its
// method by name.
const bool kRecorderRegistered = RegisterClass<UiClickRecorder>(
    "UiClickRecorder",
    [](ClassBuilder<UiClickRecorder>& c) { c.Method("Record", &UiClickRecorder::Record); });

// The binding points at the recorder's game object, not at the component, and names the component
// type and the method as text. Renaming UiClickRecorder or Record means changing these strings and
// the registration together.
CallBinding RecordCall(UiClickRecorder* r, const std::string& arg) {
  CallBinding b;
  b.target = r->gameObject();
  b.type = "UiClickRecorder";
  b.method = "Record";
  b.arg = arg;
  return b;
}

// Back covers x 100..200 and Front x 150..250, both y 100..150. Points with x below 150 therefore
// belong to Back alone, and points with x above 200 to Front alone.
class HitTest : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    // Two buttons that overlap in 150..200 x 100..150; "Front" is the later sibling.
    back = ButtonBox("Back", {100, 100}, {100, 50});
    front = ButtonBox("Front", {150, 100}, {100, 50});
  }
  // Turns a hit graphic into its object and keeps a miss as null, so tests can compare either
  // result directly.
  GameObject* Hit(Vector2 p) {
    Graphic* g = ui().Raycast(p);
    return g ? g->gameObject() : nullptr;
  }
  Button* back = nullptr;
  Button* front = nullptr;
  const Vector2 overlap{175, 125};
};

TEST_F(HitTest, TheLaterSiblingIsOnTop) {
  EXPECT_EQ(Hit(overlap), front->gameObject());
  EXPECT_EQ(Hit({120, 125}), back->gameObject());
  EXPECT_EQ(Hit({500, 500}), nullptr);
}

// Each case takes Front out in a different way, and the same point must then fall through to Back.
// The lambdas capture nothing, so they convert to the plain function pointer in Case.
TEST_F(HitTest, WhatIsNotTakingThePointerIsSkipped) {
  struct Case {
    const char* name;
    void (*hide)(Button* front);
  };
  const Case cases[] = {
      {"inactive object", [](Button* b) { b->gameObject()->SetActive(false); }},
      {"not a raycast target", [](Button* b) { b->GetComponent<Image>()->raycastTarget = false; }},
      {"image disabled", [](Button* b) { b->GetComponent<Image>()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case keeps what one case switched off from still being off in the
    // next.
    ui_test::UiFixture g;
    Button* under = g.ButtonBox("Back", {100, 100}, {100, 50});
    Button* over = g.ButtonBox("Front", {150, 100}, {100, 50});
    c.hide(over);
    Graphic* hit = g.ui().Raycast(overlap);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject(), under->gameObject());
  }
}

// OnPanel stands exactly where Front does and comes later, so it wins at first. Only the panel is
// then deactivated: OnPanel's own active flag is untouched, yet it must stop taking the pointer
// too.
TEST_F(HitTest, AnInactiveParentHidesItsWholeSubtree) {
  GameObject* panel = Box("Panel", {0, 0}, {1280, 720});
  Button* onPanel = ButtonBox("OnPanel", {150, 100}, {100, 50}, panel);
  EXPECT_EQ(Hit(overlap), onPanel->gameObject());
  panel->SetActive(false);
  EXPECT_EQ(Hit(overlap), front->gameObject());
}

TEST_F(HitTest, ACanvasOfAHigherSortingOrderIsOnTopWhateverItsPlace) {
  auto* overlay = w->CreateGameObject("Overlay")->AddComponent<Canvas>();
  ImageBox("Cover", {0, 0}, {1280, 720}, overlay->gameObject());
  EXPECT_NE(Hit(overlap), front->gameObject()) << "equal orders: the later canvas is on top";
  // Cover spans the whole reference screen, so only the order of the canvases decides the hit. At
  // -1 the overlay falls below the fixture's canvas although it was created later.
  overlay->sortingOrder = -1;
  EXPECT_EQ(Hit(overlap), front->gameObject());
  // The lower canvas was merely covered: with the upper one inactive, its image takes the pointer
  // again.
  canvas->gameObject()->SetActive(false);
  EXPECT_EQ(Hit(overlap)->name, "Cover");
}

// The label gets no layout of its own, so it fills Front's rectangle and contains the point.
// Raycast reports the graphic that was hit, the label, while ControlAt reports the button that
// graphic belongs to.
TEST_F(HitTest, ALabelOnAButtonPassesThePressToTheButton) {
  GameObject* label = w->CreateGameObject("Label", front->transform());
  label->AddComponent<Text>()->text = "Play";
  EXPECT_EQ(Hit(overlap), label);
  EXPECT_EQ(ui().ControlAt(overlap), front);
}

// Being non-interactable does not make a button transparent to the pointer. The raycast still
// finds Front, and ControlAt returns null instead of going on to Back.
TEST_F(HitTest, ANonInteractableButtonOnTopBlocksTheOneBelow) {
  front->interactable = false;
  EXPECT_EQ(Hit(overlap), front->gameObject());
  EXPECT_EQ(ui().ControlAt(overlap), nullptr);
}

class Routing : public HitTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run first: it creates the buttons, and front and back are null until
    // then.
    HitTest::SetUp();
    recorder = w->CreateGameObject("GameManager")->AddComponent<UiClickRecorder>();
    front->onClick.push_back(RecordCall(recorder, "Front"));
    back->onClick.push_back(RecordCall(recorder, "Back"));
  }
  UiClickRecorder* recorder = nullptr;
};

TEST_F(Routing, AMouseClickCallsTheTopButtonsBoundCall) {
  MouseClick(overlap);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Front"}));
  MouseClick({120, 125});
  // The recorder is not cleared between clicks, so the second expectation holds both calls in
  // order.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Front", "Back"}));
}

TEST_F(Routing, ThePressedLookLastsWhileTheButtonIsHeld) {
  input().SetPointer(overlap);
  input().SetMouseButton(0, true);
  // Setting the pointer and the button only changes the input state. The UI acts on it during a
  // step, so each press or release is followed by one before anything is checked.
  w.step();
  EXPECT_TRUE(front->pressed());
  EXPECT_EQ(front->CurrentTint(), front->pressedColour);
  EXPECT_TRUE(recorder->calls.empty()) << "a click is on release";
  input().SetMouseButton(0, false);
  w.step();
  EXPECT_FALSE(front->pressed());
}

// Two half clicks are made in turn: pressed on Front and released on empty screen, then the
// reverse. Neither may call anything, so one check of the recorder at the end covers both.
TEST_F(Routing, AClickNeedsPressAndReleaseOnTheSameButton) {
  input().SetPointer(overlap);
  input().SetMouseButton(0, true);
  w.step();
  input().SetPointer({600, 600});  // dragged off before letting go
  input().SetMouseButton(0, false);
  w.step();
  input().SetPointer({600, 600});
  input().SetMouseButton(0, true);
  w.step();
  input().SetPointer(overlap);  // pressed elsewhere, released on the button
  input().SetMouseButton(0, false);
  w.step();
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(Routing, BoundCallsRunBeforeListenersAddedInCode) {
  std::vector<std::string> order;
  // Removes the call bound in SetUp, so the recorder is filled by the "bound" call alone. The
  // listener looks at the recorder as it runs: an empty list would mean it came before the bound
  // call.
  front->onClick.clear();
  front->onClick.push_back(RecordCall(recorder, "bound"));
  front->AddListener(
      [&] { order.push_back(recorder->calls.empty() ? "listener first" : "listener after"); });
  MouseClick(overlap);
  EXPECT_EQ(order, (std::vector<std::string>{"listener after"}));
}

TEST_F(Routing, EachFingerPressesItsOwnButton) {
  input().SetTouch(1, {120, 125}, true);
  input().SetTouch(2, {230, 125}, true);
  w.step();
  EXPECT_TRUE(back->pressed());
  EXPECT_TRUE(front->pressed());
  // Lifting a finger passes its last position with false, so the release lands on the button that
  // finger pressed. Only finger 2 clicks here, and finger 1 goes on holding Back.
  input().SetTouch(2, {230, 125}, false);
  w.step();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Front"}));
  EXPECT_TRUE(back->pressed()) << "the other finger still holds its button";
  input().SetTouch(1, {120, 125}, false);
  w.step();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Front", "Back"}));
}

TEST_F(Routing, AButtonThatBecomesNonInteractableWhileHeldDoesNotClick) {
  input().SetPointer(overlap);
  input().SetMouseButton(0, true);
  w.step();
  // The flag changes between press and release while the pointer stays on Front, so the flag alone
  // stops the click.
  front->interactable = false;
  input().SetMouseButton(0, false);
  w.step();
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
