// Scenes for the audio players' tests, made by functions and loaded by name, with the
// recording of what was played.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/MusicScript.h"
#include "audio/SoundScript.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Resources.h"
#include "support/CodeScenes.h"
#include "support/TestWorld.h"

namespace audio_test {

using Scenes = testing_support::CodeScenes;

// The two players as a scene file places them.
inline morvak::SoundScript* AddSoundPlayer(platform::World& world) {
  platform::GameObject* g = world.CreateGameObject("SoundScript");
  g->AddComponent<platform::AudioSource>()->playOnAwake = false;
  return g->AddComponent<morvak::SoundScript>();
}

inline morvak::MusicScript* AddMusicPlayer(platform::World& world) {
  platform::GameObject* g = world.CreateGameObject("MusicScript");
  auto* source = g->AddComponent<platform::AudioSource>();
  source->playOnAwake = false;
  source->loop = true;
  source->clip = platform::Resources::Load<platform::AudioClip>("Music/Level");
  return g->AddComponent<morvak::MusicScript>();
}

class AudioWorld {
 public:
  AudioWorld() {
    platform::PlayerPrefs::OpenInMemory();
    auto scenes = std::make_unique<Scenes>();
    scenes_ = scenes.get();
    w->SetSceneProvider(std::move(scenes));
  }
  // A scene of that name holding both players (and whatever `more` adds).
  void AddScene(const std::string& name, std::function<void(platform::World&)> more = {}) {
    scenes_->scenes[name] = [more](platform::World& world) {
      AddSoundPlayer(world);
      AddMusicPlayer(world);
      if (more) more(world);
    };
  }
  void Load(const std::string& name) { w->LoadSceneNow(name); }
  platform::RecordingAudioBackend& recording() {
    return w->GetService<platform::AudioService>().recording();
  }
  // The plays of sound effects (clips under "SFX/"), leaving out the music.
  std::vector<platform::PlayRecord> effects() {
    std::vector<platform::PlayRecord> out;
    for (const auto& p : recording().plays())
      if (p.path.rfind("SFX/", 0) == 0) out.push_back(p);
    return out;
  }

  testing_support::TestWorld w;

 private:
  Scenes* scenes_ = nullptr;
};

}  // namespace audio_test
