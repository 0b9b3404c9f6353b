// ModelRenderer: registration and the choice of pose.
#include "platform/render/ModelRenderer.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/RenderList.h"

namespace platform {
namespace {

const bool kRegistered =
    RegisterClass<ModelRenderer>("ModelRenderer", [](ClassBuilder<ModelRenderer>& c) {
      c.Base<Behaviour>()
          .Field("model", &ModelRenderer::model)
          .Field("colour", &ModelRenderer::colour)
          .Field("scale", &ModelRenderer::scale)
          .Field("offset", &ModelRenderer::offset)
          .Field("yaw", &ModelRenderer::yaw)
          .Field("pose", &ModelRenderer::pose);
    });

}  // namespace

const ModelData* ModelRenderer::Model() {
  if (!looked_ || modelFor_ != model) {
    model_ = ModelLibrary::Find(model);
    modelFor_ = model;
    looked_ = true;
  }
  return model_;
}

void ModelRenderer::OnEnable() {
  world()->GetService<RenderList>().Add(this);
}

void ModelRenderer::OnDisable() {
  world()->GetService<RenderList>().Remove(this);
}

bool ModelRenderer::NamedPose(const std::string& name, Pose& out) const {
  // The same name frame after frame: read it once.
  if (name != namedFor_) {
    namedFor_ = name;
    namedOk_ = PoseFromName(name, named_);
  }
  if (namedOk_) out = named_;
  return namedOk_;
}

Pose ModelRenderer::CurrentPose() const {
  Pose p = Pose::Idle;
  // The animation state machine on this object or the nearest parent (an animal's model
  // may sit on a child of the object that carries its behaviours).
  const Animator* a = gameObject()->GetComponentInParent<Animator>();
  if (a && a->isActiveAndEnabled() && a->boundController()) {
    // The state it is fading to shows already; a state named like a pose decides.
    std::string state = a->isInTransition() ? a->nextStateName() : a->currentStateName();
    if (NamedPose(state, p)) return p;
    // Otherwise the parameters the game's animals and the player's cat drive.
    using T = AnimatorParameterType;
    if (a->HasParameter("animState", T::Int) && PoseFromAnimState(a->GetInteger("animState"), p) &&
        p == Pose::Dead)
      return p;
    if (a->HasParameter("Eating", T::Bool) && a->GetBool("Eating")) return Pose::Eat;
    // The locomotion controller's action 2 is eating.
    if (a->HasParameter("animState", T::Int) && a->GetInteger("animState") == 8 &&
        a->HasParameter("ActionId", T::Int) && a->GetInteger("ActionId") == 2)
      return Pose::Eat;
    if (a->HasParameter("animState", T::Int) && PoseFromAnimState(a->GetInteger("animState"), p))
      return p;
    for (const char* speed : {"Speed", "Vertical", "Forward"})
      if (a->HasParameter(speed, T::Float)) {
        float v = std::fabs(a->GetFloat(speed));
        if (v > 0.6f) return Pose::Run;
        if (v > 0.1f) return Pose::Walk;
        return Pose::Idle;
      }
    return Pose::Idle;
  }
  NamedPose(pose, p);
  return p;
}

}  // namespace platform
