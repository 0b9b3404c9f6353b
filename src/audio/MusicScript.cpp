// The background-music player and its single instance.
#include "audio/MusicScript.h"

#include "core/PrefKeys.h"
#include "core/SoleInstance.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace morvak {

platform::Ref<MusicScript> MusicScript::instance;

void MusicScript::Awake() {
  // A copy starts its own source too and is then removed with it at once, so the music of
  // the surviving player is neither restarted nor interrupted.
  if (keys::MusicIsOn())
    if (platform::AudioSource* s = source()) s->Play();
  KeepFirstInstance(*this, instance);
}

void MusicScript::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

platform::AudioSource* MusicScript::source() const {
  auto* s = GetComponent<platform::AudioSource>();
  if (!s) platform::Debug::LogError(gameObject()->Path() + ": MusicScript has no AudioSource");
  return s;
}

void MusicScript::ChangeVolume(float val) {
  if (platform::AudioSource* s = source()) s->volume = val;
}

void MusicScript::MusicControl(bool enable) {
  if (platform::AudioSource* s = source()) s->mute = !enable;
}

namespace {

const bool kRegistered =
    platform::RegisterClass<MusicScript>("MusicScript", [](platform::ClassBuilder<MusicScript>& c) {
      c.Base<platform::Behaviour>()
          .Method("ChangeVolume", &MusicScript::ChangeVolume)
          .Method("MusicControl", &MusicScript::MusicControl);
    });

}  // namespace
}  // namespace morvak
