// Sliders, toggles and scroll bars: their events carry the new value, setting from code fires
// only on a change, SetValueWithoutNotify is silent, and the pointer drags them.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using namespace platform;

namespace {

// Receives bound UI events with the event's own value.
class UiValueRecorder : public Behaviour {
 public:
  std::vector<float> floats;
  std::vector<bool> bools;
  void OnFloat(float v) { floats.push_back(v); }
  void OnBool(bool v) { bools.push_back(v); }
};
const bool kRegistered =
    RegisterClass<UiValueRecorder>("UiValueRecorder", [](ClassBuilder<UiValueRecorder>& c) {
      c.Method("OnFloat", &UiValueRecorder::OnFloat);
      c.Method("OnBool", &UiValueRecorder::OnBool);
    });

CallBinding EventCall(UiValueRecorder* r, const char* method) {
  CallBinding b;
  b.target = r->gameObject();
  b.type = "UiValueRecorder";
  b.method = method;  // no bound argument: the event's value is passed
  return b;
}

class Controls : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    recorder = w->CreateGameObject("Settings")->AddComponent<UiValueRecorder>();
  }
  UiValueRecorder* recorder = nullptr;
};

TEST_F(Controls, ASliderPassesItsNewValueToItsBoundCalls) {
  GameObject* go = Box("Sensitivity", {100, 100}, {200, 20});
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 100;
  slider->onValueChanged.push_back(EventCall(recorder, "OnFloat"));
  std::vector<float> heard;
  slider->AddListener([&](float v) { heard.push_back(v); });

  slider->SetValue(30);
  slider->SetValue(30);               // no change, no event
  slider->SetValue(250);              // kept within the range
  slider->SetValueWithoutNotify(10);  // silent
  EXPECT_EQ(slider->value(), 10);
  EXPECT_EQ(recorder->floats, (std::vector<float>{30, 100}));
  EXPECT_EQ(heard, recorder->floats);
}

TEST_F(Controls, ASliderFollowsThePointerAlongItsRectangle) {
  GameObject* go = Box("Sensitivity", {100, 100}, {200, 20});
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  slider->onValueChanged.push_back(EventCall(recorder, "OnFloat"));

  input().SetPointer({150, 110});  // a quarter of the way: 2.5 rounds to 3 (away from 0)
  input().SetMouseButton(0, true);
  w.step();
  EXPECT_EQ(slider->value(), 3);
  input().SetPointer({260, 110});  // dragged to 80 %
  w.step();
  EXPECT_EQ(slider->value(), 8);
  input().SetPointer({900, 110});  // beyond the end
  w.step();
  EXPECT_EQ(slider->value(), 10);
  input().SetMouseButton(0, false);
  w.step();
  EXPECT_EQ(recorder->floats, (std::vector<float>{3, 8, 10}));
}

TEST_F(Controls, AStartValueFromContentMayComeBeforeTheRange) {
  auto* slider = w->CreateGameObject("S")->AddComponent<Slider>();
  const FieldInfo* value = slider->classInfo()->FindField("value");
  ASSERT_NE(value, nullptr);
  ASSERT_TRUE(value->set(*slider, 30.0f));  // a scene file's "value" before its "maxValue"
  slider->maxValue = 50;
  EXPECT_EQ(slider->value(), 30);
  EXPECT_EQ(value->format(*slider), "30");
  slider->SetValueWithoutNotify(80);  // code keeps it within the range at once
  slider->maxValue = 100;
  EXPECT_EQ(slider->value(), 50);
}

TEST_F(Controls, AToggleClickTurnsItOverAndPassesTheState) {
  GameObject* go = Box("Music", {100, 100}, {40, 40});
  go->AddComponent<Image>();
  auto* toggle = go->AddComponent<Toggle>();
  GameObject* check = w->CreateGameObject("Checkmark", go->transform());
  toggle->graphic = check->AddComponent<Image>();
  toggle->onValueChanged.push_back(EventCall(recorder, "OnBool"));

  MouseClick({120, 120});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(toggle->graphic->enabled()) << "the check mark goes with the state";
  toggle->SetIsOn(false);  // no change
  toggle->SetIsOn(true);
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(recorder->bools, (std::vector<bool>{false, true}));
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(Controls, AScrollBarsHandleCentreFollowsThePointer) {
  GameObject* go = Box("List", {0, 0}, {20, 400});
  go->AddComponent<Image>();
  auto* bar = go->AddComponent<Scrollbar>();
  bar->direction = Scrollbar::Direction::BottomToTop;
  bar->size = 0.25f;  // a 100-pixel handle, so its centre travels from 50 to 350
  bar->onValueChanged.push_back(EventCall(recorder, "OnFloat"));
  input().SetPointer({10, 125});
  input().SetMouseButton(0, true);
  w.step();
  input().SetPointer({10, 20});  // past the bottom end
  w.step();
  input().SetMouseButton(0, false);
  w.step();
  bar->SetValue(1);
  EXPECT_EQ(recorder->floats, (std::vector<float>{0.25f, 0, 1}));
}

TEST_F(Controls, ANonInteractableSliderIgnoresThePointer) {
  GameObject* go = Box("Sensitivity", {100, 100}, {200, 20});
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  slider->interactable = false;
  MouseClick({250, 110});
  EXPECT_EQ(slider->value(), 0);
}

}  // namespace
