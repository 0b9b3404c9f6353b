// The look's components that are enabled on active objects (model renderers, terrain
// renderers, lights, cameras), kept up to date as they come and go (OnEnable / OnDisable), so that
// drawing a frame never scans the whole world for them. One per world; made by the first of them.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace platform {

class Camera;
class Light;
class ModelRenderer;
class TerrainRenderer;

class RenderList : public Service {
 public:
  explicit RenderList(World&) {}

  // In the order they were enabled; an entry may read null once its component is gone.
  const std::vector<Ref<ModelRenderer>>& models() const { return models_; }
  const std::vector<Ref<TerrainRenderer>>& terrains() const { return terrains_; }
  const std::vector<Ref<Light>>& lights() const { return lights_; }
  const std::vector<Ref<Camera>>& cameras() const { return cameras_; }

  void Add(ModelRenderer* r);
  void Remove(ModelRenderer* r);
  void Add(TerrainRenderer* r);
  void Remove(TerrainRenderer* r);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(Camera* c);
  void Remove(Camera* c);

 private:
  std::vector<Ref<ModelRenderer>> models_;
  std::vector<Ref<TerrainRenderer>> terrains_;
  std::vector<Ref<Light>> lights_;
  std::vector<Ref<Camera>> cameras_;
};

}  // namespace platform
