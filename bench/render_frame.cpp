// What a level costs to draw: a level-like frame (a hilly terrain, about thirty trees and
// rocks, forty prey in view in different poses, the player, the HUD with bars, texts,
// buttons and the minimap) at 1280 x 720. Over a 600-frame run (the prey walk about all the
// time; the player stands for the first half and walks in the second) it prints the worst
// frame's draw calls and triangles, and how many frames uploaded a texture or drew off screen
// although nothing on the minimap moved; then the frame's time, an empty frame's (clear and
// show) for scale. (How long the real game takes to its first frame is render_startup's.)
// Without a display the window opens on SDL's offscreen driver (software rendering).
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/gl/RenderService.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapIcon.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// CPU time this thread has used, in milliseconds.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

GameObject* UiObject(World& w, const char* name, GameObject* parent, Vector2 anchor, Vector2 pos,
                     Vector2 size) {
  GameObject* g = w.CreateGameObject(name, parent->transform());
  auto* rl = g->AddComponent<RectLayout>();
  rl->anchorMin = rl->anchorMax = anchor;
  rl->anchoredPosition = pos;
  rl->sizeDelta = size;
  return g;
}

Text* Label(World& w, GameObject* parent, const char* text, int size) {
  GameObject* g = w.CreateGameObject("Text", parent->transform());
  auto* rl = g->AddComponent<RectLayout>();
  rl->anchorMin = {0, 0};
  rl->anchorMax = {1, 1};
  rl->sizeDelta = {0, 0};
  auto* t = g->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->colour = Colour::white();
  t->alignment = Text::Alignment::MiddleCenter;
  return t;
}

// The parts of the level that `--parts` switches off one at a time.
struct LevelParts {
  GameObject* root = nullptr;
  GameObject* terrain = nullptr;
  GameObject* canvas = nullptr;
  GameObject* minimap = nullptr;
  std::vector<GameObject*> models;
  std::vector<GameObject*> prey;
  GameObject* player = nullptr;
};

