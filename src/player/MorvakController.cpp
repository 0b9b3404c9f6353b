// The player's animal: vitals, death, the prey scan, meat eating, its triggers and carrying.
#include "player/MorvakController.h"

#include <algorithm>
#include <cstdio>

#include "animals/MorvakEnemyManager.h"
#include "audio/Click.h"
#include "companions/ContestScript.h"
#include "core/Names.h"
#include "core/PrefKeys.h"
#include "level/MorvakGameManager.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControl.h"
#include "platform/locomotion/AnimalLocomotion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/MinimapIcon.h"
#include "player/PersonelnputScript.h"

namespace morvak {

using platform::Debug;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Vector3;

namespace {

constexpr float kScanRadius = 10;       // world units around the animal
constexpr float kScanFirst = 1;         // seconds after the scene starts
constexpr float kScanRate = 1;          // seconds between scans
// Starting value of the nearest search in CheckNearestEnemy. It is smaller than kScanRadius, so an
// animal 7 units away is listed by the scan but cannot win the search.
constexpr float kNearestLimit = 5;      // world units: farther entries are never chosen
constexpr float kEatReach = 2;          // world units from a carcass for its eat button
// Counted in frames, not seconds: a stamina of 1 lasts about 1000 frames of sprinting and needs as
// many to come back, so a higher frame rate shortens both.
constexpr float kStaminaStep = 0.001f;  // per frame, drain and regain alike
// A health of 1 lasts about 20 blows.
constexpr float kHurt = 0.05f;          // health per blow
// An empty bar takes about 50 frames of eating to fill.
constexpr float kMeatStep = 0.02f;      // eat-bar fill per frame of eating
constexpr int kLastLevel = 20;          // "Level" after the last level is won
// Ends a meat chain. The table below holds three chains: 0 to 1, 2 to 3 to 4 to 5, and 6 to 7.
constexpr int kNoSuccessor = -1;
constexpr float kPickDropTime = 0.5f;  // seconds of the pick and drop animations

// The levels of the guidance table, each as its Snow and its Jungle level number.
struct LevelPair {
  int snow, jungle;
};
constexpr LevelPair kFirstCarry{2, 10};    // carry past Level3WayPoint to Level3DropPoint
constexpr LevelPair kEscort{7, 3};         // the Level8WayPoints chain to Level8FinishPoint
constexpr LevelPair kFamilyCarry{8, 13};   // carry to Level9DropPoint
constexpr LevelPair kRabbitCarry{13, 15};  // carry the rabbit to Level13DropPoint

// The meat chains: the piece each piece reveals when eaten.
constexpr int kMeatSuccessor[8] = {1, kNoSuccessor, 3, 4, 5, kNoSuccessor, 7, kNoSuccessor};

// The animal behaviour of a listed object (on it, or on a parent when the collider sits on
// a child of the animal).
MorvakEnemyManager* AnimalOf(GameObject* go) {
  if (!go) return nullptr;
  if (auto* m = go->GetComponent<MorvakEnemyManager>()) return m;
  return go->GetComponentInParent<MorvakEnemyManager>();
}

// Accepts null, so callers can pass an optional reference that the scene leaves unset without
// testing it first.
void Show(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Takes an object's marker off the minimap (it has none left after the first time).
void DestroyIconOf(GameObject* go) {
  if (!go) return;
  if (auto* icon = go->GetComponent<platform::MinimapIcon>()) icon->DestroyIcon();
}

}  // namespace

void MorvakController::Fault(const std::string& what) const {
  Debug::LogError(gameObject()->Path() + "#MorvakController: " + what);
}

// For faults met again every frame or every scan. Messages are compared by their full text, so the
// same fault on two differently named objects is reported once for each.
void MorvakController::FaultOnce(const std::string& what) {
  if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
  reported_.push_back(what);
  Fault(what);
}

// ---- set-up and the frame ----

void MorvakController::Start() {
  CamUp = false;
  GM = world()->FindObjectOfType<MorvakGameManager>();
  CIM = world()->FindObjectOfType<PersonelnputScript>();
  // Remembered before play changes it, so that ReleaseBody can put back the body's own setting
  // instead of assuming one.
  if (auto* body = GetComponent<platform::Rigidbody>()) bodyKinematic_ = body->isKinematic;
  // The method is named by a string, so renaming FindEnemies means changing it here and in the
  // registration; the compiler notices neither.
  InvokeRepeating("FindEnemies", kScanFirst, kScanRate);
}

void MorvakController::Update() {
  // Runs before the level manager is looked at, so a missing manager does not stop the eat bar
  // from filling. It does stop the stamina regain at the end of this method.
  MeatProgress();
  auto* locomotion = GetComponent<platform::AnimalLocomotion>();
  if (locomotion && locomotion->sprint) StaminaController();
  if (MorvakGameManager* gm = GM.get()) {
    // FastRunning is written only on the frames where the key goes down or up. Between them, a
    // value set elsewhere is left alone.
    if (platform::Input::GetKeyDown(platform::KeyCode::LeftShift)) gm->FastRunning = true;
    if (platform::Input::GetKeyUp(platform::KeyCode::LeftShift)) gm->FastRunning = false;
  } else {
    FaultOnce("GM is not set: no MorvakGameManager in the scene");
    return;
  }
  StaminaIncreament();
}

// ---- vitals ----

void MorvakController::StaminaController() {
  platform::TouchControl* stick = j.get();
  // Sprinting costs stamina only while the stick is moved; standing still with sprint on neither
  // drains it here nor, for the current player, regains it in StaminaIncreament.
  if (PlayerStamina >= 0 && stick && stick->isMoving()) {
    Debug::Log(std::to_string(PlayerStamina));
    PlayerStamina -= kStaminaStep;
    if (GM && GM->StaminaBar) GM->StaminaBar->SetFillAmount(PlayerStamina);
  }
  // Sprint ends once stamina is below zero, not at zero. From 0.0005 a step gives -0.0005 and
  // sprint goes off; StaminaIncreament, later in the same Update, then sees the current player no
  // longer sprinting and brings it back to 0.0005.
  if (PlayerStamina < 0)
    if (auto* locomotion = GetComponent<platform::AnimalLocomotion>()) locomotion->sprint = false;
}

void MorvakController::StaminaIncreament() {
  MorvakGameManager* gm = GM.get();
  if (!gm) return;
  // The sprint test looks at the level manager's current player, not at this object's own
  // locomotion. Without a current player nothing counts as sprinting, and stamina regains.
  GameObject* player = gm->CurrentPlayer.get();
  auto* locomotion = player ? player->GetComponent<platform::AnimalLocomotion>() : nullptr;
  if (locomotion && locomotion->sprint) return;
  // Tested before the step is added, so the value may end up to one step above 1, after which the
  // regain rests.
  if (PlayerStamina < 1) {
    PlayerStamina += kStaminaStep;
    if (gm->StaminaBar)
      gm->StaminaBar->SetFillAmount(PlayerStamina);
    else
      FaultOnce("the level manager's StaminaBar is not set");
  }
}

void MorvakController::OnPlayerHurt() {
  // Health is lowered before anything else, so the blow counts even when the HUD cannot show it.
  // Missing HUD parts are only reported: the death check is reached on each path.
  PlayerHealth -= kHurt;
  MorvakGameManager* gm = GM.get();
  if (!gm) {
    Fault("GM is not set: a hurt cannot reach the HUD or end the level");
    if (PlayerHealth <= 0) OnDeath();
    return;
  }
  if (gm->HealthBar) gm->HealthBar->SetFillAmount(PlayerHealth);
  GameObject* panel = gm->HurtPanel.get();
  auto* clip = panel ? panel->GetComponent<platform::Animation>() : nullptr;
  if (clip)
    clip->Play();
  else
    Fault("the level manager's HurtPanel is not set or has no Animation");
  if (PlayerHealth <= 0) OnDeath();
}

void MorvakController::OnDeath() {
  // Set before the manager is checked, so the animal counts as dead even when the level cannot be
  // ended.
  isalive = false;
  MorvakGameManager* gm = GM.get();
  if (!gm) {
    Fault("GM is not set: the death cannot end the level");
    return;
  }
  // The death is played on the manager's current player, which is why it is fetched through the
  // manager and not from this object.
  GameObject* player = gm->CurrentPlayer.get();
  if (auto* locomotion = player ? player->GetComponent<platform::AnimalLocomotion>() : nullptr)
    locomotion->Death();
  PlayEffect(clips::kPlayerDeath);
  // "Level" is not raised here: the level end counts a death as a loss (unless a won step
  // came first).
  gm->ReLoadScene();
}

void MorvakController::DelayLoad() {
  if (MorvakGameManager* gm = GM.get())
    gm->ReLoadScene();
  else
    Fault("GM is not set: the level cannot end");
}

void MorvakController::Eating(float val) {
  // Full health refuses the meal, but a meal begun below 1 is added whole: 0.95 with a val of 0.1
  // gives 1.05. Further meals then do nothing until blows bring health under 1.
  if (PlayerHealth >= 1) return;
  PlayerHealth += val;
  if (GM && GM->HealthBar) GM->HealthBar->SetFillAmount(PlayerHealth);
}

void MorvakController::ReleaseBody() {
  if (auto* body = GetComponent<platform::Rigidbody>()) body->isKinematic = bodyKinematic_;
}

// The action input sits on the level manager's object; a meal may end before this animal
// started (and found the manager).
void MorvakController::StopEating() {
  MorvakGameManager* gm = GM ? GM.get() : world()->FindObjectOfType<MorvakGameManager>();
  if (auto* input = gm ? gm->GetComponent<PersonelnputScript>() : nullptr)
    input->AnimalEating(false);
}

// ---- the prey scan ----

void MorvakController::FindEnemies() {
  MorvakGameManager* gm = GM.get();
  if (!gm) {
    FaultOnce("GM is not set: no prey scan");
    return;
  }
  // One entry is added per collider tagged as an enemy, not per animal, so the count below is a
  // count of colliders.
  for (platform::Collider* c :
       platform::Physics::OverlapSphere(transform()->position(), kScanRadius))
    if (c->CompareTag(tags::kEnemy)) collidedObjects.emplace_back(c->gameObject());

  // The number of entries picks the display. One entry shows its health or, once dead, handles the
  // eat button; two or more go to CheckNearestEnemy; none hides the health panel.
  const size_t n = collidedObjects.size();
  if (n == 1) {
    GameObject* go = collidedObjects[0].get();
    MorvakEnemyManager* animal = AnimalOf(go);
    if (!animal) {
      FaultOnce("an object tagged \"Enemy\" (" + go->Path() + ") has no MorvakEnemyManager");
    } else if (animal->isalive) {
      // The bar takes a fraction, not points: a health of 30 out of a FullHealth of 120 is passed
      // as 0.25.
      gm->UpdateEnemyHealth(animal->health / animal->FullHealth, animal->EnemyName,
                            animal->EnemyIcon);
    } else {
      const float d = Vector3::Distance(transform()->position(), go->transform()->position());
      GameObject* eat = gm->EatButton.get();
      if (!eat) FaultOnce("the level manager's EatButton is not set");
      // The scan reaches 10 units but a carcass is eaten only within 2, so one lying 3 units away
      // is found and the button hidden. Since this runs from the scan, EatenByPlayer is called
      // here at most once per scan, not once per frame.
      if (d < kEatReach) {
        Show(eat, true);
        if (CIM && CIM->Eating) animal->EatenByPlayer();
      } else {
        Show(eat, false);
      }
    }
  } else if (n >= 2) {
    CheckNearestEnemy();
  } else {
    if (GameObject* panel = gm->AnimalHealthContainer.get())
      panel->SetActive(false);
    else
      FaultOnce("the level manager's AnimalHealthContainer is not set");
  }
  // The list is a member, so it must be emptied before the next scan adds to it. The early return
  // above comes before anything is added, and CheckNearestEnemy returns to here, so no scan leaves
  // entries behind.
  collidedObjects.clear();
}

void MorvakController::CheckNearestEnemy() {
  const int n = static_cast<int>(collidedObjects.size());
  float best = kNearestLimit;
  // Every entry but the last is measured: the game has always chosen this way, and the
  // attack reach (which measures all) decides what a blow hits.
  for (int i = 0; i < n - 1; ++i) {
    GameObject* go = collidedObjects[static_cast<size_t>(i)].get();
    if (!go) continue;
    const float d = Vector3::Distance(transform()->position(), go->transform()->position());
    Debug::Log(std::to_string(d));
    // The comparison is strict, so of two equally near entries the earlier one is kept. With
    // entries at 6, 4, 3 and 8 units, 6 fails the limit of 5, 4 is taken, and 3 replaces it: index
    // 2.
    if (d < best) {
      // Kept in a member, not a local: a scan that finds nothing near enough leaves the earlier
      // choice standing, and the range check after the loop has to judge it against the new list.
      currentEnemyIndex = i;
      best = d;
    }
  }
  // The index of an earlier scan may lie beyond a shorter list: then nobody is chosen.
  if (currentEnemyIndex < 0 || currentEnemyIndex >= n) return;
  GameObject* go = collidedObjects[static_cast<size_t>(currentEnemyIndex)].get();
  MorvakEnemyManager* animal = AnimalOf(go);
  if (!animal) {
    // AnimalOf also gives null for an entry whose object is gone. That is no set-up fault, so only
    // a living object without the behaviour is reported.
    if (go) FaultOnce("an object tagged \"Enemy\" (" + go->Path() + ") has no MorvakEnemyManager");
    return;
  }
  if (animal->isalive) {
    if (GM)
      GM->UpdateEnemyHealth(animal->health / animal->FullHealth, animal->EnemyName,
                            animal->EnemyIcon);
  } else {
    Debug::Log("Dead Animal");
    if (CIM && CIM->Eating) animal->EatenByPlayer();
  }
}

// ---- meat ----

void MorvakController::MeatProgress() {
  platform::Image* bar = EatBarImg.get();
  if (!bar) {
    // An animal without meat pieces needs no eat bar, so the missing bar is a fault only when
    // MeatObj has entries.
    if (!MeatObj.empty()) FaultOnce("EatBarImg is not set: the meat cannot be eaten");
    return;
  }
  // Two conditions fill the bar: the animal stands in a meat trigger, which sets alloweat, and its
  // animator is in the eating state. Either one alone leaves the fill as it is.
  if (alloweat) {
    auto* animator = GetComponent<platform::Animator>();
    if (animator && animator->GetBool(anim::kEating)) {
      bar->SetFillAmount(bar->fillAmount() + kMeatStep);
      // This second bar only mirrors the progress. The fill of EatBarImg alone decides when the
      // meal is complete.
      if (platform::Image* top = EatMeatBar.get())
        top->SetFillAmount(top->fillAmount() + kMeatStep);
    }
  }
  if (bar->fillAmount() == 1.0f) CompleteMeat();
}

void MorvakController::CompleteMeat() {
  // Body and stick are given back first, so that the player can move again even when the missing
  // manager ends this method early further down.
  ReleaseBody();
  if (GameObject* joy = JoyStickCotrol.get())
    if (auto* stick = joy->GetComponent<platform::TouchControl>()) stick->SetEnabled(true);
  if (platform::Image* top = EatMeatBar.get()) top->SetFillAmount(0);
  Show(EatMeatTopContainer.get(), false);
  Show(EatMeatButton.get(), false);

  // Downwards, so that a piece revealed now is not eaten in the same walk.
  for (int i = static_cast<int>(std::min<size_t>(MeatObj.size(), 8)) - 1; i >= 0; --i) {
    // The walk starts at index 7 at most, which keeps the index inside kMeatSuccessor. With piece
    // 2 showing, it passes 7 to 3, hides 2 and reveals 3, which it has already passed; going
    // upwards it would eat 3, 4 and 5 as well.
    GameObject* piece = MeatObj[static_cast<size_t>(i)].get();
    if (!piece || !piece->activeInHierarchy()) continue;
    if (auto* icon = piece->GetComponent<platform::MinimapIcon>()) icon->DestroyIcon();
    piece->SetActive(false);
    const int next = kMeatSuccessor[i];
    // The successor is checked against the list too, since a list shorter than the table may end
    // in the middle of a chain.
    if (next != kNoSuccessor && static_cast<size_t>(next) < MeatObj.size())
      Show(MeatObj[static_cast<size_t>(next)].get(), true);
  }

  if (PersonelnputScript* input = ActionInput()) input->AnimalEating(false);
  // Must be emptied here: MeatProgress completes the meal whenever this bar is full, so a bar left
  // at 1 would count another meal on the next frame. MeatProgress has already made sure that
  // EatBarImg is set.
  EatBarImg->SetFillAmount(0);
  alloweat = false;

  MorvakGameManager* gm = GM.get();
  if (!gm) {
    Fault("GM is not set: the meal cannot be counted");
    return;
  }
  if (gm->CountMeal()) {
    // The order within the condition matters: "Level" is read after the won step, because
    // kLastLevel is its value once the last level has been won. Both must hold before the snow key
    // for level 21 is written.
    if (gm->WonStep(this, *this) && PlayerPrefs::GetInt(keys::kLevel) == kLastLevel) {
      PlayerPrefs::SetInt(keys::UnlockKey(modes::kSnow, kLastLevel + 1), 1);
      PlayerPrefs::Save();
    }
  } else {
    PlayEffect(clips::kPopsound);
    // The level needs more meals, so the player hears a sound and gets the first hint again. Panel
    // and hint are switched on separately, as either may be off.
    if (GameObject* hints = gm->InstructionPanel.get()) {
      hints->SetActive(true);
      if (hints->transform()->childCount() > 0)
        hints->transform()->GetChild(0)->gameObject()->SetActive(true);
      else
        Fault("the level manager's InstructionPanel has no hint 0");
    } else {
      Fault("the level manager's InstructionPanel is not set");
    }
  }

  const int level = PlayerPrefs::GetInt(keys::kLevel);
  const std::string mode = PlayerPrefs::GetString(keys::kMode);
  // Level number and mode must match as a pair: 0 counts only in the snow mode and 9 only in the
  // jungle mode. The size is tested before entry 1 is read.
  if ((level == 0 && mode == modes::kSnow) || (level == 9 && mode == modes::kJungle)) {
    if (gm->Level1MeatObj.size() > 1 && gm->Level1MeatObj[1])
      gm->Level1MeatObj[1]->SetActive(true);
    else
      Fault("the level manager's Level1MeatObj has no entry 1");
  }
}

PersonelnputScript* MorvakController::ActionInput() const {
  MorvakGameManager* gm = GM.get();
  // Takes the component on the manager's own object, whereas CIM is whichever one the search in
  // Start found in the scene. Returns null after reporting, so callers test the result.
  auto* input = gm ? gm->GetComponent<PersonelnputScript>() : nullptr;
  if (!input) Fault("no PersonelnputScript on the level manager's object");
  return input;
}

// ---- triggers ----

void MorvakController::OnTriggerEnter(platform::Collider* other) {
  MorvakGameManager* gm = GM.get();
  // Each test reads the tag again: a finish line re-tags itself before the finish test.
  if (other->CompareTag(tags::kCave)) {
    if (gm && gm->SleepButton)
      gm->SleepButton->SetActive(true);
    else
      Fault("the level manager's SleepButton is not set");
  }
  if (other->CompareTag(tags::kMeat)) {
    // Entering only permits eating and shows the controls; the fill itself is added by
    // MeatProgress, frame by frame.
    alloweat = true;
    Show(EatMeatButton.get(), true);
    Show(EatMeatTopContainer.get(), true);
  }
  if (other->CompareTag(tags::kDirectionPoint)) {
    if (AtLevel(kFirstCarry.snow, kFirstCarry.jungle) && gm) {
      if (GameObject* point = Marker(gm->Level3WayPoint, "Level3WayPoint")) {
        point->SetActive(false);
        DestroyIconOf(point);
      }
    }
    // Hands over the object that was touched, because its minimap marker has to go along with the
    // way point that is switched off.
    if (AtLevel(kEscort.snow, kEscort.jungle)) AdvanceWayPoints(other->gameObject());
  }
  if (other->CompareTag(tags::kPickUp)) {
    if (PickUpButton)
      PickUpButton->SetActive(true);
    else
      FaultOnce("PickUpButton is not set: a carcass cannot be picked up");
    if (AtLevel(kFirstCarry.snow, kFirstCarry.jungle) && gm)
      ShowMarker(gm->Level3WayPoint, "Level3WayPoint");
  }
  if (other->CompareTag(tags::kDropPoint)) {
    if (DropButton)
      DropButton->SetActive(true);
    else
      FaultOnce("DropButton is not set: a carcass cannot be dropped");
    // Only the minimap marker is taken away. The drop point itself stays active, as the animal has
    // just arrived and has yet to drop its load.
    if (AtLevel(kFirstCarry.snow, kFirstCarry.jungle) && gm)
      DestroyMarkerIcon(gm->Level3DropPoint, "Level3DropPoint");
    if (AtLevel(kFamilyCarry.snow, kFamilyCarry.jungle) && gm)
      DestroyMarkerIcon(gm->Level9DropPoint, "Level9DropPoint");
  }
  if (other->CompareTag(tags::kFinishLine)) ReachFinishLine(other);
  if (other->CompareTag(tags::kFinish)) ReachFinish(other);
}

void MorvakController::OnTriggerExit(platform::Collider* other) {
  MorvakGameManager* gm = GM.get();
  if (other->CompareTag(tags::kCave)) {
    if (gm && gm->SleepButton) gm->SleepButton->SetActive(false);
  }
  if (other->CompareTag(tags::kMeat)) {
    Show(EatMeatButton.get(), false);
    Show(EatMeatTopContainer.get(), false);
    // Stops the filling, but the bar is not emptied here: after 25 frames of eating it stands near
    // 0.5, and a return to the meat goes on from there.
    alloweat = false;
  }
  // Leaving a drop point keeps the drop button: the carcass may still be dropped.
  if (other->CompareTag(tags::kPickUp)) Show(PickUpButton.get(), false);
}

// ---- guidance ----

bool MorvakController::AtLevel(int snowLevel, int jungleLevel) {
  // Read from the preferences at each call, so the answer changes as soon as the stored level
  // does. For the pair 2 and 10, snow level 2 and jungle level 10 match, while snow level 10 does
  // not.
  const int level = PlayerPrefs::GetInt(keys::kLevel);
  const std::string mode = PlayerPrefs::GetString(keys::kMode);
  return (mode == modes::kSnow && level == snowLevel) ||
         (mode == modes::kJungle && level == jungleLevel);
}

GameObject* MorvakController::Marker(const ObjectRef& ref, const char* field) {
  // Reports an unset marker and still returns null; Show and DestroyIconOf accept that, so the
  // callers need no test of their own.
  if (!ref) FaultOnce(std::string("the level manager's ") + field + " is not set");
  return ref.get();
}

void MorvakController::ShowMarker(const ObjectRef& ref, const char* field) {
  Show(Marker(ref, field), true);
}

void MorvakController::DestroyMarkerIcon(const ObjectRef& ref, const char* field) {
  DestroyIconOf(Marker(ref, field));
}

void MorvakController::AdvanceWayPoints(GameObject* reached) {
  MorvakGameManager* gm = GM.get();
  if (!gm) return;
  const std::vector<ObjectRef>& points = gm->Level8WayPoints;
  constexpr size_t kPoints = 4;
  if (points.size() != kPoints)
    FaultOnce("the level manager's Level8WayPoints has " + std::to_string(points.size()) +
              " entries, " + std::to_string(kPoints) + " expected");
  // Downwards, so that the point switched on now is not switched off in the same walk. A
  // point missing from the list is passed over: its successor (at last the finish point)
  // comes on, and the route still leads home.
  for (size_t i = std::min(points.size(), kPoints); i-- > 0;) {
    // The loop tests the index before lowering it, so the body sees 3, 2, 1, 0 and the unsigned
    // value is not used after it wraps.
    GameObject* point = points[i].get();
    if (!point) {
      FaultOnce("the level manager's Level8WayPoints entry " + std::to_string(i) + " is not set");
      continue;
    }
    if (!point->activeInHierarchy()) continue;
    point->SetActive(false);
    DestroyIconOf(reached);
    GameObject* next = nullptr;
    // Takes the nearest later entry that is set. With entry 1 missing, leaving point 0 switches on
    // point 2; after entry 3 nothing is left and the finish point is shown.
    for (size_t k = i + 1; k < std::min(points.size(), kPoints) && !next; ++k)
      next = points[k].get();
    if (next)
      next->SetActive(true);
    else
      ShowMarker(gm->Level8FinishPoint, "Level8FinishPoint");
  }
}

// ---- finishes ----

void MorvakController::ReachFinishLine(platform::Collider* line) {
  // A rival that crossed first within this same physics step takes the line with its own
  // entry, told later in the step.
  if (ContestScript::SomeoneAhead(*line, *gameObject())) return;
  // The new tag uses up the line, so crossing it again no longer matches the finish-line test. It
  // changes before the winner is checked, so a player who comes second uses it up as well.
  line->gameObject()->tag = tags::kChange;
  if (PlayerPrefs::GetString(keys::kWinner) == "Racer") {
    Debug::Log("you already loose");
    return;
  }
  // Stored before the manager is needed, so that the result is on record even if the level cannot
  // be ended.
  PlayerPrefs::SetString(keys::kWinner, "Player");
  MorvakGameManager* gm = GM.get();
  if (!gm) {
    PlayerPrefs::Save();
    Fault("GM is not set: the finish line cannot end the level");
    return;
  }
  // Through the won step: a level already won (a kill there, a finish before) is not won
  // twice.
  const bool first = gm->WonStep(this, *this);
  // A refused won step still leaves a new winner entry to be written, hence the save here, like
  // the one on the path without a manager.
  if (!first) PlayerPrefs::Save();
  Debug::Log("you win");
  if (first) Debug::Log("reload finishline");
}

void MorvakController::ReachFinish(platform::Collider* finish) {
  MorvakGameManager* gm = GM.get();
  // Changed before the manager check, so the finish answers a single entry whether or not the
  // level can be ended.
  finish->gameObject()->tag = tags::kChange;
  if (!gm) {
    Fault("GM is not set: the finish cannot end the level");
    return;
  }
  // A plain finish wins without the camera's rise.
  gm->WonStep(nullptr, *this);
}

// ---- carrying ----

void MorvakController::SetPickDrop(bool on) {
  // One flag drives both animations. PickUpFunction and PickUpFunctionEnd set it, and DropDelay
  // clears it half a second later.
  if (auto* animator = GetComponent<platform::Animator>())
    animator->SetBool(anim::kPickDrop, on);
  else
    FaultOnce("no Animator on the animal: the pick and drop cannot be shown");
}

GameObject* MorvakController::CarriedModel() {
  const std::string mode = PlayerPrefs::GetString(keys::kMode);
  if (mode != modes::kSnow && mode != modes::kJungle) return nullptr;
  // Both the pick-up and the drop choose the model through this test, so the model let go is the
  // one that was shown, provided the stored level and mode stay the same in between. Levels
  // outside the rabbit pair use PickUpDearObj.
  const bool rabbit = AtLevel(kRabbitCarry.snow, kRabbitCarry.jungle);
  const ObjectRef& model = rabbit ? PickUpRabbitObj : PickUpDearObj;
  if (!model)
    FaultOnce(std::string(rabbit ? "PickUpRabbitObj" : "PickUpDearObj") +
              " is not set: nothing to carry");
  return model.get();
}

void MorvakController::PickUpFunction() {
  // The carrying buttons reach every selectable animal; only the one in play answers.
  if (!isActiveAndEnabled()) return;
  SetPickDrop(true);
  // Two calls fall due together when the animation time is over: DropDelay ends the animation and
  // PickDelay swaps the carcass for the carried model. They touch different things, so their order
  // does not matter.
  Invoke("DropDelay", kPickDropTime);
  Invoke("PickDelay", kPickDropTime);
  Show(PickUpButton.get(), false);
  MorvakGameManager* gm = GM.get();
  if (!gm) {
    FaultOnce("GM is not set: no drop point can be shown");
    return;
  }
  // The drop point for the level appears at once, without waiting for the animation. The three
  // pairs share no level, so at most one marker is shown.
  if (AtLevel(kRabbitCarry.snow, kRabbitCarry.jungle))
    ShowMarker(gm->Level13DropPoint, "Level13DropPoint");
  if (AtLevel(kFamilyCarry.snow, kFamilyCarry.jungle))
    ShowMarker(gm->Level9DropPoint, "Level9DropPoint");
  if (AtLevel(kFirstCarry.snow, kFirstCarry.jungle))
    ShowMarker(gm->Level3DropPoint, "Level3DropPoint");
}

void MorvakController::PickDelay() {
  // The carcass is searched for by its tag when the animation ends, since the trigger that offered
  // the button does not store it.
  PickUpDeadObj = world()->FindWithTag(tags::kPickUp);
  const std::string mode = PlayerPrefs::GetString(keys::kMode);
  if (mode != modes::kSnow && mode != modes::kJungle) return;
  if (!PickUpDeadObj) {
    FaultOnce("no carcass tagged \"PickUp\" is left in the level to pick up");
    return;
  }
  // The carcass in the level is hidden and the model on the animal shown in its place; the two are
  // separate objects. The checks above come first, so nothing is hidden unless the mode is known.
  PickUpDeadObj->SetActive(false);
  Show(CarriedModel(), true);
}

void MorvakController::DropDelay() {
  SetPickDrop(false);
}

void MorvakController::DropFunction() {
  if (!isActiveAndEnabled()) return;
  Show(DropButton.get(), false);
  PickUpFunctionEnd();
}

void MorvakController::PickUpFunctionEnd() {
  SetPickDrop(true);
  Invoke("DropDelay", kPickDropTime);
  // Without a model there is nothing to let fall, but the method goes on: the drop still counts
  // towards the won step below.
  if (GameObject* model = CarriedModel()) {
    if (auto* body = model->GetComponent<platform::Rigidbody>()) {
      body->useGravity = true;
      body->isKinematic = false;
      // Let go, not thrown: it keeps none of the motion it had in the jaws.
      body->SetVelocity({0, 0, 0});
      // The spin is cleared as well as the speed, otherwise the model would go on turning as it
      // falls.
      body->SetAngularVelocity({0, 0, 0});
    } else {
      FaultOnce("the carried model " + model->Path() + " has no Rigidbody: it cannot fall");
    }
    // It falls from the animal to the ground where it was let go.
    GameObject* container = PickUpContainer.get();
    if (!container) FaultOnce("PickUpContainer is not set: the dropped carcass lies at the top");
    // Detached from the animal, so that it no longer moves along with it. This comes before the
    // manager check, so the load is let go even when the level cannot be ended.
    model->transform()->SetParent(container ? container->transform() : nullptr, true);
  }
  MorvakGameManager* gm = GM.get();
  if (!gm) {
    Fault("GM is not set: the drop cannot end the level");
    return;
  }
  if (gm->WonStep(this, *this)) Debug::Log("reload pickupend");
}

// ---- registration ----

namespace {

const bool kRegistered = platform::RegisterClass<MorvakController>(
    "MorvakController", [](platform::ClassBuilder<MorvakController>& c) {
      using M = MorvakController;
      c.Base<PlayerAnimal>()
          .Field("MeatObj", &M::MeatObj)
          .Field("EatMeatButton", &M::EatMeatButton)
          .Field("PickUpDeadObj", &M::PickUpDeadObj)
          .Field("PickUpButton", &M::PickUpButton)
          .Field("PickUpDearObj", &M::PickUpDearObj)
          .Field("PickUpRabbitObj", &M::PickUpRabbitObj)
          .Field("PickUpContainer", &M::PickUpContainer)
          .Field("DropButton", &M::DropButton)
          .Field("EatBarImg", &M::EatBarImg)
          .Field("alloweat", &M::alloweat)
          .Field("EatMeatTopContainer", &M::EatMeatTopContainer)
          .Field("EatMeatBar", &M::EatMeatBar)
          .Field("JoyStickCotrol", &M::JoyStickCotrol)
          .Field("PlayerHealth", &M::PlayerHealth)
          .Field("PlayerStamina", &M::PlayerStamina)
          .Field("isalive", &M::isalive)
          .Field("CamUp", &M::CamUp)
          .Field("GM", &M::GM)
          .Field("CIM", &M::CIM)
          .Field("AttackPoint", &M::AttackPoint)
          .Field("j", &M::j)
          .Field("collidedObjects", &M::collidedObjects)
          .Field("currentEnemyIndex", &M::currentEnemyIndex)
          .Method("OnPlayerHurt", &M::OnPlayerHurt)
          .Method("StaminaController", &M::StaminaController)
          .Method("StaminaIncreament", &M::StaminaIncreament)
          .Method("OnDeath", &M::OnDeath)
          .Method("DelayLoad", &M::DelayLoad)
          .Method("Eating", &M::Eating)
          .Method("FindEnemies", &M::FindEnemies)
          .Method("CheckNearestEnemy", &M::CheckNearestEnemy)
          .Method("ReleaseBody", &M::ReleaseBody)
          .Method("PickUpFunction", &M::PickUpFunction)
          .Method("PickDelay", &M::PickDelay)
          .Method("DropDelay", &M::DropDelay)
          .Method("DropFunction", &M::DropFunction)
          .Method("PickUpFunctionEnd", &M::PickUpFunctionEnd);
    });

}  // namespace
}  // namespace morvak
