// The player's animal: vitals, death, the prey scan, meat eating and its triggers.
#include "player/MorvakController.h"

#include "level/MorvakGameManager.h"
#include "platform/input/TouchControl.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"
#include "player/PersonelnputScript.h"

namespace morvak {

void MorvakController::Start() {}
void MorvakController::Update() {}
void MorvakController::OnTriggerEnter(platform::Collider*) {}
void MorvakController::OnTriggerExit(platform::Collider*) {}
void MorvakController::OnPlayerHurt() {}
void MorvakController::StaminaController() {}
void MorvakController::StaminaIncreament() {}
void MorvakController::OnDeath() {}
void MorvakController::DelayLoad() {}
void MorvakController::Eating(float) {}
void MorvakController::FindEnemies() {}
void MorvakController::CheckNearestEnemy() {}
void MorvakController::MeatProgress() {}
void MorvakController::CompleteMeat() {}
PersonelnputScript* MorvakController::ActionInput() const {
  return nullptr;
}

namespace {

const bool kRegistered = platform::RegisterClass<MorvakController>(
    "MorvakController", [](platform::ClassBuilder<MorvakController>& c) {
      using M = MorvakController;
      c.Base<platform::Behaviour>()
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
          .Method("CheckNearestEnemy", &M::CheckNearestEnemy);
    });

}  // namespace
}  // namespace morvak
