// Makes animator controllers and legacy clips loadable by resource path: "Anim/Deer" reads
// assets/resources/Anim/Deer.json. Registered from a static initialiser (the resource cache
// is made on first use, and the module is linked whole).
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"

namespace platform {
namespace {

template <class T, std::unique_ptr<T> (*Load)(const std::string&, const std::string&)>
std::unique_ptr<Resource> LoadFile(const std::string& file, const std::string& /*path*/) {
  std::string text, why;
  if (!Resources::LoadTextFile(file, text, &why)) {
    Debug::LogError(Resources::DisplayName(file) + ": the file cannot be read (" + why + ")");
    return nullptr;
  }
  return Load(text, Resources::DisplayName(file));
}

const bool kLoadersRegistered = [] {
  Resources::RegisterLoader(typeid(AnimatorController), {".json"},
                            &LoadFile<AnimatorController, &LoadAnimatorController>);
  Resources::RegisterLoader(typeid(AnimationClip), {".json"},
                            &LoadFile<AnimationClip, &LoadAnimationClip>);
  return true;
}();

}  // namespace
}  // namespace platform
