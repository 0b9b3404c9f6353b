// Names the whole game shares: animal kinds, object tags, scene names, animation parameters,
// the names of scene objects that code looks up, and the resource paths of sound clips.
// One text is often several things at once: an animal's kind is its `EnemyName`, the prey
// name of a task slot, the key of its lifetime counter and the stem of its achievements.
#pragma once

#include <array>

namespace morvak {

// Animal kinds.
namespace kinds {
inline constexpr const char* kDeer = "Deer";
inline constexpr const char* kIbex = "Ibex";
inline constexpr const char* kRhino = "Rhino";
inline constexpr const char* kRabbit = "Rabbit";
inline constexpr const char* kElephant = "Elephant";
inline constexpr const char* kZebra = "Zebra";
inline constexpr const char* kCrocodile = "Crocodile";
inline constexpr const char* kLioness = "Lioness";
inline constexpr const char* kMorvak = "Morvak";

// Every kind an animal can be.
inline constexpr std::array<const char*, 9> kAll = {
    kDeer, kIbex, kRhino, kRabbit, kElephant, kZebra, kCrocodile, kLioness, kMorvak};
// The eight kinds with a lifetime counter that the achievements read (alphabetical, the
// order in which the first-run defaults write them).
inline constexpr std::array<const char*, 8> kCounted = {kCrocodile, kDeer,   kElephant, kIbex,
                                                        kLioness,   kRabbit, kRhino,    kZebra};
}  // namespace kinds

// Object tags.
namespace tags {
inline constexpr const char* kEnemy = "Enemy";  // animals that can be hit or eaten
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kCave = "Cave";
inline constexpr const char* kMeat = "Meat";
inline constexpr const char* kDirectionPoint = "DirectionPoint";
inline constexpr const char* kPickUp = "PickUp";
inline constexpr const char* kDropPoint = "DropPoint";
inline constexpr const char* kFinishLine = "FinishLine";
inline constexpr const char* kFinish = "Finish";
inline constexpr const char* kChange = "Change";      // a finish already used
inline constexpr const char* kStop = "Stop";          // halts companions
inline constexpr const char* kPoint = "Point";        // way points
inline constexpr const char* kUntagged = "Untagged";  // also an eaten carcass
}  // namespace tags

// Scene names, as the engine's scene list holds them.
namespace scenes {
inline constexpr const char* kGameMenuLoader = "GameMenuLoader";
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kMorvakGameLoading = "MorvakGameLoading";
inline constexpr const char* kMorvakGame = "MorvakGame";
inline constexpr const char* kMorvakWin = "MorvakWin";
inline constexpr const char* kMorvakLoose = "MorvakLoose";
}  // namespace scenes

// The two environments, as "Mode" holds them.
namespace modes {
inline constexpr const char* kSnow = "Snow";
inline constexpr const char* kJungle = "Jungle";
}  // namespace modes

// Animation parameters and states.
namespace anim {
inline constexpr const char* kAction = "Action";        // bool, the player's animal
inline constexpr const char* kEating = "Eating";        // bool, the player's animal
inline constexpr const char* kPickDrop = "PickDrop";    // bool, the player's animal
inline constexpr const char* kAnimState = "animState";  // int: animals, companions, rival
inline constexpr const char* kAnimate = "Animate";      // bool, the cross-promotion icon
inline constexpr const char* kAttackState = "Attack";
inline constexpr const char* kRunState = "Run";
}  // namespace anim

// Scene objects that code finds by name.
namespace objects {
inline constexpr const char* kAdsInappManager = "AdsInappManager";
inline constexpr const char* kEatContainer = "EatContainer";
// Children of the prey-health panel.
inline constexpr const char* kEnemyName = "EnemyName";
inline constexpr const char* kBarBG = "BarBG";
inline constexpr const char* kHealthBar = "HealthBar";
inline constexpr const char* kHealthText = "HealthText";
inline constexpr const char* kEnemyImage = "EnemyImage";
// The fill image under the eat button.
inline constexpr const char* kCircle = "Circle";
}  // namespace objects

// Resource paths of the sound clips.
namespace clips {
inline constexpr const char* kJump = "SFX/Jump";           // every button's click
inline constexpr const char* kRoar = "SFX/Roar";           // the main menu's "Play"
inline constexpr const char* kAttackStem = "SFX/Attack/";  // followed by 0 or 1
inline constexpr const char* kPlayerDeath = "SFX/DeathSFX/Lioness";
inline constexpr const char* kPopsound = "SFX/Popsound";
inline constexpr const char* kIbexAndDeer = "SFX/Ibex&DeerSound";
inline constexpr const char* kRhino = "SFX/RhinoSound";
inline constexpr const char* kRabbit = "SFX/RabbitSound";
inline constexpr const char* kElephant = "SFX/ElephantSound";
inline constexpr const char* kJungleStem = "SFX/jungle";  // followed by 1, 2 or 3
}  // namespace clips

}  // namespace morvak
