// An animal of the world: alert, flight and chase, damage and death, the carcass.
#include "animals/MorvakEnemyManager.h"

#include <cmath>
#include <limits>

#include "audio/SoundScript.h"
#include "core/Names.h"
#include "core/PrefKeys.h"
#include "level/LevelTasks.h"
#include "level/MorvakGameManager.h"
#include "level/PlayerAnimal.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/FieldIO.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/MinimapIcon.h"
#include "platform/ui/Sprite.h"

namespace morvak {

using platform::Debug;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr float kFirstAlertCheck = 2;     // seconds after a set-up
constexpr float kAlertCheckRate = 1;      // seconds
constexpr float kAttackCheckRate = 1;     // seconds
constexpr float kCrossFade = 0.2f;        // seconds, fixed time
constexpr float kCryDelay = 1;            // seconds from the blow to the cry
constexpr float kIconDelay = 10;          // seconds from a kill to the minimap icon's removal
constexpr float kCarcassLifetime = 45;    // seconds from the death to an uneaten carcass's end
constexpr float kRemainsLifetime = 3;     // seconds the eaten-up remains fall before going
constexpr float kBite = 0.07f;            // body mass per bite
constexpr float kBiteHealth = 0.01f;      // player health per bite
constexpr float kMeterLead = 0.04f;       // the meters show a little more than is left
constexpr float kFarthestWayPoint = 500;  // way points this far or farther are never chosen

constexpr const char* kSpeedParameter = "Speed";  // float, units per second over the ground

// The instruction panel's hints, by child index.
constexpr int kHintKillMore = 1;
constexpr int kHintFreeRoamKill = 2;

// A cry per kind: the delayed operation and the clip it plays.
struct Cry {
  const char* kind;
  const char* method;
};
constexpr Cry kCries[] = {{kinds::kIbex, "VoiceDeerIbex"},
                          {kinds::kDeer, "VoiceDeerIbex"},
                          {kinds::kRhino, "VoiceRhino"},
                          {kinds::kRabbit, "VoiceRabbit"},
                          {kinds::kElephant, "VoiceElephant"}};

void PlaySound(const char* clip) {
  if (SoundScript* sound = SoundScript::instance.get()) sound->SoundEffect(clip);
}

// Any object of the world by its name, inactive ones too (the HUD keeps its parts hidden).
GameObject* FindAnyNamed(const platform::World& world, std::string_view name) {
  for (GameObject* root : world.RootObjects()) {
    std::vector<Transform*> stack{root->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      if (t->gameObject()->name == name) return t->gameObject();
      for (Transform* child : t->children())
        stack.push_back(child);
    }
  }
  return nullptr;
}

}  // namespace

// A missing scene part stops the step that needs it, with one line naming the animal.
void MorvakEnemyManager::Fault(const std::string& what) const {
  Debug::LogError(gameObject()->Path() + "#MorvakEnemyManager: " + what);
}

// ---- set-up ----

void MorvakEnemyManager::OnEnable() {
  SetUp();
}

void MorvakEnemyManager::Start() {
  if (PlayerPrefs::GetInt(keys::kFreeMode) == 1)
    EatyButton = FindAnyNamed(*world(), objects::kEatContainer);
  SetUp();
}

void MorvakEnemyManager::SetUp() {
  isalive = true;
  Target = transform();
  agent = GetComponent<platform::NavMeshAgent>();
  GM = world()->FindObjectOfType<MorvakGameManager>();
  AnimController = GetComponent<platform::Animator>();
  InvokeRepeating("AlertCheck", kFirstAlertCheck, kAlertCheckRate);
  if (agent) {
    agent->stoppingDistance = stoppingDistance;
    agent->speed = speed;
    agent->angularSpeed = angularSpeed;
  }
  health = FullHealth;
  SetAnimState(0);
  // A template cannot point at the scene's player or HUD: an animal placed from one takes
  // them from the level manager.
  if (GM) {
    if (!pc && GM->CurrentPlayer) pc = GM->CurrentPlayer->GetComponent<PlayerAnimal>();
    if (!EatyButton) EatyButton = GM->EatButton;
  }
}