// The level: everything but the camera, under one root so it can be switched off.
LevelParts BuildLevel(World& w, GameObject* cam) {
  LevelParts parts;
  GameObject* level = w.CreateGameObject("Level");
  Transform* root = level->transform();
  w.GetService<RenderSettings>().skybox = "JungleSky";
  w.GetService<RenderSettings>().fog = true;
  w.GetService<RenderSettings>().fogColour = {0x5A / 255.0f, 0x89 / 255.0f, 0x87 / 255.0f, 1};

  GameObject* sun = w.CreateGameObject("Directional Light", root);
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  GameObject* ground = w.CreateGameObject("Terrain", root);
  auto* terrain = ground->AddComponent<Terrain>();
  // As large as the level scene's terrain, with a finer grid than its 9 x 9 points.
  const int n = 33;
  terrain->size = {240, 16, 240};
  terrain->resolution = n;
  terrain->heights.resize(static_cast<size_t>(n * n));
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      float fx = static_cast<float>(x) / (n - 1), fz = static_cast<float>(z) / (n - 1);
      terrain->heights[static_cast<size_t>(z * n + x)] =
          0.1f + 0.05f * std::sin(fx * 11) * std::cos(fz * 9) + 0.03f * std::sin(fx * 31 + fz * 17);
    }
  ground->AddComponent<TerrainRenderer>()->look = "Jungle";
  parts.terrain = ground;

  auto place = [&](const char* name, const char* model, float x, float z, float yaw,
                   const char* pose) {
    GameObject* g = w.CreateGameObject(name, root);
    g->transform()->SetPosition({x, terrain->SampleHeight({x, 0, z}), z});
    g->transform()->SetEulerAngles({0, yaw, 0});
    auto* mr = g->AddComponent<ModelRenderer>();
    mr->model = model;
    mr->pose = pose;
    parts.models.push_back(g);
    return g;
  };
  const char* props[] = {"TreeJungle", "TreeJungle", "RockJungle", "Bush", "TreePine"};
  for (int i = 0; i < 30; ++i) {
    float a = static_cast<float>(i) * 2.399f, r = 12.0f + static_cast<float>(i) * 2.2f;
    place("Prop", props[i % 5], 120 + std::cos(a) * r, 140 + std::sin(a) * r,
          static_cast<float>(i * 37), "Idle");
  }
  // Forty prey in eight rows of five in front of the player, every kind and pose.
  const char* animals[] = {"Deer",   "Zebra", "Rhino",     "Elephant",
                           "Rabbit", "Ibex",  "Crocodile", "Lioness"};
  const char* poses[] = {"Run", "Idle", "Attack", "Eat", "Walk", "Idle", "Sleep", "Run", "Dead"};
  std::vector<GameObject*> prey;
  for (int i = 0; i < 40; ++i)
    prey.push_back(place(animals[i % 8], animals[i % 8], 104 + static_cast<float>(i % 5) * 8,
                         134 + static_cast<float>(i / 5) * 5, static_cast<float>(i * 50),
                         poses[i % 9]));
  parts.prey = prey;
  GameObject* player = place("Morvak", "Morvak", 120, 125, 0, "Run");
  parts.player = player;
  cam->transform()->SetPosition(player->transform()->position() + Vector3{0, 9, -12});
  cam->transform()->LookAt(player->transform()->position() + Vector3{0, 0, 14});

  // The HUD: bars, the objective, action buttons, the joystick, the minimap.
  GameObject* canvas = w.CreateGameObject("Canvas", root);
  canvas->AddComponent<Canvas>();
  parts.canvas = canvas;
  GameObject* bar = UiObject(w, "HealthBG", canvas, {0, 1}, {170, -40}, {300, 30});
  bar->AddComponent<Image>()->colour = {0, 0, 0, 0.5f};
  auto* fill =
      UiObject(w, "HealthBar", bar, {0.5f, 0.5f}, {0, 0}, {294, 24})->AddComponent<Image>();
  fill->colour = {0.85f, 0.15f, 0.1f, 1};
  fill->type = Image::Type::Filled;
  fill->SetFillAmount(0.7f);
  Label(w, bar, "Health 70%", 20);
  GameObject* stamina = UiObject(w, "StaminaBG", canvas, {0, 1}, {170, -80}, {300, 20});
  stamina->AddComponent<Image>()->colour = {0, 0, 0, 0.5f};
  Label(w, UiObject(w, "Objective", canvas, {0.5f, 1}, {0, -40}, {600, 60}),
        "Hunt 3 Deer and eat the meat", 26);
  const char* buttons[] = {"Attack", "Jump", "Sprint", "Eat", "Pause"};
  for (int i = 0; i < 5; ++i) {
    GameObject* b = UiObject(
        w, buttons[i], canvas, {1, 0},
        {-80.0f - static_cast<float>(i % 3) * 110, 70.0f + static_cast<float>(i / 3) * 110},
        {96, 96});
    b->AddComponent<Image>()->colour = {0.2f, 0.5f, 0.9f, 0.8f};
    b->AddComponent<Button>();
    Label(w, b, buttons[i], 20);
  }
  UiObject(w, "Joystick", canvas, {0, 0}, {140, 140}, {200, 200})->AddComponent<Image>()->colour = {
      1, 1, 1, 0.25f};
  GameObject* mm = UiObject(w, "Minimap", canvas, {1, 1}, {-120, -130}, {200, 200});
  mm->AddComponent<Image>()->colour = {0, 0, 0, 1};
  auto* minimap = mm->AddComponent<Minimap>();
  minimap->target = player;
  parts.minimap = mm;
  for (GameObject* p : prey)
    p->AddComponent<MinimapIcon>()->colour = {1, 0.3f, 0.2f, 1};
  parts.root = level;
  return parts;
}

// The stage of the still pictures: a window of width x height pixels drawn with smooth
// edges, the snow sky, a sun, and a flat 60 x 60 m jungle ground round the origin. False
// when the window cannot open.
bool OpenStill(World& world, int width, int height) {
  WindowOptions options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  options.samples = WindowOptions::kDefaultSamples;  // a still picture: smooth edges
  if (!world.GetService<RenderService>().Open(options)) return false;
  world.GetService<RenderSettings>().skybox = "SnowSky";
  GameObject* sun = world.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  GameObject* ground = world.CreateGameObject("Ground");
  auto* terrain = ground->AddComponent<Terrain>();
  terrain->size = {60, 1, 60};
  terrain->resolution = 5;
  terrain->heights.assign(25, 0);
  ground->transform()->SetPosition({-30, 0, -30});
  ground->AddComponent<TerrainRenderer>()->look = "Jungle";
  return true;
}

