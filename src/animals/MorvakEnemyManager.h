// An animal of the world that the player hunts or that fights back: the level's prey and the
// animals the free-roam spawner creates. It stands idle until the player comes within 8
// units, then a defender flees from way point to way point and an aggressive animal runs at
// the player's attack point and strikes every 2 s while the prey-health panel shows. The
// player's blows take 0.2 + 0.1 x strength off its health; at 0 it dies, books the kill
// against the level's task slots (maybe winning the level) and stays as a carcass that the
// player eats bite by bite. A carcass eaten up raises the lifetime counter of its kind; one
// left alone vanishes 45 s after the death.
//
// What the animal's object carries (its template under assets/resources/<Kind>.json): the tag
// "Enemy" while it can be hit or eaten, a NavMeshAgent, one collider (a second one would make
// the player's scans see it twice), a kinematic Rigidbody, a MinimapIcon, and an Animator
// with the int parameter "animState" and the states "Attack" and "Run".
//
// Times are seconds of game time; distances world units.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class Collider;
class NavMeshAgent;
class Sprite;
class Transform;
}  // namespace platform

namespace morvak {

class MorvakGameManager;
class PlayerAnimal;

// What an animal does once alerted (stored as an int in content).
enum class AnimalType : int {
  defender = 0,    // runs to a way point and waits there for the next alert
  aggressive = 1,  // follows the player's attack point and strikes
};

class MorvakEnemyManager : public platform::Behaviour {
 public:
  template <class T>
  using Ref = platform::Ref<T>;

  // The player nearer than this (strictly) alerts the animal.
  static constexpr float kAlertDistance = 8.0f;

  // "setting": given per animal in its template or the scene, never written by code.
  AnimalType animalBehavior = AnimalType::defender;  // setting
  Ref<MorvakGameManager> GM;                         // code: the level manager, at set-up
  Ref<platform::NavMeshAgent> agent;                 // code: the agent on this object
  Ref<platform::Animator> AnimController;            // code: the animator on this object
  bool isalive = true;                               // code: false once dead
  float FullHealth = 0;                // setting: must be above 0 (the load refuses less)
  float minimumDistanceForAttack = 0;  // setting: path length under which it strikes
  float bodyMass = 0;                  // setting: meat on the carcass, 0.07 a bite
  float speed = 0;                     // setting: the agent's top speed, units per second
  float angularSpeed = 0;              // setting: the agent's turning speed, degrees per second
  float health = 0;                    // code: from FullHealth at set-up, lowered by blows
  float stoppingDistance = 0;          // setting: the agent stops this short; also re-aim threshold
  std::string EnemyName;               // setting: the kind ("Deer" ...): tasks, cries, counters
  platform::Sprite* EnemyIcon = nullptr;   // setting: shown in the prey-health panel
  Ref<PlayerAnimal> pc;                    // setting: the player's animal (found when left empty)
  Ref<platform::GameObject> EatyButton;    // setting; "EatContainer" in free roam
  bool AlertTriggered = false;             // code: from an alert until a way point is reached
  Ref<platform::Transform> Target;         // code: where it walks (itself = stand still)
  Ref<platform::Transform> lastTarget;     // code: the way point chosen before currentTarget
  Ref<platform::Transform> currentTarget;  // code: the latest way point chosen
  int secondLowestIndex = 0;               // code: second-nearest way point of the last search
  int lowestIndex = 100;                   // code: nearest way point found (kept between)
  bool isAttacking = false;                // code: the strike cool-down runs
  float attackTimer = 2.0f;                // the cool-down, seconds
  float attackCounter = 0;                 // code: seconds left of the cool-down

  // Engine hooks. OnEnable and Start are the two set-ups; Update re-aims at the target and
  // runs the cool-down; a "Point" trigger entered ends a flight or chase.
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider* other) override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- alert, flight, chase ----
  // Every second: alerts the animal when the player has come near.
  void AlertCheck();
  // Straight-line distance to the level's current player animal.
  float CheckPlayerDistance() const;
  // A defender picks the second-nearest way point (never the one before the last).
  void SearchNextPoint();
  // An aggressive animal starts its chase of the player's attack point.
  void FollowPlayer();
  // Every second of a chase: strikes when near enough while the prey-health panel shows.
  void CheckForAttack();
  void Attack();
  void ResetAnimAfterAttack();
  void ControlAttackBehaviour();
  void AfterTrigger();

  // ---- damage and death ----
  // One blow of the player.
  void OnHurt();
  // health / FullHealth, not clamped.
  float NormalizedHealth() const;
  void VoiceDeerIbex();
  void VoiceElephant();
  void VoiceRhino();
  void VoiceRabbit();
  void OnDeath();
  // The level end, 2 s after a kill that completed the level.
  void DelayLoad();
  // Takes the animal's minimap icon away (10 s after a kill that left the level unfinished).
  void DisappearIcon();

  // ---- carcass ----
  // One bite of the player (once a second while it eats within reach).
  void EatenByPlayer();
  // The carcass eaten up: it falls away, is destroyed 3 s later and counts for its kind.
  void removeBody();
  // Deactivates the object (kept for content; the game does not call it).
  void RemoveBody();
  // 45 s after the death: an uneaten carcass vanishes without counting.
  void DelayInEatDisappear();

 private:
  void SetUp();
  void SetAnimState(int value);
  // The level manager's current player animal, or null.
  PlayerAnimal* Player() const;
  // Way point `index` of the level manager's container, or null when there is no such child.
  platform::Transform* WayPoint(int index) const;
  void HidePanel() const;
  // Shows the instruction panel and its hint `child`.
  void ShowHint(int child) const;
  // Ends the player's eating pose.
  void StopEating() const;
  void ReleasePlayer() const;
  void Fault(const std::string& what) const;

  bool faultReported_ = false;  // the once-a-second check reports a missing manager once
};

}  // namespace morvak