void MorvakEnemyManager::SetAnimState(int value) {
  if (AnimController) AnimController->SetInteger(anim::kAnimState, value);
}

// ---- per frame ----

void MorvakEnemyManager::Update() {
  Transform* target = Target.get();
  if (target && isalive && agent &&
      Vector3::Distance(target->position(), transform()->position()) > stoppingDistance)
    agent->SetDestination(target->position());
  // For the look only: an animal that has caught up stands instead of running on the spot.
  if (AnimController && agent) {
    const Vector3 v = agent->velocity();
    AnimController->SetFloat(kSpeedParameter, std::sqrt(v.x * v.x + v.z * v.z));
  }
  ControlAttackBehaviour();
}

void MorvakEnemyManager::ControlAttackBehaviour() {
  if (!isAttacking) return;
  attackCounter -= platform::Time::deltaTime();
  if (attackCounter <= 0) {
    attackCounter = 0;
    isAttacking = false;
  }
}

// ---- alert, flight and chase ----

PlayerAnimal* MorvakEnemyManager::Player() const {
  if (!GM || !GM->CurrentPlayer) return nullptr;
  return GM->CurrentPlayer->GetComponent<PlayerAnimal>();
}

float MorvakEnemyManager::CheckPlayerDistance() const {
  if (!GM || !GM->CurrentPlayer) return std::numeric_limits<float>::infinity();
  return Vector3::Distance(transform()->position(), GM->CurrentPlayer->transform()->position());
}

void MorvakEnemyManager::AlertCheck() {
  if (!GM) {
    if (!faultReported_) Fault("no MorvakGameManager in the scene");
    faultReported_ = true;
    return;
  }
  if (!(CheckPlayerDistance() < kAlertDistance) || !isalive || AlertTriggered) return;
  SetAnimState(1);
  AlertTriggered = true;
  if (animalBehavior == AnimalType::aggressive)
    FollowPlayer();
  else
    SearchNextPoint();
}

Transform* MorvakEnemyManager::WayPoint(int index) const {
  if (!GM || !GM->pointContainer) return nullptr;
  Transform* points = GM->pointContainer->transform();
  if (index < 0 || index >= points->childCount()) return nullptr;
  return points->GetChild(index);
}

void MorvakEnemyManager::SearchNextPoint() {
  if (!GM || !GM->pointContainer) {
    Fault("the level manager's pointContainer is not set");
    return;
  }
  Transform* points = GM->pointContainer->transform();
  const Vector3 here = transform()->position();
  float best = kFarthestWayPoint;
  float second = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < points->childCount(); ++i) {
    Transform* point = points->GetChild(i);
    if (!point) continue;
    const float d = Vector3::Distance(here, point->position());
    const bool excluded = point == lastTarget.get();
    if (d < best && !excluded) {
      secondLowestIndex = lowestIndex;
      lowestIndex = i;
      second = best;
      best = d;
    } else if (d < second && !excluded) {
      secondLowestIndex = i;
      second = d;
    }
  }
  // With a single candidate the second index is stale and may be no way point at all; the
  // animal then runs to the nearest one, and with none at all it stays where it is and can
  // be alerted again.
  Transform* chosen = WayPoint(secondLowestIndex);
  if (!chosen) chosen = WayPoint(lowestIndex);
  if (!chosen) {
    AlertTriggered = false;
    Target = transform();
    return;
  }
  Target = chosen;
  lastTarget = currentTarget;
  currentTarget = Target;
}

void MorvakEnemyManager::FollowPlayer() {
  PlayerAnimal* player = Player();
  GameObject* attackPoint = player ? player->AttackTarget() : nullptr;
  if (!attackPoint) {
    Fault("the current player has no MorvakController with an AttackPoint");
    return;
  }
  Target = attackPoint->transform();
  // The path now, so that the first check (at once) measures the real way to the player
  // rather than no path at all, which reads as no distance left.
  if (agent && agent->isActiveAndEnabled()) agent->SetDestination(Target->position());
  InvokeRepeating("CheckForAttack", 0, kAttackCheckRate);
}