// Every animal side by side at close range, in a pose (to judge the models by eye).
int Lineup(const std::string& file, const char* pose, float yaw) {
  World world;
  if (!OpenStill(world, 1600, 600)) return 1;
  auto& render = world.GetService<RenderService>();
  const char* animals[] = {"Morvak", "Lioness", "Deer",      "Ibex",    "Rhino",
                           "Rabbit", "Zebra",   "Crocodile", "Elephant"};
  float x = -11;
  for (const char* a : animals) {
    GameObject* g = world.CreateGameObject(a);
    g->transform()->SetPosition({x, 0, 0});
    g->transform()->SetEulerAngles({0, yaw, 0});
    auto* mr = g->AddComponent<ModelRenderer>();
    mr->model = a;
    mr->pose = pose;
    x += std::string(a) == "Elephant" || std::string(a) == "Rhino" ? 3.6f : 2.6f;
  }
  GameObject* cam = world.CreateGameObject("Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->fieldOfView = 40;
  cam->transform()->SetPosition({0, 3, -16});
  cam->transform()->LookAt({0, 0.9f, 0});
  for (int i = 0; i < 20; ++i)
    world.Step(1.0f / 60);
  return render.Screenshot(file) ? 0 : 1;
}

// One animal close up at 1280 x 720, seen from `view` ("behind", "side", "front" or
// "quarter"), filling most of the picture.
int Closeup(const std::string& file, const std::string& name, const std::string& view,
            const char* pose) {
  const ModelData* model = ModelLibrary::Find(name);
  if (!model) {
    std::fprintf(stderr, "render_frame: no model \"%s\"\n", name.c_str());
    return 1;
  }
  float yaw = 0;  // the camera's bearing round the animal, degrees from its front
  if (view == "behind")
    yaw = 180;
  else if (view == "side")
    yaw = 90;
  else if (view == "quarter")
    yaw = 40;
  else if (view != "front") {
    std::fprintf(stderr, "render_frame: view \"%s\" is not behind, side, front or quarter\n",
                 view.c_str());
    return 1;
  }
  World world;
  if (!OpenStill(world, 1280, 720)) return 1;
  auto& render = world.GetService<RenderService>();
  GameObject* g = world.CreateGameObject(name);
  auto* mr = g->AddComponent<ModelRenderer>();
  mr->model = name;
  mr->pose = pose;
  const Vector3 lo = model->boundsMin, hi = model->boundsMax;
  const Vector3 mid = (lo + hi) * 0.5f;
  const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  const float a = yaw * Mathf::Deg2Rad, dist = size * 1.35f + 0.3f;
  GameObject* cam = world.CreateGameObject("Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->fieldOfView = 40;
  cam->transform()->SetPosition(mid + Vector3{std::sin(a), 0.3f, std::cos(a)} * dist);
  cam->transform()->LookAt(mid);
  for (int i = 0; i < 20; ++i)
    world.Step(1.0f / 60);
  return render.Screenshot(file) ? 0 : 1;
}

// The triangles of every animal's full and coarse mesh.
int Triangles() {
  for (const std::string& name : ModelLibrary::Names()) {
    const ModelData* m = ModelLibrary::Find(name);
    if (!m || !m->animal) continue;
    std::printf("%-10s %5zu triangles, coarse %5zu\n", name.c_str(), m->vertices.size() / 3,
                m->coarse.size() / 3);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --lineup FILE [POSE [YAW]]: a picture of every animal instead of the figures.
  if (argc > 2 && std::string(argv[1]) == "--lineup")
    return Lineup(argv[2], argc > 3 ? argv[3] : "Idle", argc > 4 ? std::stof(argv[4]) : 90);
  // --closeup FILE MODEL VIEW [POSE]: one animal close up (behind, side, front, quarter).
  if (argc > 4 && std::string(argv[1]) == "--closeup")
    return Closeup(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : "Idle");
  // --triangles: every animal's triangle count.
  if (argc > 1 && std::string(argv[1]) == "--triangles") return Triangles();
  // --parts: also time the level with one part switched off at a time, to see what costs.
  const bool parts = argc > 1 && std::string(argv[1]) == "--parts";
  // --shot FILE: also writes the level frame as a PNG (to see what the figures are of).
  const std::string shot = argc > 2 && std::string(argv[1]) == "--shot" ? argv[2] : "";
  // --cpu: only the level frame's time with the driver's drawing switched off (run with
  // GALLIUM_NOOP=1, as the full run does by itself): what our own code costs a frame.
  const bool cpuOnly = argc > 1 && std::string(argv[1]) == "--cpu";
  // --samples N (anywhere): the samples a pixel asked for the 3D view (the game's default
  // otherwise), to weigh what smooth edges cost.
  int samples = WindowOptions{}.samples;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--samples") samples = std::stoi(argv[i + 1]);
  Debug::SetEcho(false);
  World world;
  auto& render = world.GetService<RenderService>();
  WindowOptions options;
  options.width = 1280;
  options.height = 720;
  options.vsync = false;
  options.resizable = false;
  options.samples = samples;
  if (!render.Open(options)) {
    std::printf("render_frame: no window or GL context (%s)\n", render.openError().c_str());
    return 1;
  }
  render.SetFinishEachFrame(true);  // a frame counts until its pixels exist
  GameObject* cam = world.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  LevelParts lp = BuildLevel(world, cam);
  GameObject* level = lp.root;
  const float frame = 1.0f / 60.0f;
  world.Step(frame);

  for (int i = 0; i < 10; ++i)
    world.Step(frame);  // warm up: every atlas and mesh exists
  if (cpuOnly) {
    // The prey walk as in the counted run; the median of 600 frames.
    std::vector<Vector3> start;
    for (GameObject* p : lp.prey)
      start.push_back(p->transform()->position());
    int f = 0;
    const double ms = bench::MedianMs(600, [&] {
      const float t = static_cast<float>(f++) * frame;
      for (size_t i = 0; i < lp.prey.size(); ++i) {
        const float a = t * 0.8f + static_cast<float>(i);
        lp.prey[i]->transform()->SetPosition(start[i] +
                                             Vector3{std::cos(a), 0, std::sin(a)} * 0.6f);
      }
      world.Step(frame);
    });
    std::printf("  with %s\n", render.glRenderer().c_str());
    bench::Print("render_level_frame_cpu_without_driver_drawing", ms, "ms", 0.3);
    return 0;
  }

  // The counted run: the prey walk in small circles all the time (their icons move on the
  // map, the map's picture need not change); the player stands, then walks.
  render.ResetWorstFrame();
  std::vector<Vector3> home;
  for (GameObject* p : lp.prey)
    home.push_back(p->transform()->position());
  const Vector3 playerHome = lp.player->transform()->position();
  const int countedFrames = 600;
  for (int f = 0; f < countedFrames; ++f) {
    const float t = static_cast<float>(f) * frame;
    for (size_t i = 0; i < lp.prey.size(); ++i) {
      const float a = t * 0.8f + static_cast<float>(i);
      lp.prey[i]->transform()->SetPosition(home[i] + Vector3{std::cos(a), 0, std::sin(a)} * 0.6f);
    }
    if (f >= countedFrames / 2)
      lp.player->transform()->SetPosition(
          playerHome + Vector3{0, 0, static_cast<float>(f - countedFrames / 2) * 0.05f});
    world.Step(frame);
  }
  const auto worst = render.worstFrame();
  const int stillFrames = render.stillMapFrames();
  const int stillWithWork = render.stillMapFramesWithWork();
  lp.player->transform()->SetPosition(playerHome);
  for (size_t i = 0; i < lp.prey.size(); ++i)
    lp.prey[i]->transform()->SetPosition(home[i]);
  for (int i = 0; i < 10; ++i)
    world.Step(frame);

  const int runs = 60;
  const double cpu0 = ThreadCpuMs();
  const double levelMs = bench::MedianMs(runs, [&] { world.Step(frame); });
  // The main thread's own share (vertex work, state, the game), apart from the pixel threads.
  const double levelCpuMs = (ThreadCpuMs() - cpu0) / runs;
  const auto stats = render.lastFrame();
  if (!shot.empty()) render.Screenshot(shot);

  // The median of `frames` frames, after 10 to settle.
  auto timed = [&](int frames) {
    for (int i = 0; i < 10; ++i)
      world.Step(frame);
    return bench::MedianMs(frames, [&] { world.Step(frame); });
  };
  if (parts) {
    auto without = [&](const char* what, const std::vector<GameObject*>& off) {
      for (GameObject* g : off)
        g->SetActive(false);
      std::printf("  without %-8s %.3f ms\n", what, timed(runs));
      for (GameObject* g : off)
        g->SetActive(true);
    };
    without("HUD", {lp.canvas});
    without("minimap", {lp.minimap});
    without("terrain", {lp.terrain});
    without("models", lp.models);
    cam->GetComponent<Camera>()->clearFlags = CameraClearFlags::SolidColour;
    std::printf("  without %-8s %.3f ms\n", "sky", timed(runs));
    cam->GetComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    std::vector<GameObject*> all3d = lp.models;
    all3d.push_back(lp.terrain);
    for (GameObject* g : all3d)
      g->SetActive(false);
    cam->GetComponent<Camera>()->clearFlags = CameraClearFlags::SolidColour;
    std::printf("  HUD alone        %.3f ms\n", timed(runs));
    cam->GetComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    for (GameObject* g : all3d)
      g->SetActive(true);
    // The whole level once more: against the first figure it shows how much of that was
    // still warming up.
    std::printf("  level again      %.3f ms\n", timed(runs));
  }

  // The reference frame: the same visible triangles, already in world space, in one call
  // with the same shader, sky and HUD; the level frame against it, timed in turns.
  const long long referenceTriangles = render.CaptureReferenceFrame();
  if (!shot.empty()) {
    render.ShowReferenceFrame(true);
    render.Screenshot(shot + ".reference.png");
    render.ShowReferenceFrame(false);
  }
  // Each round times the reference and then the level, 30 frames each after 10 to settle;
  // the figure is the median of the rounds' ratios, so a slow spell of the machine (other
  // processes, the clock) that spans one round weighs on neither side more than the other,
  // and many short rounds keep the median steady from run to run.
  double refMs = 0, levelAgainMs = 0, ratio = 0, refCpuMs = 0, levelAgainCpuMs = 0;
  {
    const int rounds = 21, roundFrames = 30;
    std::vector<double> ref, lvl, ratios;
    for (int round = 0; round < rounds; ++round) {
      render.ShowReferenceFrame(true);
      double c0 = ThreadCpuMs();
      ref.push_back(timed(roundFrames));
      refCpuMs += ThreadCpuMs() - c0;
      render.ShowReferenceFrame(false);
      c0 = ThreadCpuMs();
      lvl.push_back(timed(roundFrames));
      levelAgainCpuMs += ThreadCpuMs() - c0;
      ratios.push_back(ref.back() > 0 ? lvl.back() / ref.back() : 0);
    }
    refCpuMs /= rounds * (roundFrames + 10);
    levelAgainCpuMs /= rounds * (roundFrames + 10);
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    refMs = median(ref);
    levelAgainMs = median(lvl);
    ratio = median(ratios);
  }

  // The empty frame: the same window and camera, nothing to draw but the clear.
  level->SetActive(false);
  cam->GetComponent<Camera>()->clearFlags = CameraClearFlags::SolidColour;
  const double emptyMs = timed(runs);

  std::printf(
      "  level frame %.3f ms, empty frame %.3f ms (%d models drawn, %d of them coarse, %d "
      "culled, %d draw calls, %lld triangles, %d UI quads, %s)\n",
      levelMs, emptyMs, stats.models, stats.coarseModels, stats.culled, stats.drawCalls,
      stats.triangles, stats.uiQuads, render.glRenderer().c_str());
  std::printf(
      "  main thread %.3f ms CPU a level frame (mean); the 3D view with %d samples a pixel\n",
      levelCpuMs, render.samples());
  std::printf(
      "  worst of %d frames: %d models drawn, %d minimap redraws, %d uploads, %d offscreen "
      "passes; %d frames with a still map\n",
      countedFrames, worst.models, worst.minimapRedraws, worst.textureUploads,
      worst.offscreenPasses, stillFrames);
  bench::Print("render_worst_frame_draw_calls", worst.drawCalls, "calls", 100);
  std::printf("render_worst_frame_triangles: %lld triangles (target <= 100000 triangles)\n",
              worst.triangles);
  bench::Print("render_still_map_frames_with_uploads_or_passes", stillWithWork, "frames", 0);
  std::printf(
      "  level frame %.3f ms against a reference frame of %.3f ms (%lld triangles in one "
      "call, the same shader, sky and HUD)\n",
      levelAgainMs, refMs, referenceTriangles);
  std::printf(
      "  main thread (our code and the driver's vertex work) %.3f ms CPU a level frame, %.3f ms "
      "a reference frame (mean)\n",
      levelAgainCpuMs, refCpuMs);
  bench::Print("render_level_frame_over_reference", ratio, "x", 1.15);
  std::printf("  first frame %.1f ms after the window was asked for\n", render.firstFrameMs());
  // Our own CPU: the same level once more in a process of its own with Mesa's no-op driver.
  std::fflush(stdout);
  if (fork() == 0) {
    setenv("GALLIUM_NOOP", "1", 1);
    execl("/proc/self/exe", argv[0], "--cpu", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  wait(&status);
  return 0;
}
