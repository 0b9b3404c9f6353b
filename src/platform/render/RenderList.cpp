// The enabled look components of a world.
#include "platform/render/RenderList.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/TerrainRenderer.h"

namespace platform {
namespace {

// Takes `r` out of `list`, and any entry whose component is gone with it.
template <class T>
void Drop(std::vector<Ref<T>>& list, T* r) {
  std::erase_if(list, [r](const Ref<T>& e) { return !e || e.get() == r; });
}

}  // namespace

void RenderList::Add(ModelRenderer* r) {
  models_.emplace_back(r);
}
void RenderList::Remove(ModelRenderer* r) {
  Drop(models_, r);
}
void RenderList::Add(TerrainRenderer* r) {
  terrains_.emplace_back(r);
}
void RenderList::Remove(TerrainRenderer* r) {
  Drop(terrains_, r);
}
void RenderList::Add(Light* l) {
  lights_.emplace_back(l);
}
void RenderList::Remove(Light* l) {
  Drop(lights_, l);
}
void RenderList::Add(Camera* c) {
  cameras_.emplace_back(c);
}
void RenderList::Remove(Camera* c) {
  Drop(cameras_, c);
}

}  // namespace platform
