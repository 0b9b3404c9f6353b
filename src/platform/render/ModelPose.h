// Poses of the procedural animals: which pose an animal shows (from its animation state,
// its parameters or a plain field) and the bone matrices of that pose at a moment of its
// cycle. Poses are angles about each bone's pivot, so two poses blend by mixing angles.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Matrix4.h"
#include "platform/render/ModelLibrary.h"

namespace platform {

enum class Pose { Idle, Walk, Run, Attack, Eat, Sleep, Dead, Jump };

// "Idle", "Walk", "Run", "Attack", "Eat", "Sleep", "Dead", "Jump".
const char* PoseName(Pose pose);
// A pose named by a word in an animation state's or a field's name, case ignored:
// "Run", "RunFast", "walk", "Attack2", "Eating", "Sleep", "Lie", "Death", "Dead", "Die",
// "Jump", "Idle". False when the name matches none.
bool PoseFromName(std::string_view name, Pose& out);
// The pose that an animal's integer "animState" stands for, as the game's animals and the
// locomotion controller write it: 0 and 3 idle, 1 running, 2 attacking, 4 dead, 5 walking,
// 6 sprinting (running), 7 in the air (jumping), 8 an action (standing; the renderer looks
// at "ActionId" for eating); false for any other value.
bool PoseFromAnimState(int animState, Pose& out);

// The angles of one pose at one moment, before they are turned into matrices.
struct PoseAngles {
  Vector3 rootOffset;                     // world units, model space
  Vector3 rootEuler;                      // degrees, about the body's pivot
  Vector3 bone[ModelLibrary::kMaxBones];  // degrees, about each bone's pivot

  static PoseAngles Blend(const PoseAngles& a, const PoseAngles& b, float t);
};

// The pose's angles at `time` seconds into its cycle. Models that are not animals have
// every angle zero.
PoseAngles ComputePose(const ModelData& model, Pose pose, float time);
// One model-space matrix per bone of `model`.
void BoneMatrices(const ModelData& model, const PoseAngles& angles, std::vector<Matrix4>& out);

}  // namespace platform
