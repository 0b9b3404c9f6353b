// Legacy clips: curves driving registered fields over scaled time, target paths, wrap modes,
// inline curves and clip files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/reflect/Registry.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Stands in for a UI image: a fill, a colour and a few fields of other kinds.
class FakeImage : public Behaviour {
 public:
  float fillAmount = 0;
  // Red starts at 1 and alpha at 0, so a test that fades alpha can tell an untouched channel from
  // one that was overwritten.
  Colour colour{1, 0, 0, 0};
  int frame = 0;
  bool shown = false;
  Vector3 offset;
  std::string label;
};
// Registration is a side effect of initialising this constant, before the tests start. Curve
// targets are matched against these strings: "FakeImage.colour.a" finds the class by its
// registered name, then the field by its registered name, so renaming an entry here breaks the
// targets used below.
const bool kFakeImage = RegisterClass<FakeImage>("FakeImage", [](ClassBuilder<FakeImage>& c) {
  c.Base<Behaviour>()
      .Field("fillAmount", &FakeImage::fillAmount)
      .Field("colour", &FakeImage::colour)
      .Field("frame", &FakeImage::frame)
      .Field("shown", &FakeImage::shown)
      .Field("offset", &FakeImage::offset)
      .Field("label", &FakeImage::label);
});

// Each pair is {seconds, value}: {{0, 0}, {1, 1}} is a ramp that reaches 1 after one second.
AnimationCurve Keys(std::initializer_list<Keyframe> keys) {
  return AnimationCurve{keys};
}

// The scene is a panel with an image and an Animation, plus a child named Flash with an image of
// its own. Having the same component type on both objects lets a test check that a "Flash:" prefix
// reaches the child and that a target without a prefix stays on the panel.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = w->CreateGameObject("HurtPanel");
    image = panel->AddComponent<FakeImage>();
    flash = w->CreateGameObject("Flash", panel->transform())->AddComponent<FakeImage>();
    animation = panel->AddComponent<Animation>();
  }
  // Builds a clip with one curve and keeps ownership in clips. The returned pointer stays valid
  // when the vector grows, because the clips themselves live on the heap, and a test can add
  // further curves through it.
  AnimationClip* Clip(const char* name, WrapMode wrap, const char* target, AnimationCurve curve) {
    auto c = std::make_unique<AnimationClip>();
    c->name = name;
    c->wrapMode = wrap;
    c->SetCurve(target, std::move(curve));
    clips.push_back(std::move(c));
    return clips.back().get();
  }

  std::vector<std::unique_ptr<AnimationClip>> clips;  // outlive the world
  // Members are destroyed in reverse order, so the world must stay below clips: it then goes
  // first, while the clips its animations point at still exist.
  TestWorld w;
  GameObject* panel = nullptr;
  FakeImage* image = nullptr;
  FakeImage* flash = nullptr;
  Animation* animation = nullptr;
};

TEST_F(AnimationTest, AClipChangesAFieldOverTimeAndEnds) {
  animation->clip = Clip("Fill", WrapMode::Once, "FakeImage.fillAmount", Keys({{0, 0}, {1, 1}}));
  animation->Play();
  EXPECT_TRUE(animation->isPlaying());
  EXPECT_TRUE(animation->IsPlaying("Fill"));
  w.advance(0.5f);
  EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4f);
  // This carries the clock to 1.1 s, past the last key at 1 s. The clip must still write its end
  // value before it stops, or the field would stay at the last sample short of 1.
  w.advance(0.6f);
  EXPECT_FLOAT_EQ(image->fillAmount, 1.0f) << "the last moment is written";
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(AnimationTest, TheHurtFlashFadesAChildsAlphaInAndOut) {
  // The clip is called HurtFlash but added as "Hurt", and the name given to AddClip is the one
  // Play finds it by.
  animation->AddClip(Clip("HurtFlash", WrapMode::Once, "Flash:FakeImage.colour.a",
                          Keys({{0, 0}, {0.1f, 0.6f}, {0.5f, 0}})),
                     "Hurt");
  animation->Play("Hurt");
  w.advance(0.1f);
  EXPECT_NEAR(flash->colour.a, 0.6f, 1e-4f);
  EXPECT_EQ(flash->colour.r, 1.0f) << "the other channels stay";
  EXPECT_EQ(flash->colour.g, 0.0f);
  EXPECT_EQ(image->colour.a, 0.0f) << "the parent's image is not the target";
  // At 0.3 s the clip is midway between the keys at 0.1 s and 0.5 s, so alpha is half of 0.6.
  w.advance(0.2f);
  EXPECT_NEAR(flash->colour.a, 0.3f, 1e-4f);
  w.advance(0.3f);
  EXPECT_EQ(flash->colour.a, 0.0f);
  EXPECT_FALSE(animation->isPlaying());
  animation->Play("Hurt");  // every hurt plays it again from the start
  w.advance(0.05f);
  EXPECT_NEAR(flash->colour.a, 0.3f, 1e-4f);
}