void MorvakEnemyManager::CheckForAttack() {
  if (!isalive || !agent || !agent->isActiveAndEnabled()) return;
  if (!(agent->remainingDistance() < minimumDistanceForAttack)) return;
  // Only while chasing: an animal that stopped at a way point has no path, which reads as
  // no distance left, wherever the player is.
  PlayerAnimal* player = Player();
  GameObject* attackPoint = player ? player->AttackTarget() : nullptr;
  if (!attackPoint || Target.get() != attackPoint->transform()) return;
  if (!GM->AnimalHealthContainer || !GM->AnimalHealthContainer->activeInHierarchy()) return;
  Attack();
}

void MorvakEnemyManager::Attack() {
  if (isAttacking || !isalive) return;
  Debug::Log("attack");
  isAttacking = true;
  attackCounter = attackTimer;
  if (PlayerAnimal* player = Player()) player->OnPlayerHurt();
  if (AnimController) AnimController->CrossFadeInFixedTime(anim::kAttackState, kCrossFade);
}

void MorvakEnemyManager::ResetAnimAfterAttack() {
  if (agent && agent->remainingDistance() > minimumDistanceForAttack && AnimController)
    AnimController->CrossFadeInFixedTime(anim::kRunState, kCrossFade);
}

void MorvakEnemyManager::OnTriggerEnter(platform::Collider* other) {
  if (other && other->CompareTag(tags::kPoint) && isalive) {
    SetAnimState(3);
    Invoke("AfterTrigger", 0);
  }
  Debug::Log("Hello Morvak");
}

void MorvakEnemyManager::AfterTrigger() {
  Debug::Log("AfterTrigger run");
  AlertTriggered = false;
  Target = nullptr;
  if (agent) agent->SetDestination(transform()->position());
  HidePanel();
}

void MorvakEnemyManager::HidePanel() const {
  if (GM && GM->AnimalHealthContainer) GM->AnimalHealthContainer->SetActive(false);
}

// ---- damage and death ----

void MorvakEnemyManager::OnHurt() {
  Debug::Log("hurt");
  Debug::Log(EnemyName);
  if (!isalive) return;
  if (keys::SoundIsOn())
    for (const Cry& cry : kCries)
      if (EnemyName == cry.kind) Invoke(cry.method, kCryDelay);
  const float power = GM ? GM->PlayerPunchPower : 0;
  health = (health + power * -0.1f) + -0.2f;
  Debug::Log("this is health" + platform::FormatFloat(health));
  if (!GM) {
    Fault("no MorvakGameManager in the scene");
    return;
  }
  GM->UpdateEnemyHealth(health / FullHealth, EnemyName, EnemyIcon);
  if (health > 0) return;
  OnDeath();
  if (GM->SlotMet(1) && GM->SlotMet(2) && GM->SlotMet(3)) return;
  if (keys::SoundIsOn()) PlaySound(clips::kPopsound);
  ShowHint(kHintKillMore);
  Invoke("DisappearIcon", kIconDelay);
}

float MorvakEnemyManager::NormalizedHealth() const {
  return health / FullHealth;
}

void MorvakEnemyManager::VoiceDeerIbex() {
  PlaySound(clips::kIbexAndDeer);
}
void MorvakEnemyManager::VoiceElephant() {
  PlaySound(clips::kElephant);
}
void MorvakEnemyManager::VoiceRhino() {
  PlaySound(clips::kRhino);
}
void MorvakEnemyManager::VoiceRabbit() {
  PlaySound(clips::kRabbit);
}

void MorvakEnemyManager::ShowHint(int child) const {
  GameObject* panel = GM ? GM->InstructionPanel.get() : nullptr;
  if (!panel) {
    Fault("the level manager's InstructionPanel is not set");
    return;
  }
  panel->SetActive(true);
  if (child >= panel->transform()->childCount()) {
    Fault("InstructionPanel (" + panel->Path() + ") has no child " + std::to_string(child));
    return;
  }
  panel->transform()->GetChild(child)->gameObject()->SetActive(true);
}

