// A camera: where the frame is seen from. The renderer draws through the main camera, the
// enabled camera on an object tagged "MainCamera", or else the first enabled camera.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Matrix4.h"

namespace platform {

class Transform;
class World;

// What a camera fills the frame with before drawing (the numbering content uses).
enum class CameraClearFlags { Skybox = 1, SolidColour = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;  // world units
  float farClipPlane = 1000;   // world units
  Colour backgroundColour{0.192f, 0.302f, 0.475f, 0};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0;  // kept for content; only the main camera draws
  // A clear view of what the camera follows: props (models that are not animals) whose box
  // meets the line from the camera to `subject`'s position raised by `subjectLift`, widened
  // by `subjectRadius`, are not drawn, so no trunk, rock or leaf hides it. Nothing is left
  // out without a subject.
  Ref<Transform> subject;
  float subjectRadius = 0.6f;  // world units
  float subjectLift = 0.6f;    // world units above the subject's position

  // Whether a model placed by `model` with the local box [lo, hi] stands between this
  // camera and its subject (false without one).
  bool HidesSubject(const Matrix4& model, Vector3 lo, Vector3 hi) const;

  // The main camera of the current world, or null.
  static Camera* main();
  static Camera* FindMain(const World& world);

  void OnEnable() override;
  void OnDisable() override;

  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix(float aspect) const;
  // A world point in viewport space: x and y from 0 (left, bottom) to 1 (right, top), z the
  // distance in front of the camera (negative behind it).
  Vector3 WorldToViewportPoint(Vector3 world, float aspect) const;
};

}  // namespace platform