TEST_F(AnimationTest, TheTimeScaleSlowsAClip) {
  Time::SetTimeScale(0.5f);
  animation->clip = Clip("Fill", WrapMode::Once, "FakeImage.fillAmount", Keys({{0, 0}, {1, 1}}));
  animation->Play();
  // One second of frames at half scale moves the clip by 0.5 s, so the one-second ramp reads 0.5
  // instead of 1.
  w.advance(1.0f);
  EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4f);
}

TEST_F(AnimationTest, WrapModes) {
  struct Case {
    const char* name;
    WrapMode wrap;
    float after;  // seconds
    float fill;
    bool playing;
  };
  // At 1.25 s a one-second clip is 0.25 s into its second pass: Loop reads 0.25, while PingPong
  // runs backwards and reads 1 - 0.25 = 0.75. Once and ClampForever both rest at 1 and are told
  // apart by isPlaying. Neighbouring rows expect different fills, so a value left over from the
  // row before cannot pass.
  const Case cases[] = {
      {"once ends at the last key", WrapMode::Once, 1.5f, 1.0f, false},
      {"loop starts over", WrapMode::Loop, 1.25f, 0.25f, true},
      {"ping-pong comes back", WrapMode::PingPong, 1.25f, 0.75f, true},
      {"clamp-forever holds the end", WrapMode::ClampForever, 1.5f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    animation->clip = Clip(c.name, c.wrap, "FakeImage.fillAmount", Keys({{0, 0}, {1, 1}}));
    animation->Play();
    w.advance(c.after);
    EXPECT_NEAR(image->fillAmount, c.fill, 1e-3f);
    EXPECT_EQ(animation->isPlaying(), c.playing);
    // Three of the four modes are still playing here, so the clip is stopped before the next row
    // replaces it.
    animation->Stop();
  }
}

TEST_F(AnimationTest, StopLeavesTheFieldWhereItIs) {
  // A looping clip would still be writing after the second advance, so an unchanged field can be
  // credited to Stop and not to the clip having ended.
  animation->clip = Clip("Fill", WrapMode::Loop, "FakeImage.fillAmount", Keys({{0, 0}, {1, 1}}));
  animation->Play();
  w.advance(0.5f);
  animation->Stop();
  const float at = image->fillAmount;
  w.advance(0.5f);
  EXPECT_EQ(image->fillAmount, at);
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(AnimationTest, IntBoolAndVectorFields) {
  auto* c = Clip("Mixed", WrapMode::Once, "FakeImage.frame", Keys({{0, 0}, {1, 10}}));
  c->SetCurve("FakeImage.shown", Keys({{0, 0}, {1, 1}}));
  c->SetCurve("Flash:FakeImage.offset.y", Keys({{0, 2}, {1, 4}}));
  animation->AddClip(c, "Mixed");
  animation->Play("Mixed");
  w.advance(0.42f);            // 25 frames
  EXPECT_EQ(image->frame, 4);  // 4.17 rounds to 4
  EXPECT_FALSE(image->shown);
  // After 25 of 60 frames the curve gives 2 + 2 * 0.4167 = 2.8333.
  EXPECT_NEAR(flash->offset.y, 2.8333f, 1e-3f);
  // The bool's curve stood at 0.417 before and read as false; 15 more frames bring it to 40/60 =
  // 0.667, which reads as true.
  w.advance(0.25f);
  EXPECT_TRUE(image->shown);
}

TEST_F(AnimationTest, AnInlineClipFromTheScene) {
  // An inline curve is a target followed by "seconds value" pairs, with bars between the parts.
  animation->inlineCurves = {"Flash:FakeImage.colour.a | 0 0 | 0.1 1 | 0.5 0",
                             "FakeImage.fillAmount | 0 1"};
  animation->inlineName = "Flash";
  animation->Play();
  EXPECT_TRUE(animation->IsPlaying("Flash"));
  // No frame has passed since Play(), so Play itself must have applied the curves at time 0.
  EXPECT_EQ(image->fillAmount, 1.0f);
  w.advance(0.1f);
  EXPECT_NEAR(flash->colour.a, 1.0f, 1e-4f);
  // The clock is now at 0.6 s, beyond the longer curve's last key at 0.5 s. The wrap mode was left
  // at its default, which lets the clip end.
  w.advance(0.5f);
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipWhenEnabled) {
  auto* go = w->CreateGameObject("Icon");
  // The object is inactive while its components are added and filled in, so the Animation first
  // becomes enabled with playAutomatically and clip already set.
  go->SetActive(false);
  auto* img = go->AddComponent<FakeImage>();
  auto* a = go->AddComponent<Animation>();
  a->playAutomatically = true;
  a->clip = Clip("Pulse", WrapMode::Loop, "FakeImage.fillAmount", Keys({{0, 0}, {1, 1}}));
  go->SetActive(true);
  EXPECT_TRUE(a->isPlaying());
  w.advance(0.5f);
  EXPECT_NEAR(img->fillAmount, 0.5f, 1e-3f);
}

TEST_F(AnimationTest, ABadCurveIsReportedAndTheRestPlays) {
  struct Case {
    const char* name;
    const char* target;
    const char* error;
  };
  const Case cases[] = {
      {"missing child", "Glow:FakeImage.fillAmount", "no child 'Glow' under 'HurtPanel'"},
      {"missing component", "Text.fillAmount", "no Text on 'HurtPanel'"},
      {"missing field", "FakeImage.color.a", "FakeImage has no field 'color'"},
      {"a colour without a channel", "FakeImage.colour",
       "FakeImage.colour holds 4 numbers: name one (.r .g .b .a)"},
      {"a channel on a float", "FakeImage.fillAmount.x",
       "FakeImage.fillAmount is a single float: it has no channels"},
      {"a text field", "FakeImage.label",
       "FakeImage.label is a string, not a number a clip can drive"},
      {"no field at all", "FakeImage", "'FakeImage': expected [Child/Path:]Type.field[.channel]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Debug::ClearLines();
    // The row before left 0.5 here, which would let the last check pass without the good curve
    // being applied.
    image->fillAmount = 0;
    auto* clip = Clip("Broken", WrapMode::Once, c.target, Keys({{0, 1}}));
    // A second, valid curve in the same clip shows that one unusable target does not keep the
    // others from being applied. Its single key at time 0 is written by Play, without a step.
    clip->SetCurve("FakeImage.fillAmount", Keys({{0, 0.5f}}));
    // The same name is added in each row. The expected message contains the row's own target, so
    // the new clip has to take the place of the previous one.
    animation->AddClip(clip, "Broken");
    animation->Play("Broken");
    EXPECT_TRUE(w.logged(std::string("Animation on 'HurtPanel': clip 'Broken': curve '") +
                         c.target + "': " + c.error))
        << w.log();
    EXPECT_EQ(image->fillAmount, 0.5f);
  }
}

TEST_F(AnimationTest, AnUnknownClipWarns) {
  animation->Play("Shake");
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_TRUE(w.logged("Animation on 'HurtPanel': no clip named 'Shake'"));
  // Neither a default clip nor inline curves are set on the fixture's Animation, so there is
  // nothing for the call without a name to fall back on.
  animation->Play();
  EXPECT_TRUE(w.logged("there is no clip to play"));
}

TEST_F(AnimationTest, ADestroyedTargetIsSkipped) {
  animation->clip =
      Clip("Flash", WrapMode::Loop, "Flash:FakeImage.colour.a", Keys({{0, 0}, {1, 1}}));
  animation->Play();
  // The clip goes on looping although its one target is gone. The fixture's flash pointer must not
  // be used after this.
  Destroy(flash->gameObject());
  w.advance(0.5f);
  EXPECT_TRUE(animation->isPlaying());
}

TEST_F(AnimationTest, RegisteredForContent) {
  const ClassInfo* info = Registry::Get().Find("Animation");
  ASSERT_NE(info, nullptr);
  for (const char* f :
       {"clip", "clips", "playAutomatically", "inlineCurves", "inlineName", "inlineWrapMode"})
    EXPECT_NE(info->FindField(f), nullptr) << f;
  animation->clip = Clip("Fill", WrapMode::Once, "FakeImage.fillAmount", Keys({{0, 0}, {1, 1}}));
  // SendMessage finds the method by its registered name, so this checks that Play and Stop are
  // registered along with the fields above.
  panel->SendMessage("Play");
  EXPECT_TRUE(animation->isPlaying());
  panel->SendMessage("Stop");
  EXPECT_FALSE(animation->isPlaying());
}

TEST(CurveTargetTest, PathsAsContentWritesThem) {
  struct Case {
    const char* text;
    const char* object;
    const char* type;
    const char* field;
    // Index of the channel within the field, 0 for r or x up to 3 for a; -1 means that the target
    // names the field as a whole.
    int channel;
  };
  const Case cases[] = {
      {"Image.fillAmount", "", "Image", "fillAmount", -1},
      {"Image.colour.a", "", "Image", "colour", 3},
      {"HUD/HurtPanel:Image.colour.r", "HUD/HurtPanel", "Image", "colour", 0},
      {"Pivot:Transform.localPosition.y", "Pivot", "Transform", "localPosition", 1},
      {"Hurt Panel:Image.colour.b", "Hurt Panel", "Image", "colour", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CurveTarget t;
    std::string error;
    ASSERT_TRUE(CurveTarget::Parse(c.text, t, error)) << error;
    EXPECT_EQ(t.objectPath, c.object);
    EXPECT_EQ(t.type, c.type);
    EXPECT_EQ(t.field, c.field);
    EXPECT_EQ(t.channel, c.channel);
  }
  // Between them these lack a dot, a type, an object before the colon or a field, or name a
  // channel letter that does not exist. Parse must also explain each refusal in error.
  for (const char* bad : {"", "fillAmount", ".x", ":Image.a", "Image.", "Image.colour.q"}) {
    SCOPED_TRACE(bad);
    CurveTarget t;
    std::string error;
    EXPECT_FALSE(CurveTarget::Parse(bad, t, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(AnimationClipTest, ACurveIsLinearBetweenKeysAndFlatBeyondThem) {
  // Two keys share the time 1.5, which makes a jump from 4 to 8. At 1.0 the curve is midway from 2
  // to 4 and gives 3; at 2.0 it is midway from 8 to 0 and gives 4, so the later of the two keys
  // starts the next stretch.
  const AnimationCurve c{{{0.5f, 2}, {1.5f, 4}, {1.5f, 8}, {2.5f, 0}}};
  EXPECT_EQ(c.Evaluate(0), 2.0f);
  EXPECT_EQ(c.Evaluate(1.0f), 3.0f);
  EXPECT_EQ(c.Evaluate(2.0f), 4.0f);
  EXPECT_EQ(c.Evaluate(9.0f), 0.0f);
  // A curve without keys reads 0 instead of failing.
  EXPECT_EQ(AnimationCurve{}.Evaluate(1), 0.0f);
}

TEST(AnimationClipTest, ReadsAClipFile) {
  Debug::SetEcho(false);
  auto clip = LoadAnimationClip(R"({
    // the hurt panel's flash
    "wrapMode": "pingPong",
    "curves": [{"target": "Image.colour.a", "keys": [[0, 0], [0.1, 0.6], [0.6, 0]]}]
  })",
                                "Anim/HurtFlash");
  ASSERT_NE(clip, nullptr);
  clip->path = "Anim/HurtFlash";
  EXPECT_EQ(clip->wrapMode, WrapMode::PingPong);
  // The length is the time of the last key. The comment inside the JSON above must be accepted as
  // well.
  EXPECT_FLOAT_EQ(clip->Length(), 0.6f);
  // The file gives no name, so the clip is called after the last part of its path.
  EXPECT_EQ(clip->ClipName(), "HurtFlash");
  ASSERT_EQ(clip->curves.size(), 1u);
  EXPECT_EQ(clip->curves[0].curve.keys.size(), 3u);
}

TEST(AnimationClipTest, BadClipFilesAreLocatedErrors) {
  Debug::SetEcho(false);
  struct Case {
    const char* name;
    const char* json;
    const char* error;
  };
  // Places in the messages count from 0: in "keys out of order" the second key is the faulty one
  // and is reported as key 1. Each row has a single fault, because the loop below expects exactly
  // one logged line.
  const Case cases[] = {
      {"no curves", R"({"wrapMode": "once"})", "Anim/Bad: 'curves' is missing"},
      {"bad wrap mode", R"({"wrapMode": "bounce", "curves": []})",
       "Anim/Bad: wrapMode: expected \"once\""},
      {"bad target", R"({"curves": [{"target": "alpha", "keys": [[0, 1]]}]})",
       "curves[0].target: 'alpha'"},
      {"key not a pair", R"({"curves": [{"target": "Image.fillAmount", "keys": [[0, 1, 2]]}]})",
       "curves[0].keys[0]: expected [seconds, value], found a list"},
      {"keys out of order",
       R"({"curves": [{"target": "Image.fillAmount", "keys": [[1, 1], [0, 0]]}]})",
       "curves[0].keys: key 1: keys must be in rising time order"},
      {"no keys", R"({"curves": [{"target": "Image.fillAmount", "keys": []}]})",
       "a curve needs at least one key"},
      {"a value of the wrong kind",
       R"({"curves": [{"target": "Image.fillAmount", "keys": [[0, "x"]]}]})",
       "curves[0].keys[0][1]: expected a number, found a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Debug::ClearLines();
    EXPECT_EQ(LoadAnimationClip(c.json, "Anim/Bad"), nullptr);
    // The log is cleared for each row, so this proves that a bad file gives one error and no
    // follow-up messages. It is an ASSERT because the next line reads the first entry.
    ASSERT_EQ(Debug::Lines().size(), 1u);
    EXPECT_NE(Debug::Lines()[0].text.find(c.error), std::string::npos) << Debug::Lines()[0].text;
  }
}

TEST(AnimationClipTest, InlineCurves) {
  ClipCurve c;
  std::string error;
  // The last bar has no space after it, so spacing around the bars must not matter.
  ASSERT_TRUE(ParseInlineCurve("Flash:Image.colour.a | 0 0 | 0.1 0.6 |0.5 0", c, error)) << error;
  EXPECT_EQ(c.target, "Flash:Image.colour.a");
  ASSERT_EQ(c.curve.keys.size(), 3u);
  EXPECT_FLOAT_EQ(c.curve.keys[1].time, 0.1f);
  EXPECT_FLOAT_EQ(c.curve.keys[1].value, 0.6f);
  // In order: no keys, a key without a value, keys that are not numbers, three numbers in one key,
  // falling times, and no target before the bar.
  for (const char* bad : {"Image.fillAmount", "Image.fillAmount | 0", "Image.fillAmount | a b",
                          "Image.fillAmount | 0 1 2", "Image.fillAmount | 1 0 | 0 1", "| 0 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseInlineCurve(bad, c, error));
  }
}

}  // namespace
