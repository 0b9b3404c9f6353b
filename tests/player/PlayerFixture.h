// The level fixture with the player's side in place: the chosen animal carries its
// locomotion, animator, body, MorvakController and attack point; the manager's object
// carries the action input; the HUD has the bars, the hurt panel, the meat buttons and the
// eight meat pieces (pieces 0, 2 and 6 showing, as each chain starts). Animals are added
// with AddAnimal: their own behaviour stays switched off, so that only the player acts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../level/LevelFixture.h"
#include "animals/MorvakEnemyManager.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/input/InputService.h"
#include "platform/locomotion/AnimalLocomotion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/MinimapIcon.h"
#include "player/AttackRadius.h"
#include "player/MorvakController.h"
#include "player/PersonelnputScript.h"

namespace player_test {

// Declares the parameters by name and a single state without transitions. Tests can therefore read
// back the bools that the scripts set, while the animator has no other state to move to.
inline constexpr const char* kPlayerAnimator = R"({
  "parameters": [
    {"name": "animState", "type": "int"}, {"name": "ActionId", "type": "int"},
    {"name": "Action", "type": "bool"}, {"name": "Eating", "type": "bool"},
    {"name": "PickDrop", "type": "bool"}, {"name": "Grounded", "type": "bool"},
    {"name": "Speed", "type": "float"}],
  "states": [{"name": "Locomotion"}]
})";

// Adds the player's parts to the base level through the tweak hook and keeps raw pointers to them
// for the tests. The constructor only parses the animator controller and sets the hook. Start then
// loads the level, and by the time LoadAndStart returns AddPlayerSide has filled in the player,
// the HUD and the meat. Only after that can pc and input be looked up, so tests call Start before
// they use these pointers or add animals.
class PlayerFixture : public level_test::LevelFixture {
 public:
  PlayerFixture() : controller_(platform::LoadAnimatorController(kPlayerAnimator, "test")) {
    // The lambda holds this, so the fixture has to stay at the address where it was built.
    tweak = [this](level_test::LevelObjects& lo) { AddPlayerSide(lo); };
  }

  // Null until Start has looked them up; the pointers below are filled earlier, by AddPlayerSide.
  morvak::MorvakController* pc = nullptr;
  morvak::PersonelnputScript* input = nullptr;
  platform::AnimalLocomotion* loco = nullptr;
  platform::Animator* animator = nullptr;
  platform::GameObject* player = nullptr;
  platform::GameObject *eatMeatButton = nullptr, *eatMeatTop = nullptr, *sleepButton = nullptr;
  platform::Image *eatBar = nullptr, *eatMeatBar = nullptr, *healthBar = nullptr,
                  *staminaBar = nullptr;
  // In the same order as the controller's MeatObj, so an index means the same piece in both.
  std::vector<platform::GameObject*> meat;

  // An animal tagged "Enemy" at `position` whose own behaviour is off.
  morvak::MorvakEnemyManager* AddAnimal(const std::string& name, platform::Vector3 position,
                                        bool alive = true, float fullHealth = 10) {
    platform::GameObject* g = w->CreateGameObject(name);
    // Kept inactive while it is put together, so that the components wake with their fields
    // already filled. Activation has to stay the last step.
    g->SetActive(false);
    g->tag = "Enemy";
    g->transform()->SetPosition(position);
    g->AddComponent<platform::SphereCollider>()->radius = 0.3f;
    auto* m = g->AddComponent<morvak::MorvakEnemyManager>();
    // Switches off only this behaviour. The object stays active with its tag and collider, so an
    // attack can still find it and change its health.
    m->SetEnabled(false);
    m->EnemyName = name;
    m->FullHealth = fullHealth;
    m->health = fullHealth;
    m->isalive = alive;
    m->bodyMass = 1;
    m->GM = o.manager;
    // Copies the fixture's pointer as it is now, which is null if Start has not run yet.
    m->pc = pc;
    g->SetActive(true);
    return m;
  }
  void Key(platform::KeyCode key, bool down) {
    // The key keeps this state until it is set again, so a test has to release it itself. Buttons
    // react when the world is next stepped.
    w->GetService<platform::InputService>().SetKey(key, down);
  }
  // Loads, runs the start and takes the player's parts.
  void Start() {
    // Must come first: both lookups below need objects and components that are put in place during
    // the load.
    LoadAndStart();
    pc = player->GetComponent<morvak::MorvakController>();
    input = o.managerObject->GetComponent<morvak::PersonelnputScript>();
  }

