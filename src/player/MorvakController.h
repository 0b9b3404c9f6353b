// The player's animal: its health and stamina on the HUD's two bars, the hurts that attacking
// animals deal and the death that ends the level as lost; the once-a-second scan for animals
// nearby (the prey-health panel, the carcass eat button, carcass bites); the level's meat
// pieces, eaten by standing at one in the eating pose until its eat bar is full; and the
// world triggers it walks into: caves offer sleep, meat offers eating, direction points and
// drop points lead it along a level's route (their markers come and go on the minimap),
// a carcass tagged "PickUp" offers carrying, and finish volumes end a level.
//
// Carrying: the pick-up button starts the pick animation; half a second later the carcass
// in the world is hidden and the carried model on the animal shown (the rabbit on Snow 13
// and Jungle 15, the deer elsewhere). Inside a drop point the drop button lets go of it:
// the model falls to the ground under PickUpContainer and the level is won.
//
// Finishes: a "FinishLine" decides a race through the store's "Winner" (the rival writes
// "Racer" when it gets there first); a "Finish" simply wins. Either is re-tagged "Change"
// when reached, so it fires once, for the player or the rival, whoever comes first.
//
// The level scene holds one such animal for every selectable animal; the level manager
// activates the chosen one and makes it `CurrentPlayer`, so only that instance runs.
//
// Movement itself belongs to the locomotion controller on the same object: this class only
// sets its sprint input and calls its death.
//
// Amounts per frame, as the game has always had them: stamina drains and regains 0.001 a
// frame, a meat bar fills 0.02 a frame. Health is 1 when full and not clamped; the bars show
// it clamped to 0..1.
#pragma once

#include <string>
#include <vector>

#include "level/PlayerAnimal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class Collider;
class Image;
class TouchControl;
}  // namespace platform

namespace morvak {

class MorvakGameManager;
class PersonelnputScript;

class MorvakController : public PlayerAnimal {
 public:
  template <class T>
  using Ref = platform::Ref<T>;
  using ObjectRef = Ref<platform::GameObject>;

  // Every piece of meat of the level, in the order of their chains (0->1, 2->3->4->5, 6->7);
  // each carries a minimap icon.
  std::vector<ObjectRef> MeatObj;
  ObjectRef EatMeatButton;    // shown while the animal stands at a meat piece
  ObjectRef PickUpDeadObj;    // code: the carcass taken away by a pick-up
  ObjectRef PickUpButton;     // the carrying controls
  ObjectRef PickUpDearObj;    // carried-deer model on the animal, hidden until a pick-up
  ObjectRef PickUpRabbitObj;  // carried-rabbit model on the animal, hidden until a pick-up
  ObjectRef PickUpContainer;  // where a dropped carcass is placed in the world
  ObjectRef DropButton;
  Ref<platform::Image> EatBarImg;          // meat progress; exactly full completes the piece
  bool alloweat = false;                   // code: the animal stands in a meat piece's trigger
  ObjectRef EatMeatTopContainer;           // holds the second meat bar
  Ref<platform::Image> EatMeatBar;         // filled in step with EatBarImg
  ObjectRef JoyStickCotrol;                // carries the on-screen joystick
  float PlayerHealth = 1;                  // 1 = full, at or below 0 = dead
  float PlayerStamina = 1;                 // 1 = full; may stand one step (0.001) beyond 0..1
  bool isalive = true;                     // code: false from the death on
  bool CamUp = false;                      // code: set on a won step, the follow camera rises
  Ref<MorvakGameManager> GM;               // code: the level manager, found at start
  Ref<PersonelnputScript> CIM;             // code: the action-button input, found at start
  ObjectRef AttackPoint;                   // child carrying AttackRadius; attackers steer to it
  Ref<platform::TouchControl> j;           // its being-moved state gates the stamina drain
  std::vector<ObjectRef> collidedObjects;  // code: scratch list of the scan
  int currentEnemyIndex = 0;               // code: kept from one scan to the next

  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider* other) override;
  void OnTriggerExit(platform::Collider* other) override;

  // One blow of an attacking animal: 0.05 off health, the hurt panel's clip; death at or
  // below 0. It does not look at isalive: a blow after death runs the death again.
  void OnPlayerHurt() override;
  // One frame of sprinting: drains while the joystick is moved; turns the sprint off once
  // stamina is below 0.
  void StaminaController();
  // The level end 2 s after a won step (the raised "Level" makes it a win).
  void DelayLoad();
  // One bite of a carcass: `val` more health while health is below 1.
  void Eating(float val) override;

  // Puts the animal's body back as the scene made it (kinematic here: the locomotion moves
  // it), after something held it still for eating.
  void ReleaseBody() override;
  // The rest of what the level and its animals ask of the player's animal: the attack
  // point, the eating pose ended (through the action input found at start), CamUp set.
  platform::GameObject* AttackTarget() const override { return AttackPoint.get(); }
  void StopEating() override;
  void Won() override { CamUp = true; }

  // Carrying, called by the pick-up and drop buttons and by name 0.5 s later. The buttons
  // call every selectable animal: one that is not in play ignores them.
  void PickUpFunction();
  void PickDelay();
  void DropDelay();
  void DropFunction();
  void PickUpFunctionEnd();

  // Called by name (registered) from the repeating scan and the frame; not for other code.
  void StaminaIncreament();
  void OnDeath();
  // The once-a-second scan of animals within 10 units.
  void FindEnemies();
  void CheckNearestEnemy();

 private:
  void MeatProgress();
  // A missing scene reference that a step needs: one error naming the field. The per-frame
  // work reports each fault once (it would repeat every frame).
  void Fault(const std::string& what) const;
  void FaultOnce(const std::string& what);
  void CompleteMeat();
  // The action input through the level manager's object, or null (the fault logged).
  PersonelnputScript* ActionInput() const;

  // Carrying and guidance.
  // The level plays one of two layouts given by their level numbers in each environment.
  static bool AtLevel(int snowLevel, int jungleLevel);
  // The model carried on this level: the rabbit on its layout, the deer elsewhere; null
  // outside the two environments (nothing is carried there) or when the field is unset
  // (reported once).
  platform::GameObject* CarriedModel();
  // A level manager's marker by its field name, or null (reported once).
  platform::GameObject* Marker(const ObjectRef& ref, const char* field);
  void ShowMarker(const ObjectRef& ref, const char* field);
  void DestroyMarkerIcon(const ObjectRef& ref, const char* field);
  void AdvanceWayPoints(platform::GameObject* reached);
  void ReachFinishLine(platform::Collider* line);
  void ReachFinish(platform::Collider* finish);
  void SetPickDrop(bool on);

  bool bodyKinematic_ = true;          // the body's kinematic flag when the scene started
  std::vector<std::string> reported_;  // per-frame faults already reported
};

}  // namespace morvak
