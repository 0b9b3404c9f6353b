// The window's events as the game sees them: keys into the input service, the mouse onto
// the on-screen joystick, the touch pad and the UI, and the window's own state (minimised,
// closed, full screen). Events are pushed into SDL's queue as the system would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>  // pushing window and input events

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/gl/RenderService.h"
#include "platform/input/Input.h"
#include "platform/input/TouchJoystick.h"
#include "platform/input/TouchPad.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UIService.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class DesktopInputTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 180;

  void SetUp() override {
    render_ = &w->GetService<RenderService>();
    WindowOptions opt;
    opt.width = kWidth;
    opt.height = kHeight;
    opt.hidden = true;
    opt.vsync = false;
    if (!render_->Open(opt)) GTEST_SKIP() << "no GL context: " << render_->openError();
    w->CreateGameObject("Camera")->AddComponent<Camera>();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    w.step();
  }

  void Key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  // Mouse positions in window points from the top-left corner, as SDL reports them.
  void MouseButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void MouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // A finger as a touch screen reports it: SDL's 0..1 across the window from the top-left,
  // here given in window points.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / kWidth;
    e.tfinger.y = y / kHeight;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    SDL_PushEvent(&e);
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  // A HUD object under a screen-sized canvas, its centre at (x, y) from the top-left.
  GameObject* HudObject(const char* name, float x, float y, float width, float height) {
    if (!canvas_) {
      canvas_ = w->CreateGameObject("Canvas");
      canvas_->AddComponent<Canvas>()->referenceResolution = {kWidth, kHeight};
    }
    GameObject* go = w->CreateGameObject(name, canvas_->transform());
    auto* rl = go->AddComponent<RectLayout>();
    rl->anchorMin = rl->anchorMax = {0, 1};
    rl->anchoredPosition = {x, -y};
    rl->sizeDelta = {width, height};
    return go;
  }

  TestWorld w;
  RenderService* render_ = nullptr;
  GameObject* canvas_ = nullptr;
};