 private:
  platform::GameObject* Ui(const std::string& name, platform::GameObject* parent, bool active) {
    // Without a parent the object becomes a root of the scene.
    platform::GameObject* g = w->CreateGameObject(name, parent ? parent->transform() : nullptr);
    g->SetActive(active);
    return g;
  }
  platform::Image* Fill(const std::string& name, platform::GameObject* parent) {
    auto* image = Ui(name, parent, true)->AddComponent<platform::Image>();
    image->type = platform::Image::Type::Filled;
    // Bars start empty, so any fill seen later was put there by the code under test.
    image->SetFillAmount(0);
    return image;
  }

  // Runs from the tweak hook during the load. It relies on the level objects passed in and on a
  // Canvas that already exists, and it has to set player, which Start uses without a check.
  void AddPlayerSide(level_test::LevelObjects& lo) {
    morvak::MorvakGameManager& m = *lo.manager;
    player = lo.players[0];
    player->tag = "Player";
    auto* body = player->AddComponent<platform::Rigidbody>();
    // Kinematic and without gravity, so physics neither drops nor pushes the animal. The reach
    // tests count on it standing still.
    body->isKinematic = true;
    body->useGravity = false;
    loco = player->AddComponent<platform::AnimalLocomotion>();
    animator = player->AddComponent<platform::Animator>();
    animator->controller = controller_.get();
    auto* controller = player->AddComponent<morvak::MorvakController>();
    platform::GameObject* point = Ui("AttackPoint", player, true);
    // A local offset on a child of the player, so the point moves and turns with the animal. The
    // reach tests repeat the 1.4.
    point->transform()->SetLocalPosition({0, 0, 1.4f});
    point->AddComponent<morvak::AttackRadius>();
    controller->AttackPoint = point;

    platform::GameObject* canvas = w->Find("Canvas");
    healthBar = Fill("HealthBar", canvas);
    staminaBar = Fill("StaminaBar", canvas);
    m.HealthBar = healthBar;
    m.StaminaBar = staminaBar;
    platform::GameObject* hurt = Ui("HurtPanel", canvas, true);
    hurt->AddComponent<platform::Animation>();
    m.HurtPanel = hurt;
    sleepButton = Ui("SleepButton", canvas, false);
    m.SleepButton = sleepButton;

    eatMeatButton = Ui("EatMeatButton", canvas, false);
    // The bar is active itself but sits under a hidden button, so it shows only once the button
    // does.
    eatBar = Fill("Bar", eatMeatButton);
    eatMeatTop = Ui("EatMeatTopContainer", canvas, false);
    eatMeatBar = Fill("Fill", eatMeatTop);
    controller->EatMeatButton = eatMeatButton;
    controller->EatBarImg = eatBar;
    controller->EatMeatTopContainer = eatMeatTop;
    controller->EatMeatBar = eatMeatBar;
    // The controller takes both the joystick's object and its control, and both must belong to the
    // same joystick.
    controller->JoyStickCotrol = lo.joystick->gameObject();
    controller->j = lo.joystick;

    platform::GameObject* pieces = Ui("Meat", nullptr, true);
    for (int i = 0; i < 8; ++i) {
      platform::GameObject* piece =
          Ui("Meat" + std::to_string(i), pieces, i == 0 || i == 2 || i == 6);
      piece->tag = "Meat";
      piece->AddComponent<platform::MinimapIcon>();
      meat.push_back(piece);
      controller->MeatObj.emplace_back(piece);
    }
    // A chain of two: piece 0 shows from the start and piece 1 is hidden.
    m.Level1MeatObj = {meat[0], meat[1]};

    // Sits on the manager's object, where Start looks for it and where the bound sprint calls of
    // the HUD test are sent.
    auto* actions = lo.managerObject->AddComponent<morvak::PersonelnputScript>();
    actions->JoyStickControls = lo.joystick->gameObject();
  }

  // Owned here because the animator is given only the raw pointer.
  std::unique_ptr<platform::AnimatorController> controller_;
};

}  // namespace player_test
