// Draws one of the procedural models (ModelLibrary) at its object's world transform. An
// animal's pose follows its object's animation state machine when it has one (the current
// state's name, else "animState", "Eating" and the movement parameters); without one it
// follows the `pose` field.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Matrix4.h"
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

  // Where the renderer last placed the model, kept while neither the object (nor a parent)
  // moved nor `model`, `scale`, `offset` or `yaw` changed: most props never move, and
  // working their matrices out again every frame is most of what a wood of them costs.
  struct Placement {
    std::uint64_t tick = 0;  // Transform::Clock() when it was worked out
    const struct ModelData* model = nullptr;
    float scale = 0, yaw = 0;
    Vector3 offset;
    Matrix4 world;     // the model's matrix
    Vector3 size;      // the transform's lossy scale times `scale`
    Vector3 foot;      // the object's world position
    Vector3 centre;    // the middle of the model's bounds, world space
    float radius = 0;  // world units round `centre` that hold the model
    bool valid = false;
  };
  Placement& placement() { return placement_; }

 private:
  Placement placement_;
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
