// A world for the profile's tests: the preference store in a folder of its own (so that
// saved values can be read back from the file), the two audio players, and scenes served
// by name ("Menu", "MorvakGame") that each place the profile's template as the game's
// scenes do.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "audio/MusicScript.h"
#include "audio/SoundScript.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Template.h"
#include "platform/ui/UIService.h"
#include "profile/InfoBox.h"
#include "support/CodeScenes.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace profile_test {

using CodeScenes = testing_support::CodeScenes;

// The values of the store's file, by key, as their text ("1122", "30" ...); absent keys are
// not in the map. The file's format: `kind "key" value` lines between a header and an end.
inline std::map<std::string, std::string> ReadPrefsFile(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  std::ifstream in(dir / "prefs.txt");
  std::string line;
  while (std::getline(in, line)) {
    const auto q1 = line.find('"');
    const auto q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    if (q2 == std::string::npos) continue;
    out[line.substr(q1 + 1, q2 - q1 - 1)] = line.substr(q2 + 2);
  }
  return out;
}

class ProfileWorld : public ::testing::Test {
 protected:
  static constexpr const char* kPanels = "InfoBox/Window/Frame/Panels";

  ProfileWorld() {
    platform::PlayerPrefs::Open(dir.path().string());
    auto scenes = std::make_unique<CodeScenes>();
    for (const char* name : {"Menu", "MorvakGame", "MorvakWin"})
      scenes->scenes[name] = [](platform::World& world) { PlaceScene(world); };
    w->SetSceneProvider(std::move(scenes));
  }

  // What every scene with a profile holds: the audio players and the profile.
  static void PlaceScene(platform::World& world) {
    platform::GameObject* sound = world.CreateGameObject("SoundScript");
    sound->AddComponent<platform::AudioSource>()->playOnAwake = false;
    sound->AddComponent<morvak::SoundScript>();
    platform::GameObject* music = world.CreateGameObject("MusicScript");
    music->AddComponent<platform::AudioSource>()->playOnAwake = false;
    music->AddComponent<morvak::MusicScript>();
    auto* profile = platform::Resources::Load<platform::Template>("UI/InfoBox");
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(platform::Instantiate(profile, {}, platform::Quaternion::identity()), nullptr);
  }

  // Loads a scene and runs its first frame; the live profile.
  morvak::InfoBox* Load(const std::string& scene = "Menu") {
    EXPECT_TRUE(w->LoadSceneNow(scene)) << w.log();
    w.step();
    return morvak::InfoBox::instance.get();
  }

  platform::GameObject* At(const std::string& path) const {
    platform::GameObject* g = const_cast<ProfileWorld*>(this)->w->FindByPath(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  bool Active(const std::string& path) const {
    platform::GameObject* g = At(path);
    return g && g->activeInHierarchy();
  }
  bool Click(const std::string& path) {
    const bool clicked = w->GetService<platform::UIService>().Click(path);
    w.step();
    return clicked;
  }
  std::map<std::string, std::string> File() const { return ReadPrefsFile(dir.path()); }
  bool Played(const std::string& clip) {
    return w->GetService<platform::AudioService>().WasPlayed(clip);
  }
  int Errors() const {
    int n = 0;
    for (const auto& l : platform::Debug::Lines())
      n += l.level == platform::LogLevel::Error;
    return n;
  }

  testing_support::TempDir dir;
  testing_support::TestWorld w;
};

}  // namespace profile_test
