// What the bot sees in one frame, and the bot's memory of frames gone by.
//
// Two ways of looking:
//   - World: every active animal and tagged place, and the fields the game keeps (the
//     animal's aggression flag, the morvak's exact health, its attack point); the old judge
//     of what a level allows.
//   - Player: only what the screen and the minimap show. An animal or a place is seen when it
//     lies inside the main camera's view (in front of it, within its field of view and its
//     far plane) with nothing solid between (what stands between the camera and the morvak
//     does not count: the game fades it out), or its icon shows on the minimap; an icon held at the
//     minimap's edge gives its direction only, so the place is taken to lie at the edge of the
//     map's reach. Health is the health bar's fill, the attack point the front of the cat (its
//     head), and an animal counts as aggressive once it has been seen coming at the morvak. Every
//     frame is kept for a while, and the bot decides on the one a reaction time old.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Component;
class GameObject;
class World;
}  // namespace platform

namespace morvak::bot {

class WorldView;

enum class View { World, Player };

struct SeenAnimal {
  platform::Ref<platform::GameObject> object;
  std::string kind;
  platform::Vector3 at;
  bool alive = true;
  bool aggressive = false;
};

struct SeenPlace {
  platform::Ref<platform::GameObject> object;
  platform::Vector3 at;
};

// One task slot as the HUD's task panel shows it (or as the level manager keeps it).
struct SeenSlot {
  std::string prey;  // "" counts meals
  int target = 0, status = 0;
  bool open() const { return status < target; }
};

// One frame as the bot saw it.
struct Frame {
  float time = 0;  // seconds of game time since the level began
  bool havePlayer = false;
  platform::Vector3 playerAt, playerForward, attackFrom;
  platform::Vector3 cameraForward{0, 0, 1};  // over the ground
  float health = 1;                          // 0..1
  bool alive = true, eating = false;
  std::vector<SeenAnimal> animals;
  std::map<std::string, std::vector<SeenPlace>> places;  // by tag
  std::vector<SeenSlot> slots;                           // the three task slots
  // The paths of the HUD buttons that show ("" when it does not).
  std::string ok, drop, pickUp, eatMeat, eat, attack;
};

class Sight {
 public:
  Sight(WorldView& view, View how, float reactionSeconds)
      : view_(view), how_(how), reaction_(reactionSeconds) {}

  // Looks at the world now (the player, `manager` the level manager, `controller` and
  // `input` the morvak's behaviours) and keeps the frame.
  void Look(float time, platform::GameObject* player, platform::Component* manager,
            platform::Component* controller, platform::Component* input);
  // The frame the bot acts on: the newest one at least a reaction time old (the oldest kept
  // while the level is younger than that).
  const Frame& Acting() const;
  const Frame& Newest() const { return frames_.back(); }
  bool Empty() const { return frames_.empty(); }

 private:
  // In the camera's view and not hidden behind something solid; `go` is the object looked
  // for (its own colliders do not hide it).
  bool InView(platform::Vector3 at, const platform::GameObject* go) const;
  // Seen, and where: in view, on the minimap, or at the minimap's edge (then in its direction).
  bool Seen(platform::GameObject* go, platform::Vector3& at) const;
  void SeeSlots(Frame& f, const platform::Component* manager) const;
  void SeeAnimals(Frame& f);
  void SeePlaces(Frame& f);

  WorldView& view_;
  const platform::GameObject* player_ = nullptr;  // while looking
  View how_;
  float reaction_;
  std::deque<Frame> frames_;
  // Player view: the icons the minimap shows this frame, where they show.
  std::map<const platform::GameObject*, platform::Vector3> onMap_;
  // Player view: animals seen coming at the morvak, until when they count as aggressive.
  std::map<const platform::GameObject*, float> charged_;
  std::map<const platform::GameObject*, platform::Vector3> lastAt_;
  float lastTime_ = 0;
};

}  // namespace morvak::bot
