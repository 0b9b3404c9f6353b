// The bot's decisions, frame by frame.
#include "bot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/TouchControl.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/ui/Button.h"

namespace morvak::bot {

using namespace platform;

namespace {

// Distances in world units, times in seconds of game time.
constexpr float kReach = 2.4f;             // attack point to prey: the attack's sphere is 3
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
constexpr float kGiveUpFor = 25;           // seconds the animal is then left alone
constexpr float kClickEvery = 0.25f;       // seconds between two clicks
constexpr float kReaction = 0.25f;         // seconds: the player's view acts this late
constexpr float kForgetWithin = 2.5f;      // a remembered place this near and not seen is gone
constexpr float kLookFor = 2.5f;           // seconds of looking round before roaming
constexpr float kRoamFor = 4.0f;           // seconds of roaming before looking round again
constexpr float kLookSpeed = 2.0f;         // touch-pad units a frame while looking round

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
      how_(options.view),
      trace_(options.trace),
      eatBelow_(options.eatBelow),
      random_(options.seed),
      // The bot's own ways, from its seed: how late it reacts, how near it slows down for
      // standing prey, how long it chases one animal and which way it first steers round.
      sight_(view_, options.view, kReaction + Vary(0, 0.1f)) {
  slowDown_ = Vary(3.0f, 4.0f);
  giveUpAfter_ = Vary(30, 45);
  sidestepSide_ = Vary(0, 1) < 0.5f ? 1 : -1;
}

float LevelBot::Vary(float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(random_);
}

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
  return PlayLoaded(limitSeconds);
}

LevelResult LevelBot::PlayLoaded(float limitSeconds) {
  LevelResult result;
  World& world = host_.world();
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
  StopLooking();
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
  sight_.Look(now(), player, manager_, controller_, input_);
  ReadFrame();
  const Frame& f = *frame_;
  health_ = f.health;

  // The objective panel is read and closed first, as a person would.
  if (!f.ok.empty()) {
    Release();
    ClickEvery(f.ok, 1.0f);
    return;
  }

  if (!f.alive) {
    Release();
    return;
  }
  // While eating, the joystick is off and every other action is refused: wait for the meal.
  if (f.eating) {
    if (!eating_) Trace("eating " + goalWhat_);
    eating_ = true;
    Release();
    StopLooking();
    return;
  }
  // A meal over: a carcass eaten to the end is no longer there to eat (its remains are no
  // animal any more); one left when the meal broke off still lies there.
  if (eating_ && !eatingKind_.empty()) {
    bool stillThere = false;
    for (const Animal& a : f.animals)
      if (a.object && a.object.get() == eatingCarcass_.get() && !a.alive) stillThere = true;
    if (!stillThere) {
      ++eaten_[eatingKind_];
      Trace("ate a " + eatingKind_ + " to the end");
    }
    eatingKind_.clear();
    eatingCarcass_ = nullptr;
  }
  eating_ = false;

  ReadSlots();
  if (style_ == Style::StandStill) {
    StandAmong();
    return;
  }

  const Vector3 at = f.playerAt;
  // Struck by an animal close by: fight it, whatever the tasks ask.
  if (const Animal* a = Nearest(true, false, true, kThreat)) {
    Fight(*a);
    return;
  }
  // Hungry, and no aggressive animal about: eat a carcass.
  if (health_ < eatBelow_ && !AggressiveNear(at, kSafeFromAggressors)) {
    if (const Animal* c = Nearest(false, false, false, std::numeric_limits<float>::max())) {
      if (!AggressiveNear(c->at, kSafeFromAggressors)) {
        EatCarcass(*c);
        return;
      }
    }
  }
  // A meal slot open: the nearest piece of meat.
  if (!slots_.empty() && slots_[0].prey.empty() && slots_[0].open()) {
    if (const Place* meat = NearestMeat()) {
      EatMeat(*meat);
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
  if (how_ == View::Player) {
    Explore();
    return;
  }
  SetGoal(nullptr, "nothing left to do");
  Release();
}

void LevelBot::ReadFrame() {
  frame_ = &sight_.Acting();
  const Frame& f = *frame_;
  animals_.clear();
  for (const Animal& a : f.animals)
    if (a.object) animals_.push_back(a);
  if (how_ == View::World) return;
  // Remembered: what was seen and is out of sight now, until the morvak gets there and finds
  // it gone.
  auto seenNow = [&](const GameObject* go) {
    for (const Animal& a : f.animals)
      if (a.object.get() == go) return true;
    return false;
  };
  std::vector<Animal> kept;
  for (const Animal& a : rememberedAnimals_)
    if (a.object && !seenNow(a.object.get()) && FlatDistance(a.at, f.playerAt) > kForgetWithin)
      kept.push_back(a);
  for (const Animal& a : f.animals)
    kept.push_back(a);
  rememberedAnimals_ = kept;
  animals_.clear();
  for (const Animal& a : rememberedAnimals_)
    animals_.push_back(a);
  for (auto& [tag, places] : remembered_) {
    const auto seen = f.places.find(tag);
    std::vector<Place> still;
    for (const Place& p : places) {
      if (!p.object) continue;
      bool inSight = false;
      if (seen != f.places.end())
        for (const Place& q : seen->second)
          if (q.object.get() == p.object.get()) inSight = true;
      if (!inSight && FlatDistance(p.at, f.playerAt) > kForgetWithin) still.push_back(p);
    }
    places = still;
  }
  for (const auto& [tag, places] : f.places)
    for (const Place& p : places)
      remembered_[tag].push_back(p);
}

void LevelBot::Explore() {
  SetGoal(nullptr, "looking round");
  if (exploreSince_ < 0 || now() - exploreSince_ > kLookFor + kRoamFor) exploreSince_ = now();
  std::string why;
  if (now() - exploreSince_ < kLookFor) {
    Release();
    if (!looking_ && host_.TouchControl("Touchpad", kLookSpeed, 0, why)) looking_ = true;
    return;
  }
  StopLooking();
  // Roam the way the camera looks, a little to one side.
  const Frame& f = *frame_;
  const Vector3 ahead = f.playerAt + f.cameraForward * 10.0f +
                        Vector3::Cross(Vector3::up(), f.cameraForward) * (3.0f * sidestepSide_);
  sprintWanted_ = false;
  SteerTo(ahead, 1.0f);
}

void LevelBot::StopLooking() {
  if (!looking_) return;
  std::string why;
  host_.TouchControl("Touchpad", 0, 0, why);
  looking_ = false;
}

void LevelBot::ReadSlots() {
  slots_ = frame_ ? frame_->slots : std::vector<Slot>{};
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

const LevelBot::Place* LevelBot::NearestTagged(const char* tag) const {
  const Frame& f = *frame_;
  const auto& source = how_ == View::Player ? remembered_ : f.places;
  const auto it = source.find(tag);
  if (it == source.end()) return nullptr;
  const Place* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Place& p : it->second) {
    if (!p.object || !p.object->activeInHierarchy()) continue;
    const float d = FlatDistance(f.playerAt, p.at);
    if (d < bestDistance) {
      best = &p;
      bestDistance = d;
    }
  }
  return best;
}

bool LevelBot::Carry() {
  // At the drop point with the prey in the jaws: drop it.
  const std::string& drop = frame_->drop;
  if (!drop.empty()) {
    SetGoal(nullptr, "dropping");
    Release();
    ClickEvery(drop, 1.0f);
    return true;
  }
  // At the prey to carry: pick it up (the prey in the world then gives way to the carried one).
  const std::string& pick = frame_->pickUp;
  if (!pick.empty()) {
    SetGoal(nullptr, "picking up");
    Release();
    ClickEvery(pick, 1.0f);
    return true;
  }
  if (const Place* prey = NearestTagged("PickUp")) {
    SetGoal(prey->object.get(), "prey to carry");
    SteerTo(prey->at, FlatDistance(frame_->playerAt, prey->at) < slowDown_ ? 0.45f : 1.0f);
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
    if (const Place* place = NearestTagged(tag)) {
      SetGoal(place->object.get(), what);
      sprintWanted_ = FlatDistance(frame_->playerAt, place->at) > kSprintFrom;
      SteerTo(place->at, 1.0f);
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
  const Vector3 at = frame_->playerAt;
  const Animal* best = nullptr;
  float bestDistance = within;
  for (const Animal& a : animals_) {
    if (!a.object || a.alive != alive || (aggressiveOnly && !a.aggressive)) continue;
    if (wantedOnly && !Wanted(a)) continue;
    if (GivenUp(a.object.get())) continue;
    const float d = FlatDistance(at, a.at);
    if (d < bestDistance) {
      best = &a;
      bestDistance = d;
    }
  }
  return best;
}

const LevelBot::Place* LevelBot::NearestMeat() const {
  return NearestTagged("Meat");
}

bool LevelBot::AggressiveNear(Vector3 at, float within) const {
  for (const Animal& a : animals_)
    if (a.alive && a.aggressive && FlatDistance(at, a.at) < within) return true;
  return false;
}

void LevelBot::Fight(const Animal& prey) {
  GameObject* preyObject = prey.object.get();
  if (goalObject_.get() != preyObject) lastPreyAt_ = prey.at;
  SetGoal(preyObject, prey.kind.c_str());
  const Frame& f = *frame_;
  const Vector3 preyAt = prey.at;
  const bool running = FlatDistance(preyAt, lastPreyAt_) > kStanding;
  lastPreyAt_ = preyAt;
  // The attack reaches round the attack point, a little ahead of the morvak.
  const float distance = FlatDistance(f.playerAt, preyAt);
  if (FlatDistance(f.attackFrom, preyAt) < kReach) {
    // In reach: strike, and keep up with prey on the run; prey that stands is faced at a
    // walk (or from where the morvak stands when on top of it).
    if (running)
      SteerTo(preyAt, 1.0f);
    else if (distance > 1.0f)
      SteerTo(preyAt, 0.2f);
    else
      Release();
    ClickEvery(f.attack, kClickEvery);
    return;
  }
  // A long way behind the prey: sprint (the game stops it when stamina runs out).
  sprintWanted_ = distance > kSprintFrom;
  // Near prey that stands, walk so as not to run past it; prey on the run is run after.
  SteerTo(preyAt, distance < slowDown_ && !running ? 0.45f : 1.0f);
}

void LevelBot::EatMeat(const Place& meat) {
  SetGoal(meat.object.get(), "meat");
  const std::string& button = frame_->eatMeat;
  if (!button.empty()) {
    // Inside the piece's trigger: stand and eat.
    Release();
    ClickEvery(button, kClickEvery);
    return;
  }
  SteerTo(meat.at, 1.0f);
}

void LevelBot::EatCarcass(const Animal& carcass) {
  SetGoal(carcass.object.get(), "carcass");
  const Vector3 at = frame_->playerAt;
  const Vector3 to = carcass.at;
  if (FlatDistance(at, to) > kEatDistance) {
    SteerTo(to, FlatDistance(at, to) < slowDown_ ? 0.45f : 1.0f);
    return;
  }
  Release();
  // The eat button shows at the next scan of the animals round the morvak (once a second).
  const std::string& button = frame_->eat;
  if (!button.empty()) {
    eatingCarcass_ = carcass.object;
    eatingKind_ = carcass.kind;
    ClickEvery(button, 1.0f);
  }
}

void LevelBot::StandAmong() {
  const Animal* a = Nearest(true, false, true, std::numeric_limits<float>::max());
  if (!a) {
    SetGoal(nullptr, "no aggressive animal");
    Release();
    return;
  }
  SetGoal(a->object.get(), a->kind.c_str());
  const Vector3 to = a->at;
  if (FlatDistance(frame_->playerAt, to) > kStandDistance && now() - goalSince_ < 60)
    SteerTo(to, 1.0f);
  else
    Release();
}

void LevelBot::SteerTo(Vector3 to, float amount) {
  StopLooking();
  const Vector3 at = frame_->playerAt;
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
  // A hand is not exact: the aim wanders a few degrees, anew every half second or so.
  if (now() >= nextAim_) {
    aimOffset_ = Vary(-6, 6);
    nextAim_ = now() + Vary(0.3f, 0.8f);
  }
  {
    const float a = aimOffset_ * Mathf::Deg2Rad;
    wanted = {wanted.x * std::cos(a) + wanted.z * std::sin(a), 0,
              -wanted.x * std::sin(a) + wanted.z * std::cos(a)};
  }
  if (now() < sidestepUntil_) {
    const float a = kSidestepAngle * Mathf::Deg2Rad * static_cast<float>(sidestepSide_);
    wanted = {wanted.x * std::cos(a) + wanted.z * std::sin(a), 0,
              -wanted.x * std::sin(a) + wanted.z * std::cos(a)};
  }
  // The joystick is read against the camera's heading over the ground.
  const Vector3 forward = frame_->cameraForward;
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

void LevelBot::SetGoal(GameObject* go, const char* what) {
  if (goalObject_.get() != go || goalWhat_ != what) {
    goalObject_ = go;
    goalWhat_ = what;
    goalSince_ = now();
    Trace(std::string("goal: ") + what);
  } else if (go && now() - goalSince_ > giveUpAfter_ && style_ == Style::Hunt) {
    // Chased too long: another animal may be easier; this one is tried again later.
    givenUp_.emplace_back(go, now() + kGiveUpFor);
    Trace("giving up on " + goalWhat_ + " for a while");
    goalObject_ = nullptr;
  }
  if (trace_ && now() >= nextTrace_ && frame_) {
    nextTrace_ = now() + 1;
    const Vector3 p = frame_->playerAt;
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
