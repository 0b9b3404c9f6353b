// The sound-effect player and its single instance.
#include "audio/SoundScript.h"

#include "core/SoleInstance.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Resources.h"

namespace morvak {

// Plays effect clips one at a time on the single AudioSource beside the component. Awake claims
// `instance` or removes this copy, and callers then reach the survivor through that reference.
// SoundEffect and SoundControl both get the source through SourceTo, which logs a missing one, so
// they return without a message of their own.
platform::Ref<SoundScript> SoundScript::instance;

void SoundScript::Awake() {
  KeepFirstInstance(*this, instance);
}

void SoundScript::OnDestroy() {
  // A copy that is destroyed must not clear the reference to the player that stays, hence the
  // comparison.
  if (instance.get() == this) instance = nullptr;
}

platform::AudioSource* SoundScript::SourceTo(const std::string& what) const {
  auto* source = GetComponent<platform::AudioSource>();
  if (!source)
    platform::Debug::LogError(gameObject()->Path() + ": SoundScript has no AudioSource to " + what);
  return source;
}

void SoundScript::SoundEffect(std::string SoundLink) {
  platform::AudioSource* source = SourceTo("play " + SoundLink);
  if (!source) return;
  // The running effect is ended before its clip is replaced.
  source->Stop();
  source->clip = platform::Resources::Load<platform::AudioClip>(SoundLink);
  source->Play();
}

void SoundScript::SoundControl(bool enable) {
  platform::AudioSource* source = SourceTo("mute");
  if (!source) return;
  source->mute = !enable;
}

namespace {

const bool kRegistered =
    platform::RegisterClass<SoundScript>("SoundScript", [](platform::ClassBuilder<SoundScript>& c) {
      c.Base<platform::Behaviour>()
          .Method("SoundEffect", &SoundScript::SoundEffect)
          .Method("SoundControl", &SoundScript::SoundControl);
    });

}  // namespace
}  // namespace morvak
