// An animal of the world: alert, flight and chase, damage and death, the carcass.
#include "animals/MorvakEnemyManager.h"

#include "level/MorvakGameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Sprite.h"
#include "player/MorvakController.h"

namespace morvak {

void MorvakEnemyManager::OnEnable() {}
void MorvakEnemyManager::Start() {}
void MorvakEnemyManager::Update() {}
void MorvakEnemyManager::OnTriggerEnter(platform::Collider*) {}
void MorvakEnemyManager::OnDisable() {}
void MorvakEnemyManager::OnDestroy() {}
void MorvakEnemyManager::AlertCheck() {}
float MorvakEnemyManager::CheckPlayerDistance() const {
  return 0;
}
void MorvakEnemyManager::SearchNextPoint() {}
void MorvakEnemyManager::FollowPlayer() {}
void MorvakEnemyManager::CheckForAttack() {}
void MorvakEnemyManager::Attack() {}
void MorvakEnemyManager::ResetAnimAfterAttack() {}
void MorvakEnemyManager::ControlAttackBehaviour() {}
void MorvakEnemyManager::AfterTrigger() {}
void MorvakEnemyManager::OnHurt() {}
float MorvakEnemyManager::NormalizedHealth() const {
  return health / FullHealth;
}
void MorvakEnemyManager::VoiceDeerIbex() {}
void MorvakEnemyManager::VoiceElephant() {}
void MorvakEnemyManager::VoiceRhino() {}
void MorvakEnemyManager::VoiceRabbit() {}
void MorvakEnemyManager::OnDeath() {}
void MorvakEnemyManager::DelayLoad() {}
void MorvakEnemyManager::DisappearIcon() {}
void MorvakEnemyManager::EatenByPlayer() {}
void MorvakEnemyManager::removeBody() {}
void MorvakEnemyManager::RemoveBody() {}
void MorvakEnemyManager::DelayInEatDisappear() {}
void MorvakEnemyManager::SetUp() {}
void MorvakEnemyManager::SetAnimState(int) {}
MorvakController* MorvakEnemyManager::Player() const {
  return nullptr;
}
platform::Transform* MorvakEnemyManager::WayPoint(int) const {
  return nullptr;
}
void MorvakEnemyManager::HidePanel(const char*) const {}

namespace {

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
          .Field("minimumDistanceForAttack", &M::minimumDistanceForAttack)
          .Field("bodyMass", &M::bodyMass)
          .Field("speed", &M::speed)
          .Field("angularSpeed", &M::angularSpeed)
          .Field("health", &M::health)
          .Field("stoppingDistance", &M::stoppingDistance)
          .Field("EnemyName", &M::EnemyName)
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