void MorvakEnemyManager::OnDeath() {
  isalive = false;
  SetAnimState(4);
  if (agent) {
    agent->speed = 0;
    agent->angularSpeed = 0;
  }
  Target = transform();
  Invoke("DelayInEatDisappear", kCarcassLifetime);
  HidePanel();
  if (!GM) return;

  if (PlayerPrefs::GetInt(keys::kFreeMode) == 1) {
    ShowHint(kHintFreeRoamKill);
    // At a full list a death frees the last place, whichever animal holds it.
    if (GM->SpawnAnimals.size() == MorvakGameManager::kMaxSpawnAnimals &&
        gameObject()->activeInHierarchy())
      GM->SpawnAnimals.erase(GM->SpawnAnimals.begin() + (MorvakGameManager::kMaxSpawnAnimals - 1));
  }

  GM->CountKill(EnemyName);
  // A kill after the level was already won (in the 2 s before the reload) changes nothing.
  if (!GM->TasksComplete() || GM->levelWon()) return;
  const std::string mode = PlayerPrefs::GetString(keys::kMode);
  const int level = PlayerPrefs::GetInt(keys::kLevel);
  // Only the two environments end a level by a kill.
  const ModeLevelRules* rules = RulesOfMode(mode);
  if (!rules) return;
  if (level == rules->mateLevel) {  // the level ends at the finish point instead
    if (GM->Level7FinishPoint)
      GM->Level7FinishPoint->SetActive(true);
    else
      Fault("the level manager's Level7FinishPoint is not set");
    Debug::Log("agyaaa");
    return;
  }
  if (!pc) pc = Player();
  if (GM->WonStep(pc.get(), *this)) Debug::Log("reloading enemyscript");
}

void MorvakEnemyManager::DelayLoad() {
  if (GM) GM->ReLoadScene();
}

void MorvakEnemyManager::DisappearIcon() {
  if (auto* icon = GetComponent<platform::MinimapIcon>()) icon->DestroyIcon();
}

void MorvakEnemyManager::OnDestroy() {
  DisappearIcon();
}

void MorvakEnemyManager::OnDisable() {
  if (auto* body = GetComponent<platform::Rigidbody>())
    body->constraints = platform::RigidbodyConstraints::None;
}

// ---- carcass ----

void MorvakEnemyManager::EatenByPlayer() {
  if (!GM) return;
  const float shown = bodyMass + kMeterLead;
  if (GM->EatButton)
    if (Transform* circle = GM->EatButton->transform()->Find(objects::kCircle))
      if (auto* fill = circle->gameObject()->GetComponent<platform::Image>())
        fill->SetFillAmount(shown);
  if (GM->AnimalEatContainer && GM->AnimalEatContainer->transform()->childCount() > 0)
    if (auto* fill = GM->AnimalEatContainer->transform()
                         ->GetChild(0)
                         ->gameObject()
                         ->GetComponent<platform::Image>())
      fill->SetFillAmount(shown);

  if (!(bodyMass > 0) || isalive) return;
  bodyMass -= kBite;
  if (PlayerAnimal* player = Player()) player->Eating(kBiteHealth);
  if (bodyMass > 0) return;
  removeBody();
  StopEating();
  if (GM->EatButton) GM->EatButton->SetActive(false);
  ReleasePlayer();
}

void MorvakEnemyManager::StopEating() const {
  if (PlayerAnimal* player = Player()) player->StopEating();
}

void MorvakEnemyManager::removeBody() {
  StopEating();
  gameObject()->tag = tags::kUntagged;
  if (agent) agent->SetEnabled(false);
  if (auto* collider = GetComponent<platform::Collider>()) collider->SetEnabled(false);
  if (auto* body = GetComponent<platform::Rigidbody>()) {
    body->isKinematic = false;
    body->useGravity = true;
    body->constraints = platform::RigidbodyConstraints::None;
  }
  Debug::Log("removeBody");
  world()->Destroy(gameObject(), kRemainsLifetime);
  PlayerPrefs::SetInt(EnemyName, PlayerPrefs::GetInt(EnemyName) + 1);
  PlayerPrefs::Save();
  if (GM) GM->UpdateTaskPanel(EnemyName);
  PlayerPrefs::SetInt(keys::kFirstDeath, 1);
  PlayerPrefs::Save();
}

