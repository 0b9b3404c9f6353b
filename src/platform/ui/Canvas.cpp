// Canvas scaling and the canvas of an object.
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/UIService.h"

namespace platform {

// Blends the two ratios as logarithms, so that doubling one side and halving the other cancel out
// at a match of 0.5. For a reference of 800x600 and a screen of 1600x600 the logs are 1 and 0,
// which gives 2^0.5, about 1.41.
float Canvas::ScaleFor(Vector2 screenSize) const {
  if (!scaleWithScreenSize)
    return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1.0f;
  const Vector2 ref = referenceResolution;
  // Negated so that NaN is caught along with zero and negative sizes, which would break the
  // division or the logarithm.
  if (!(ref.x > 0 && ref.y > 0 && screenSize.x > 0 && screenSize.y > 0)) return 1;
  const float match = std::isfinite(matchWidthOrHeight) ? Mathf::Clamp01(matchWidthOrHeight) : 0.5f;
  const float logWidth = std::log2(screenSize.x / ref.x);
  const float logHeight = std::log2(screenSize.y / ref.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::Awake() {
  world()->GetService<UIService>().AddCanvas(this);
}

void Canvas::OnDestroy() {
  // Unlike Awake, this copes with there being no UIService.
  if (auto* ui = world()->FindService<UIService>()) ui->RemoveCanvas(this);
}

Canvas* Canvas::Of(const GameObject* go) {
  return go ? go->GetComponentInParent<Canvas>() : nullptr;
}

Canvas* Canvas::RootOf(const GameObject* go) {
  Canvas* root = nullptr;
  // Goes on to the top of the hierarchy, so the last canvas found, the outermost, wins.
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  return root;
}

namespace {
const bool kRegistered = RegisterClass<Canvas>("Canvas", [](ClassBuilder<Canvas>& c) {
  c.Base<Behaviour>();
  c.Field("referenceResolution", &Canvas::referenceResolution);  // pixels
  c.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  c.Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
  c.Field("scaleFactor", &Canvas::scaleFactor);
  c.Field("sortingOrder", &Canvas::sortingOrder);
  c.Field("overrideSorting", &Canvas::overrideSorting);
});
}  // namespace

}  // namespace platform
