// The bot's decisions, frame by frame.
#include "bot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/ui/Button.h"

namespace morvak::bot {

using namespace platform;

namespace {

// Distances in world units, times in seconds of game time.
constexpr float kReach = 2.4f;             // attack point to prey: the attack's sphere is 3
constexpr float kSlowDown = 3.5f;          // closer than this the morvak walks, not runs
constexpr float kStanding = 0.01f;         // world units a frame: prey moving less stands
constexpr float kSprintFrom = 6.0f;        // farther than this from its prey the morvak sprints
constexpr float kEatDistance = 1.2f;       // morvak to carcass: the eat button shows below 2
constexpr float kThreat = 5.0f;            // a live aggressive animal this near is fought
constexpr float kSafeFromAggressors = 12;  // no live aggressive animal this near a meal
constexpr float kStandDistance = 3.0f;     // the stand-still style stops this near
constexpr float kStuckCheck = 1.5f;        // seconds between headway checks
constexpr float kStuckHeadway = 0.5f;      // less movement than this in a check is stuck
constexpr float kSidestep = 1.2f;          // seconds of steering to one side
constexpr float kSidestepAngle = 75;       // degrees off the straight line
constexpr float kGiveUpAfter = 40;         // seconds on one animal before trying another
constexpr float kGiveUpFor = 25;           // seconds the animal is then left alone
constexpr float kClickEvery = 0.25f;       // seconds between two clicks

const char* const kManager = "MorvakGameManager";
const char* const kController = "MorvakController";
const char* const kInput = "PersonelnputScript";
const char* const kEnemy = "MorvakEnemyManager";

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

}  // namespace

LevelBot::LevelBot(ScenarioHost& host, const BotOptions& options)
    : host_(host),
      view_(host.world()),
      style_(options.style),
      trace_(options.trace),
      eatBelow_(options.eatBelow) {}

LevelResult LevelBot::Play(const std::string& mode, int level, float limitSeconds) {
  LevelResult result;
  // The menu leaves these three keys for the level scene; the bot starts a level the same way.
  PlayerPrefs::SetInt("FreeMode", 0);
  PlayerPrefs::SetString("Mode", mode);
  PlayerPrefs::SetInt("Level", level);
  PlayerPrefs::Save();
  World& world = host_.world();
  if (!world.LoadSceneNow("MorvakGame")) {
    result.detail = "the level scene did not load (see the log)";
    return result;
  }
  float lowest = 1;
  while (true) {
    host_.Frame();
    ++frames_;
    const std::string& scene = world.activeScene();
    if (scene == "MorvakWin") {
      result.outcome = LevelResult::Outcome::Won;
      break;
    }
    if (scene == "MorvakLoose") {
      result.outcome = LevelResult::Outcome::Lost;
      result.detail = lowest <= 0 ? "the morvak died" : "the lose scene";
      break;
    }
    if (now() >= limitSeconds) {
      result.outcome = LevelResult::Outcome::TimedOut;
      std::string open;
      ReadSlots();
      for (const Slot& s : slots_)
        if (s.open())
          open += (open.empty() ? "" : ", ") + (s.prey.empty() ? std::string("meals") : s.prey) +
                  " " + std::to_string(s.status) + "/" + std::to_string(s.target);
      result.detail = "not won within " + std::to_string(static_cast<int>(limitSeconds)) + " s" +
                      (open.empty() ? "" : "; still open: " + open);
      break;
    }
    if (scene == "MorvakGame") {
      Think();
      lowest = std::min(lowest, health_);
    }
  }
  Release();
  sprintWanted_ = false;
  ApplySprint();
  result.seconds = now();
  return result;
}

void LevelBot::Think() {
  sprintWanted_ = false;
  Decide();
  ApplySprint();
}

void LevelBot::ApplySprint() {
  if (sprintWanted_ == !sprintKey_.empty()) return;
  if (sprintWanted_) {
    const std::string key = view_.KeyOfButton("HoldButton", "onDown", "PersonelnputScript.Sprint");
    if (!key.empty() && host_.Key(key, true)) sprintKey_ = key;
  } else {
    host_.Key(sprintKey_, false);
    sprintKey_.clear();
  }
}

void LevelBot::Decide() {
  if (!manager_ || !manager_->IsAlive()) manager_ = view_.First(kManager);
  if (!manager_) return;
  if (!player_) player_ = view_.FieldObject(manager_, "CurrentPlayer");
  GameObject* player = player_.get();
  if (!player) return;
  if (!controller_ || !controller_->IsAlive())
    controller_ = player->GetComponentByTypeName(kController);
  if (!input_ || !input_->IsAlive()) input_ = view_.First(kInput);
  health_ = WorldView::FieldFloat(controller_, "PlayerHealth", health_);

  // The objective panel is read and closed first, as a person would.
  const std::string ok = view_.ButtonCalling(kManager, "ButtonMethods", "Ok");
  if (!ok.empty()) {
    Release();
    ClickEvery(ok, 1.0f);
    return;
  }

  if (!WorldView::FieldBool(controller_, "isalive", true)) {
    Release();
    return;
  }
  // While eating, the joystick is off and every other action is refused: wait for the meal.
  if (WorldView::FieldBool(input_, "Eating", false)) {
    if (!eating_) Trace("eating " + goalWhat_);
    eating_ = true;
    Release();
    return;
  }
  eating_ = false;

  ReadSlots();
  ReadAnimals();
  if (style_ == Style::StandStill) {
    StandAmong();
    return;
  }

  const Vector3 at = player->transform()->position();
  // Struck by an animal close by: fight it, whatever the tasks ask.
  if (const Animal* a = Nearest(true, false, true, kThreat)) {
    Fight(*a);
    return;
  }
  // Hungry, and no aggressive animal about: eat a carcass.
  if (health_ < eatBelow_ && !AggressiveNear(at, kSafeFromAggressors)) {
    if (const Animal* c = Nearest(false, false, false, std::numeric_limits<float>::max())) {
      if (!AggressiveNear(c->object->transform()->position(), kSafeFromAggressors)) {
        EatCarcass(c->object);
        return;
      }
    }
  }
  // A meal slot open: the nearest piece of meat.
  if (!slots_.empty() && slots_[0].prey.empty() && slots_[0].open()) {
    if (GameObject* meat = NearestMeat()) {
      EatMeat(meat);
      return;
    }
  }
  // The prey the slots ask for.
  if (const Animal* a = Nearest(true, true, false, std::numeric_limits<float>::max())) {
    Fight(*a);
    return;
  }
  // Carrying, way points and finishes, for the levels that ask for them.
  if (Carry() || Travel()) return;
  // A level without tasks also ends with its first kill.
  if (!AnyTask())
    if (const Animal* a = Nearest(true, false, false, std::numeric_limits<float>::max())) {
      Fight(*a);
      return;
    }
  // Everything given up on: try them again.
  if (!givenUp_.empty()) {
    givenUp_.clear();
    return;
  }
  SetGoal(nullptr, "nothing left to do");
  Release();
}

void LevelBot::ReadSlots() {
  slots_.clear();
  if (!manager_) return;
  const char* const suffix[] = {"", "2", "3"};
  for (const char* s : suffix) {
    Slot slot;
    slot.prey = WorldView::Field(manager_, std::string("PreyName") + s);
    slot.target = WorldView::FieldInt(manager_, std::string("TargetTask") + s, 0);
    slot.status = WorldView::FieldInt(manager_, std::string("TaskStatus") + s, 0);
    slots_.push_back(slot);
  }
}

void LevelBot::ReadAnimals() {
  animals_.clear();
  for (GameObject* go : host_.world().FindGameObjectsWithTag("Enemy")) {
    if (!go->activeInHierarchy()) continue;
    Component* e = go->GetComponentByTypeName(kEnemy);
    if (!e) continue;
    Animal a;
    a.object = go;
    a.kind = WorldView::Field(e, "EnemyName");
    a.alive = WorldView::FieldBool(e, "isalive", true);
    a.aggressive = WorldView::FieldInt(e, "animalBehavior", 0) == 1;
    animals_.push_back(a);
  }
}

bool LevelBot::Wanted(const Animal& a) const {
  for (const Slot& s : slots_)
    if (s.open() && !s.prey.empty() && s.prey == a.kind) return true;
  return false;
}

bool LevelBot::AnyTask() const {
  for (const Slot& s : slots_)
    if (s.target > 0) return true;
  return false;
}

GameObject* LevelBot::NearestTagged(const char* tag) const {
  GameObject* player = player_.get();
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (GameObject* go : host_.world().FindGameObjectsWithTag(tag)) {
    if (!go->activeInHierarchy()) continue;
    const float d = FlatDistance(player->transform()->position(), go->transform()->position());
    if (d < bestDistance) {
      best = go;
      bestDistance = d;
    }
  }
  return best;
}

bool LevelBot::Carry() {
  // At the drop point with the prey in the jaws: drop it.
  const std::string drop = ButtonOn(view_.FieldObject(controller_, "DropButton"));
  if (!drop.empty()) {
    SetGoal(nullptr, "dropping");
    Release();
    ClickEvery(drop, 1.0f);
    return true;
  }
  // At the prey to carry: pick it up (the prey in the world then gives way to the carried one).
  const std::string pick = ButtonOn(view_.FieldObject(controller_, "PickUpButton"));
  if (!pick.empty()) {
    SetGoal(nullptr, "picking up");
    Release();
    ClickEvery(pick, 1.0f);
    return true;
  }
  if (GameObject* prey = NearestTagged("PickUp")) {
    SetGoal(prey, "prey to carry");
    SteerTo(prey->transform()->position(), FlatDistance(player_->transform()->position(),
                                                        prey->transform()->position()) < kSlowDown
                                               ? 0.45f
                                               : 1.0f);
    return true;
  }
  return false;
}

bool LevelBot::Travel() {
  // The way point on the way shows one at a time; then the drop point or the finish.
  const char* const kPlaces[][2] = {{"DirectionPoint", "way point"},
                                    {"DropPoint", "drop point"},
                                    {"Finish", "finish"},
                                    {"FinishLine", "finish line"}};
  for (const auto& [tag, what] : kPlaces) {
    if (GameObject* place = NearestTagged(tag)) {
      SetGoal(place, what);
      sprintWanted_ = FlatDistance(player_->transform()->position(),
                                   place->transform()->position()) > kSprintFrom;
      SteerTo(place->transform()->position(), 1.0f);
      return true;
    }
  }
  return false;
}

bool LevelBot::GivenUp(const GameObject* go) const {
  for (const auto& [ref, until] : givenUp_)
    if (ref.get() == go && now() < until) return true;
  return false;
}

const LevelBot::Animal* LevelBot::Nearest(bool alive, bool wantedOnly, bool aggressiveOnly,
                                          float within) const {
  GameObject* player = player_.get();
  if (!player) return nullptr;
  const Vector3 at = player->transform()->position();
  const Animal* best = nullptr;
  float bestDistance = within;
  for (const Animal& a : animals_) {
    if (a.alive != alive || (aggressiveOnly && !a.aggressive)) continue;
    if (wantedOnly && !Wanted(a)) continue;
    if (GivenUp(a.object)) continue;
    const float d = FlatDistance(at, a.object->transform()->position());
    if (d < bestDistance) {
      best = &a;
      bestDistance = d;
    }
  }
  return best;
}

GameObject* LevelBot::NearestMeat() const {
  return NearestTagged("Meat");
}

bool LevelBot::AggressiveNear(Vector3 at, float within) const {
  for (const Animal& a : animals_)
    if (a.alive && a.aggressive && FlatDistance(at, a.object->transform()->position()) < within)
      return true;
  return false;
}

void LevelBot::Fight(const Animal& prey) {
  if (goalObject_.get() != prey.object) lastPreyAt_ = prey.object->transform()->position();
  SetGoal(prey.object, prey.kind.c_str());
  GameObject* player = player_.get();
  const Vector3 preyAt = prey.object->transform()->position();
  const bool running = FlatDistance(preyAt, lastPreyAt_) > kStanding;
  lastPreyAt_ = preyAt;
  // The attack reaches round the attack point, a little ahead of the morvak.
  GameObject* point = view_.FieldObject(controller_, "AttackPoint");
  const Vector3 from = (point ? point : player)->transform()->position();
  const float distance = FlatDistance(player->transform()->position(), preyAt);
  if (FlatDistance(from, preyAt) < kReach) {
    // In reach: strike, and keep up with prey on the run; prey that stands is faced at a
    // walk (or from where the morvak stands when on top of it).
    if (running)
      SteerTo(preyAt, 1.0f);
    else if (distance > 1.0f)
      SteerTo(preyAt, 0.2f);
    else
      Release();
    ClickEvery(view_.ButtonCalling(kInput, "Action", "Attack"), kClickEvery);
    return;
  }
  // A long way behind the prey: sprint (the game stops it when stamina runs out).
  sprintWanted_ = distance > kSprintFrom;
  // Near prey that stands, walk so as not to run past it; prey on the run is run after.
  SteerTo(preyAt, distance < kSlowDown && !running ? 0.45f : 1.0f);
}

void LevelBot::EatMeat(GameObject* meat) {
  SetGoal(meat, "meat");
  const std::string button = ButtonOn(view_.FieldObject(controller_, "EatMeatButton"));
  if (!button.empty()) {
    // Inside the piece's trigger: stand and eat.
    Release();
    ClickEvery(button, kClickEvery);
    return;
  }
  SteerTo(meat->transform()->position(), 1.0f);
}

void LevelBot::EatCarcass(GameObject* carcass) {
  SetGoal(carcass, "carcass");
  GameObject* player = player_.get();
  const Vector3 to = carcass->transform()->position();
  if (FlatDistance(player->transform()->position(), to) > kEatDistance) {
    SteerTo(to, FlatDistance(player->transform()->position(), to) < kSlowDown ? 0.45f : 1.0f);
    return;
  }
  Release();
  // The eat button shows at the next scan of the animals round the morvak (once a second).
  const std::string button = ButtonOn(view_.FieldObject(manager_, "EatButton"));
  if (!button.empty()) ClickEvery(button, 1.0f);
}

void LevelBot::StandAmong() {
  const Animal* a = Nearest(true, false, true, std::numeric_limits<float>::max());
  if (!a) {
    SetGoal(nullptr, "no aggressive animal");
    Release();
    return;
  }
  SetGoal(a->object, a->kind.c_str());
  const Vector3 to = a->object->transform()->position();
  if (FlatDistance(player_->transform()->position(), to) > kStandDistance &&
      now() - goalSince_ < 60)
    SteerTo(to, 1.0f);
  else
    Release();
}

void LevelBot::SteerTo(Vector3 to, float amount) {
  GameObject* player = player_.get();
  const Vector3 at = player->transform()->position();
  // Headway: every few seconds, has the morvak moved? If not, steer round to one side.
  if (!joystickHeld_) {
    checkPosition_ = at;
    checkTime_ = now();
  } else if (now() - checkTime_ >= kStuckCheck) {
    if (FlatDistance(at, checkPosition_) < kStuckHeadway * amount && now() >= sidestepUntil_) {
      sidestepUntil_ = now() + kSidestep;
      sidestepSide_ = -sidestepSide_;
      Trace("no headway: steering round");
    }
    checkPosition_ = at;
    checkTime_ = now();
  }
  Vector3 wanted = Flat(to - at).normalized();
  if (wanted == Vector3{}) {
    Release();
    return;
  }
  if (now() < sidestepUntil_) {
    const float a = kSidestepAngle * Mathf::Deg2Rad * static_cast<float>(sidestepSide_);
    wanted = {wanted.x * std::cos(a) + wanted.z * std::sin(a), 0,
              -wanted.x * std::sin(a) + wanted.z * std::cos(a)};
  }
  // The joystick is read against the camera's heading over the ground.
  Vector3 forward = Vector3::forward();
  if (GameObject* cam = host_.world().FindWithTag("MainCamera")) {
    const Vector3 f = Flat(cam->transform()->forward()).normalized();
    if (f != Vector3{}) forward = f;
  }
  const Vector3 right = Vector3::Cross(Vector3::up(), forward);
  const float x = Vector3::Dot(wanted, right) * amount, y = Vector3::Dot(wanted, forward) * amount;
  std::string why;
  if (host_.TouchControl("Joystick", x, y, why))
    joystickHeld_ = true;
  else
    Trace("joystick: " + why);
}

void LevelBot::Release() {
  if (!joystickHeld_) return;
  std::string why;
  host_.TouchControl("Joystick", 0, 0, why);
  joystickHeld_ = false;
}

void LevelBot::ClickEvery(const std::string& path, float every) {
  if (path.empty() || now() - lastClick_ < every) return;
  lastClick_ = now();
  std::string why;
  if (!host_.Click(path, why)) Trace("click " + path + ": " + why);
}

std::string LevelBot::ButtonOn(GameObject* go) const {
  if (!go || !go->activeInHierarchy()) return {};
  if (go->GetComponent<Button>()) return go->Path();
  if (Button* b = go->GetComponentInChildren<Button>()) return b->gameObject()->Path();
  return {};
}

void LevelBot::SetGoal(GameObject* go, const char* what) {
  if (goalObject_.get() != go || goalWhat_ != what) {
    goalObject_ = go;
    goalWhat_ = what;
    goalSince_ = now();
    Trace(std::string("goal: ") + what);
  } else if (go && now() - goalSince_ > kGiveUpAfter && style_ == Style::Hunt) {
    // Chased too long: another animal may be easier; this one is tried again later.
    givenUp_.emplace_back(go, now() + kGiveUpFor);
    Trace("giving up on " + goalWhat_ + " for a while");
    goalObject_ = nullptr;
  }
  if (trace_ && now() >= nextTrace_ && player_) {
    nextTrace_ = now() + 1;
    const Vector3 p = player_->transform()->position();
    char buf[200];
    std::snprintf(buf, sizeof buf, "at (%.1f, %.1f) health %.2f goal %s", p.x, p.z, health_,
                  goalWhat_.c_str());
    std::string line = buf;
    if (go) {
      const Vector3 q = go->transform()->position();
      std::snprintf(buf, sizeof buf, " at (%.1f, %.1f), %.1f away", q.x, q.z, FlatDistance(p, q));
      line += buf;
    }
    for (const Slot& s : slots_)
      if (s.target > 0)
        line += " [" + (s.prey.empty() ? std::string("meals") : s.prey) + " " +
                std::to_string(s.status) + "/" + std::to_string(s.target) + "]";
    Trace(line);
  }
}

void LevelBot::Trace(const std::string& line) const {
  if (trace_) std::fprintf(stderr, "  %7.2f  %s\n", static_cast<double>(now()), line.c_str());
}

}  // namespace morvak::bot
