// Draws one of the procedural models (ModelLibrary) at its object's world transform. An
// animal's pose follows its object's animation state machine when it has one (the current
// state's name, else "animState", "Eating" and the movement parameters); without one it
// follows the `pose` field.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/ModelPose.h"

namespace platform {

class ModelRenderer : public Behaviour {
 public:
  std::string model = "Box";        // a ModelLibrary name: "Deer", "TreePine", "Box" ...
  Colour colour = Colour::clear();  // with alpha > 0 it replaces the model's coat colour
  float scale = 1;                  // uniform, on top of the transform's scale
  Vector3 offset;                   // model origin relative to the object, local units
  float yaw = 0;                    // extra turn about the object's up axis, degrees
  std::string pose = "Idle";        // the pose when no animation state machine drives it

  // The pose to show this frame (see the header comment).
  Pose CurrentPose() const;
  // The library's model named by `model` (null for an unknown name), looked up again only
  // when the name changes.
  const struct ModelData* Model();

  void OnEnable() override;
  void OnDisable() override;

  // Pose blending, kept by the renderer between frames (seconds of unscaled time).
  struct PoseState {
    Pose shown = Pose::Idle;
    Pose previous = Pose::Idle;
    float sinceChange = 1e9f;  // seconds since `shown` became the pose
    float cycle = 0;           // seconds into the shown pose's cycle
    bool started = false;
  };
  PoseState& poseState() { return poseState_; }

 private:
  bool NamedPose(const std::string& name, Pose& out) const;
  PoseState poseState_;
  mutable std::string namedFor_;  // the last name NamedPose read, and what it found
  mutable Pose named_ = Pose::Idle;
  mutable bool namedOk_ = false;
  std::string modelFor_;  // the name `model_` was found for
  const struct ModelData* model_ = nullptr;
  bool looked_ = false;
};

}  // namespace platform
