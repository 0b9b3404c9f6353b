// The bot: plays one level of the level scene as a person would. Each frame it looks at the
// world (where the animals and the meat are, which way the camera looks, which HUD buttons
// show, what the task slots still ask for, the morvak's health) and answers only with the
// joystick, keys and clicks on HUD buttons.
//
// What it does, in order of need:
//   - reads the objective and closes its panel with the OK button;
//   - low on health, with no live aggressive animal near, walks to a carcass and eats it;
//   - while a meal slot is open, walks into the nearest meat piece and eats it;
//   - otherwise walks to the nearest live animal of a kind that a slot still asks for and
//     attacks it once it is in reach;
//   - in the levels of other tasks: walks to the prey to carry ("PickUp") and picks it up,
//     then to the way point that shows ("DirectionPoint"), the drop point and drops it, or
//     to the finish ("Finish") or a race's finish line ("FinishLine"); a level without any
//     task also ends with a kill;
//   - a live aggressive animal that has closed in on the morvak is fought first;
//   - when the morvak makes no headway it steers round to one side for a while, and an
//     animal it cannot catch in time is left alone for a while.
// The stand-still style walks up to the nearest aggressive animal and then does nothing (in a
// race, where there is none, it waits at the start while the rival runs).
//
// What it knows comes from a Sight: the whole world, or (the player's view) only what the
// screen and the minimap show, a reaction time late; what it knows of places and animals out
// of sight is where it saw them last, and with nothing to go for it looks round with the touch
// pad and roams. Its own play varies with its seed: its reaction time, its aim, which side it
// steers round an obstacle and how long it chases one animal.
//
// Decide() holds these needs in order, each a step that acts and returns or passes on; a new
// kind of task is one more step there, reading what it needs by tag or registered field as
// the others read animals, meat and places.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bot/Sight.h"
#include "bot/WorldView.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class ScenarioHost;
}  // namespace platform

namespace morvak::bot {

enum class Style {
  Hunt,        // play to win
  StandStill,  // go among aggressive animals and let them strike
};

struct LevelResult {
  enum class Outcome { Won, Lost, TimedOut, NotStarted };
  Outcome outcome = Outcome::NotStarted;
  float seconds = 0;   // game time from the level's start to its result scene (or the limit)
  std::string detail;  // why, for a level not won
};

struct BotOptions {
  Style style = Style::Hunt;
  View view = View::World;
  std::uint32_t seed = 1;  // varies the bot's own play
  bool trace = false;      // print each decision and, once a second, what the bot sees
  float eatBelow = 0.4f;   // health (0..1) under which the morvak goes to eat a carcass
};

class LevelBot {
 public:
  LevelBot(platform::ScenarioHost& host, const BotOptions& options);

  // Starts `level` (the stored number, 0 to 19) of `mode` ("Snow", "Jungle") through the
  // store keys and the level scene, and plays it for at most `limitSeconds` of game time.
  // One bot plays one level.
  LevelResult Play(const std::string& mode, int level, float limitSeconds);
  // Plays the level scene that is loaded (reached through the menus) until its result scene
  // or `limitSeconds` of game time.
  LevelResult PlayLoaded(float limitSeconds);
  // The kinds of the carcasses the morvak ate to the end, and how many of each.
  const std::map<std::string, int>& eaten() const { return eaten_; }

 private:
  using Slot = SeenSlot;
  using Animal = SeenAnimal;
  using Place = SeenPlace;

  void Think();
  void Decide();
  // Holds the sprint key while sprintWanted_ (the key of the HUD's sprint button).
  void ApplySprint();
  void ReadSlots();
  // What the bot acts on: the frame a reaction time old, with what it remembers of places out
  // of sight.
  void ReadFrame();
  // Looks round with the touch pad and roams, with nothing in sight to go for.
  void Explore();
  // An animal that an open slot asks for.
  bool Wanted(const Animal& a) const;
  // Some slot has a target: the level is one of kills and meals.
  bool AnyTask() const;
  // The nearest place with `tag` seen or remembered, or null.
  const Place* NearestTagged(const char* tag) const;
  // The carrying levels: to the prey tagged "PickUp", pick it up, drop it at the drop point.
  bool Carry();
  // To the way point showing, then the drop point, the finish or the finish line.
  bool Travel();
  bool GivenUp(const platform::GameObject* go) const;
  const Animal* Nearest(bool alive, bool wantedOnly, bool aggressiveOnly, float within) const;
  const Place* NearestMeat() const;
  bool AggressiveNear(platform::Vector3 at, float within) const;
  void Fight(const Animal& prey);
  void EatMeat(const Place& meat);
  void EatCarcass(const Animal& carcass);
  void StandAmong();
  // Holds the joystick so that the morvak runs over the ground towards `to`, `amount` of the
  // way (0..1), steering round to one side while it makes no headway.
  void SteerTo(platform::Vector3 to, float amount);
  void Release();
  // Lets go of the touch pad.
  void StopLooking();
  // Clicks the button at `path`, at most once every `every` seconds of game time.
  void ClickEvery(const std::string& path, float every);
  void SetGoal(platform::GameObject* go, const char* what);
  // A random number from `lo` to `hi`, from the bot's own seed.
  float Vary(float lo, float hi);
  void Trace(const std::string& line) const;

  float now() const { return static_cast<float>(frames_) / 60.0f; }

  platform::ScenarioHost& host_;
  WorldView view_;
  Style style_;
  View how_;
  bool trace_;
  float eatBelow_;
  std::mt19937 random_;
  Sight sight_;
  const Frame* frame_ = nullptr;  // the frame acted on
  // Places seen before and out of sight now, by tag; forgotten when the morvak gets there.
  std::map<std::string, std::vector<Place>> remembered_;
  std::vector<Animal> rememberedAnimals_;
  std::map<std::string, int> eaten_;
  platform::Ref<platform::GameObject> eatingCarcass_;
  std::string eatingKind_;

  int frames_ = 0;
  platform::Ref<platform::GameObject> player_;
  platform::Component* manager_ = nullptr;     // the level manager (MorvakGameManager)
  platform::Component* controller_ = nullptr;  // the player's MorvakController
  platform::Component* input_ = nullptr;       // the action input (PersonelnputScript)
  std::vector<Slot> slots_;
  std::vector<Animal> animals_;
  float health_ = 1;  // the morvak's health as the bot reads it, 0..1
  bool joystickHeld_ = false;
  bool looking_ = false;  // the touch pad held
  float exploreSince_ = -1;
  float aimOffset_ = 0, nextAim_ = 0;  // degrees off the line to the goal, and until when
  float slowDown_ = 3.5f;   // world units: nearer standing prey than this the morvak walks
  float giveUpAfter_ = 40;  // seconds on one animal before trying another
  bool eating_ = false;
  bool sprintWanted_ = false;
  std::string sprintKey_;  // the key held down for sprinting, "" while none is
  float lastClick_ = -10;
  // Getting stuck: where the morvak was when the current check began.
  platform::Vector3 checkPosition_;
  float checkTime_ = 0;
  float sidestepUntil_ = -1;
  int sidestepSide_ = 1;
  // The current goal, since when it is chased, and animals given up on until a time.
  platform::Ref<platform::GameObject> goalObject_;
  std::string goalWhat_;
  platform::Vector3 lastPreyAt_;  // where the prey was in the last frame
  float goalSince_ = 0;
  std::vector<std::pair<platform::Ref<platform::GameObject>, float>> givenUp_;
  float nextTrace_ = 0;
};

}  // namespace morvak::bot