void MorvakEnemyManager::RemoveBody() {
  gameObject()->SetActive(false);
}

void MorvakEnemyManager::DelayInEatDisappear() {
  if (GameObject* button = EatyButton.get()) {
    if (PlayerPrefs::GetInt(keys::kFreeMode) == 1) {
      if (button->transform()->childCount() > 0)
        button->transform()->GetChild(0)->gameObject()->SetActive(false);
    } else {
      button->SetActive(false);
    }
  }
  StopEating();
  ReleasePlayer();
  world()->Destroy(gameObject());
}

// Undoes what held the player's body still while it ate (its body stays as the scene has
// it: the locomotion moves a kinematic body).
void MorvakEnemyManager::ReleasePlayer() const {
  if (PlayerAnimal* player = Player()) player->ReleaseBody();
}

namespace {

bool AboveZero(const float& v) {
  return v > 0;
}
bool Named(const std::string& v) {
  return !v.empty();
}

const bool kRegistered = platform::RegisterClass<MorvakEnemyManager>(
    "MorvakEnemyManager", [](platform::ClassBuilder<MorvakEnemyManager>& c) {
      using M = MorvakEnemyManager;
      c.Base<platform::Behaviour>()
          .Field("animalBehavior", &M::animalBehavior)
          .Field("GM", &M::GM)
          .Field("agent", &M::agent)
          .Field("AnimController", &M::AnimController)
          .Field("isalive", &M::isalive)
          .Field("FullHealth", &M::FullHealth)
          .Require(&M::FullHealth, &AboveZero, "above 0")  // health is divided by it
          .Field("minimumDistanceForAttack", &M::minimumDistanceForAttack)
          .Field("bodyMass", &M::bodyMass)
          .Field("speed", &M::speed)
          .Field("angularSpeed", &M::angularSpeed)
          .Field("health", &M::health)
          .Field("stoppingDistance", &M::stoppingDistance)
          .Field("EnemyName", &M::EnemyName)
          .Require(&M::EnemyName, &Named, "a kind's name")  // tasks, cries, counters
          .Field("EnemyIcon", &M::EnemyIcon)
          .Field("pc", &M::pc)
          .Field("EatyButton", &M::EatyButton)
          .Field("AlertTriggered", &M::AlertTriggered)
          .Field("Target", &M::Target)
          .Field("lastTarget", &M::lastTarget)
          .Field("currentTarget", &M::currentTarget)
          .Field("secondLowestIndex", &M::secondLowestIndex)
          .Field("lowestIndex", &M::lowestIndex)
          .Field("isAttacking", &M::isAttacking)
          .Field("attackTimer", &M::attackTimer)
          .Field("attackCounter", &M::attackCounter)
          .Method("AlertCheck", &M::AlertCheck)
          .Method("SearchNextPoint", &M::SearchNextPoint)
          .Method("FollowPlayer", &M::FollowPlayer)
          .Method("CheckForAttack", &M::CheckForAttack)
          .Method("Attack", &M::Attack)
          .Method("ResetAnimAfterAttack", &M::ResetAnimAfterAttack)
          .Method("ControlAttackBehaviour", &M::ControlAttackBehaviour)
          .Method("AfterTrigger", &M::AfterTrigger)
          .Method("OnHurt", &M::OnHurt)
          .Method("VoiceDeerIbex", &M::VoiceDeerIbex)
          .Method("VoiceElephant", &M::VoiceElephant)
          .Method("VoiceRhino", &M::VoiceRhino)
          .Method("VoiceRabbit", &M::VoiceRabbit)
          .Method("OnDeath", &M::OnDeath)
          .Method("DelayLoad", &M::DelayLoad)
          .Method("DisappearIcon", &M::DisappearIcon)
          .Method("EatenByPlayer", &M::EatenByPlayer)
          .Method("removeBody", &M::removeBody)
          .Method("RemoveBody", &M::RemoveBody)
          .Method("DelayInEatDisappear", &M::DelayInEatDisappear);
    });

}  // namespace
}  // namespace morvak