TEST_F(DesktopInputTest, KeysReachTheGame) {
  struct Row {
    SDL_Keycode sym;
    KeyCode key;
  } rows[] = {{SDLK_w, KeyCode::W},
              {SDLK_a, KeyCode::A},
              {SDLK_ESCAPE, KeyCode::Escape},
              {SDLK_AC_BACK, KeyCode::Escape},
              {SDLK_LSHIFT, KeyCode::LeftShift},
              {SDLK_q, KeyCode::Q},
              {SDLK_SPACE, KeyCode::Space},
              {SDLK_UP, KeyCode::UpArrow},
              {SDLK_1, KeyCode::Alpha1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(KeyName(r.key));
    Key(r.sym, true);
    w.step();
    EXPECT_TRUE(Input::GetKeyDown(r.key));
    EXPECT_TRUE(Input::GetKey(r.key));
    Key(r.sym, false);
    w.step();
    EXPECT_TRUE(Input::GetKeyUp(r.key));
    EXPECT_FALSE(Input::GetKey(r.key));
  }
}

TEST_F(DesktopInputTest, LosingFocusLetsGoOfHeldKeys) {
  Key(SDLK_d, true);
  w.step();
  ASSERT_TRUE(Input::GetKey(KeyCode::D));
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  w.step();
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
}

TEST_F(DesktopInputTest, ThePointerIsInPixelsFromTheBottomLeft) {
  MouseMove(10, 20);
  w.step();
  EXPECT_EQ(Input::mousePosition(), (Vector2{10, kHeight - 20.0f}));
}

TEST_F(DesktopInputTest, DraggingOnTheJoystickSteers) {
  GameObject* go = HudObject("Joystick", 40, 140, 60, 60);  // centre (40, 140), radius 30
  go->AddComponent<Image>()->colour = {1, 1, 1, 0.3f};
  auto* stick = go->AddComponent<TouchJoystick>();
  w.step();  // the area follows the HUD's layout
  MouseButton(40, 140, true);
  MouseMove(55, 140);  // half the radius to the right
  w.step();
  EXPECT_TRUE(stick->isTouched());
  EXPECT_NEAR(stick->value().x, 0.5f, 1e-4f);
  EXPECT_NEAR(stick->value().y, 0.0f, 1e-4f);
  MouseMove(40, 110);  // the full radius up (SDL's y grows downwards)
  w.step();
  EXPECT_NEAR(stick->value().y, 1.0f, 1e-4f);
  MouseButton(40, 110, false);
  w.step();
  EXPECT_EQ(stick->value(), (Vector2{}));
}

TEST_F(DesktopInputTest, APressOutsideTheJoystickLeavesItAlone) {
  GameObject* go = HudObject("Joystick", 40, 140, 60, 60);
  auto* stick = go->AddComponent<TouchJoystick>();
  w.step();
  MouseButton(200, 40, true);
  MouseMove(220, 40);
  w.step();
  EXPECT_FALSE(stick->isTouched());
}

TEST_F(DesktopInputTest, DraggingOnTheRightHalfTurnsTheTouchPad) {
  auto* pad = w->CreateGameObject("Touchpad")->AddComponent<TouchPad>();
  pad->scale = 1;
  w.step();
  MouseButton(240, 90, true);
  w.step();
  MouseMove(250, 84);
  w.step();
  EXPECT_TRUE(pad->isMoving());
  EXPECT_EQ(pad->value(), (Vector2{10, 6}));  // pixels dragged this frame, y up
  w.step();
  EXPECT_EQ(pad->value(), (Vector2{}));  // resting finger
  MouseButton(250, 84, false);
  // The left half is not the pad's.
  MouseButton(60, 90, true);
  MouseMove(80, 90);
  w.step();
  w.step();
  EXPECT_FALSE(pad->isMoving());
}

TEST_F(DesktopInputTest, AButtonOverTheTouchPadTakesThePress) {
  auto* pad = w->CreateGameObject("Touchpad")->AddComponent<TouchPad>();
  GameObject* go = HudObject("Attack", 280, 140, 60, 60);
  go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  w.step();
  MouseButton(280, 140, true);
  w.step();
  MouseMove(285, 140);
  MouseButton(285, 140, false);
  w.step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(pad->isMoving());
  EXPECT_EQ(pad->value(), (Vector2{}));
}

// One thumb on the joystick and one on the touch pad at once, a third finger tapping a
// button: each control follows its own finger only, a finger that lands on a control another
// one drags does not take it, and lifting one thumb lets go of its control alone.
TEST_F(DesktopInputTest, TwoThumbsAtOnceEachKeepTheirOwnControl) {
  GameObject* go = HudObject("Joystick", 40, 140, 60, 60);  // centre (40, 140), radius 30
  go->AddComponent<Image>()->colour = {1, 1, 1, 0.3f};
  auto* stick = go->AddComponent<TouchJoystick>();
  auto* pad = w->CreateGameObject("Touchpad")->AddComponent<TouchPad>();  // the right half
  pad->scale = 1;
  GameObject* attack = HudObject("Attack", 280, 40, 40, 40);
  attack->AddComponent<Image>();
  int clicks = 0;
  attack->AddComponent<Button>()->AddListener([&] { ++clicks; });
  w.step();

  // The browser numbers fingers as it likes: the left thumb here has a higher id.
  const SDL_FingerID left = 7, right = 3, tap = 9, stray = 4;
  Finger(SDL_FINGERDOWN, left, 40, 140);
  Finger(SDL_FINGERDOWN, right, 240, 90);
  w.step();
  Finger(SDL_FINGERMOTION, left, 40, 110);   // the full radius up
  Finger(SDL_FINGERMOTION, right, 250, 90);  // 10 to the right
  w.step();
  EXPECT_NEAR(stick->value().x, 0.0f, 1e-4f);
  EXPECT_NEAR(stick->value().y, 1.0f, 1e-4f);
  EXPECT_EQ(pad->value(), (Vector2{10, 0}));

  // A tap on the button, down and up within one frame, while both thumbs stay.
  Finger(SDL_FINGERDOWN, tap, 280, 40);
  Finger(SDL_FINGERUP, tap, 280, 40);
  w.step();
  w.step();
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(stick->value().y, 1.0f, 1e-4f);
  EXPECT_TRUE(pad->isMoving());

  // A finger that lands on the pad while the right thumb drags it moves nothing.
  Finger(SDL_FINGERDOWN, stray, 200, 60);
  w.step();
  Finger(SDL_FINGERMOTION, stray, 150, 60);
  w.step();
  EXPECT_EQ(pad->value(), (Vector2{}));
  Finger(SDL_FINGERUP, stray, 150, 60);
  w.step();
  EXPECT_TRUE(pad->isMoving()) << "the stray finger's lift let go of the right thumb's pad";

  // Lifting the left thumb releases the joystick only: the pad still follows the right one.
  Finger(SDL_FINGERUP, left, 40, 110);
  Finger(SDL_FINGERMOTION, right, 262, 86);
  w.step();
  EXPECT_EQ(stick->value(), (Vector2{}));
  EXPECT_FALSE(stick->isTouched());
  EXPECT_EQ(pad->value(), (Vector2{12, 4}));

  // The left thumb back on the joystick, then the right one lifted: the joystick stays held.
  Finger(SDL_FINGERDOWN, left, 40, 140);
  Finger(SDL_FINGERMOTION, left, 25, 140);  // half the radius to the left
  w.step();
  Finger(SDL_FINGERUP, right, 262, 86);
  w.step();
  EXPECT_FALSE(pad->isMoving());
  Finger(SDL_FINGERMOTION, left, 10, 140);  // the full radius to the left
  w.step();
  EXPECT_NEAR(stick->value().x, -1.0f, 1e-4f);
  EXPECT_TRUE(stick->isTouched());
  Finger(SDL_FINGERUP, left, 10, 140);
  w.step();
  EXPECT_EQ(stick->value(), (Vector2{}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopInputTest, AMinimisedWindowIsNotDrawn) {
  const int before = render_->framesDrawn();
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  w.step(3);
  EXPECT_EQ(render_->framesDrawn(), before);
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  w.step(2);
  EXPECT_EQ(render_->framesDrawn(), before + 2);
}

TEST_F(DesktopInputTest, ClosingTheWindowAsksTheGameToQuit) {
  EXPECT_FALSE(render_->window()->shouldClose());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  w.step();
  EXPECT_TRUE(render_->window()->shouldClose());
}

TEST_F(DesktopInputTest, F11TogglesFullScreen) {
  const bool before = render_->window()->fullscreen();
  Key(SDLK_F11, true);
  Key(SDLK_F11, false);
  w.step();
  // The offscreen driver may refuse; then the window says so and stays as it was.
  if (render_->window()->fullscreen() == before) {
    EXPECT_TRUE(w.logged("full screen could not be"));
  } else {
    Key(SDLK_F11, true);
    w.step();
    EXPECT_EQ(render_->window()->fullscreen(), before);
  }
}

// Notes the screen size the UI has while the frame's behaviours run.
class ScreenWatcher : public Behaviour {
 public:
  std::vector<Vector2> seen;
  void Update() override { seen.push_back(world()->GetService<UIService>().screenSize()); }
};

TEST_F(DesktopInputTest, AfterF11TheSameFrameIsLaidOutAndHitForTheNewSize) {
  auto* watcher = w->CreateGameObject("Watcher")->AddComponent<ScreenWatcher>();
  // A button in the top-right corner: it moves with the screen's right and top edges.
  GameObject* go = HudObject("Corner", 0, 0, 40, 40);
  auto* layout = go->GetComponent<RectLayout>();
  layout->anchorMin = layout->anchorMax = layout->pivot = {1, 1};
  layout->anchoredPosition = {0, 0};
  go->AddComponent<Image>();
  int clicks = 0;
  go->AddComponent<Button>()->AddListener([&] { ++clicks; });
  Window& win = *render_->window();
  // Shown, so that full screen takes the display's size (the offscreen driver's too).
  SDL_ShowWindow(static_cast<SDL_Window*>(win.sdlWindow()));
  w.step();
  for (int toggle = 0; toggle < 2; ++toggle) {
    SCOPED_TRACE(toggle == 0 ? "entering full screen" : "leaving it");
    const bool before = win.fullscreen();
    watcher->seen.clear();
    Key(SDLK_F11, true);
    Key(SDLK_F11, false);
    w.step();
    if (win.fullscreen() == before) GTEST_SKIP() << "the driver keeps the window as it is";
    const Vector2 drawable{static_cast<float>(win.drawableWidth()),
                           static_cast<float>(win.drawableHeight())};
    if (toggle == 0 && drawable == Vector2{kWidth, kHeight})
      GTEST_SKIP() << "full screen keeps the window's size here";
    ASSERT_EQ(watcher->seen.size(), 1u);
    EXPECT_EQ(watcher->seen[0], drawable);
    EXPECT_EQ(w->GetService<UIService>().screenSize(), drawable);
    const float size = 40 * canvas_->GetComponent<Canvas>()->ScaleFor(drawable);
    const Rect r = RectLayout::ScreenRectOf(go, drawable);
    EXPECT_NEAR(r.x, drawable.x - size, 0.01f);
    EXPECT_NEAR(r.y, drawable.y - size, 0.01f);
    // A click in the corner, in window points as SDL reports it, reaches the button.
    const int x = win.width() - 5, y = 5;
    const int before_clicks = clicks;
    MouseButton(x, y, true);
    w.step();
    MouseButton(x, y, false);
    w.step();
    EXPECT_EQ(clicks, before_clicks + 1);
  }
}

}  // namespace
