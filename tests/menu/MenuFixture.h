// A small menu scene built in code: the two audio players, the menu manager and every object
// its fields name (twenty level buttons with their number, lock and shine, the panels, the
// switch buttons), served by name ("Menu"). The scenes the menu leads to are empty scenes of
// their names, so that fades can reach them. The store is a folder of the test's own, so
// that what is saved can be read back from the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../level/LevelFixture.h"
#include "audio/MusicScript.h"
#include "audio/SoundScript.h"
#include "menu/MorvakMenuManager.h"
#include "outreach/AdsInappManager.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneFader.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIShine.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace menu_test {

// Use it in this order: construct, store the preferences the menu should find, set withAds if
// wanted, then Load. The object pointers are null and the lists empty until Load has built the
// scene.
class MenuFixture {
 public:
  static constexpr int kButtons = 20;

  MenuFixture() {
    platform::PlayerPrefs::Open(dir.path().string());
    normal_ = platform::Sprite::Solid("Test/Normal", platform::Color::white());
    selected_ = platform::Sprite::Solid("Test/Selected", platform::Color::black());
    auto scenes = std::make_unique<level_test::CodeScenes>();
    // The builder runs when "Menu" is loaded, not here, so it sees the members as they are at that
    // moment.
    scenes->scenes["Menu"] = [this](platform::World& world) { Build(world); };
    for (const char* name : {"GameMenuLoader", "MorvakGameLoading", "MorvakGame"})
      scenes->scenes[name] = [](platform::World&) {};
    w->SetSceneProvider(std::move(scenes));
    // Replaces the real launcher, so no test opens a page on the machine it runs on; the addresses
    // are read back from OpenedURLs. That list belongs to the application and not to the fixture,
    // hence the clearing.
    platform::Application::SetLauncher([](const std::vector<std::string>&) { return true; });
    platform::Application::ClearOpenedURLs();
  }
  // These settings are static and outlive the fixture. Left in place, an Android override or the
  // quit request of one test would reach the next.
  ~MenuFixture() {
    platform::Application::SetPlatformOverride(std::nullopt);
    platform::Application::SetLauncher(nullptr);
    platform::Application::CancelQuit();
  }

  // Loads the menu; its start runs in the first step.
  void Load() {
    w->LoadSceneNow("Menu");
    w.step();
  }
  // Goes to the manager by name and past the UI, so names without a button in this scene, such as
  // "Play" or "Level22", can be tried as well.
  void Press(const std::string& name) { manager->ButtonMethods(name); }

  // The store as a later run would find it on disk.
  platform::PreferenceStore Saved() const { return platform::PreferenceStore(dir.path().string()); }

  // Open and Locked each ask for all three signs, so they are not opposites: a button that was
  // only half updated is neither. Tests therefore check both.
  bool Open(int i) const {
    return buttons[i]->interactable && numbers[i]->activeSelf() && !locks[i]->activeSelf();
  }
  bool Locked(int i) const {
    return !buttons[i]->interactable && !numbers[i]->activeSelf() && locks[i]->activeSelf();
  }
  // The picture is recognised by its address, which works because all buttons share the fixture's
  // two sprites.
  bool Selected(int i) const { return image(i)->sprite == selected_.get(); }
  bool Normal(int i) const { return image(i)->sprite == normal_.get(); }
  // The indices of the shining buttons.
  std::vector<int> Shining() const {
    std::vector<int> out;
    for (int i = 0; i < kButtons; ++i)
      if (shines[i]->enabled()) out.push_back(i);
    return out;
  }
  platform::SceneFader* Fader() const { return platform::SceneFader::Current(); }
  platform::RecordingAudioBackend& recording() {
    return w->GetService<platform::AudioService>().recording();
  }
  // Counts since the recording was last cleared, so tests either clear it first or compare with an
  // earlier count.
  int clicks() { return recording().PlayCount("SFX/Jump"); }

  bool withAds = false;  // an advertising manager in the scene
  // Declared before the world: members are destroyed in reverse order, so the folder is still
  // there while the world is taken down.
  testing_support::TempDir dir{"morvak-menu"};
  testing_support::TestWorld w;
  morvak::MorvakMenuManager* manager = nullptr;
  // These pointers own nothing. They refer to the objects of the last menu built and share one
  // index, the level number minus one.
  std::vector<platform::Button*> buttons;
  std::vector<platform::UIShine*> shines;
  std::vector<platform::GameObject*> numbers, locks;
  platform::GameObject *levelPanel = nullptr, *modePanel = nullptr, *quitPanel = nullptr,
                       *ratePanel = nullptr;
  platform::GameObject *soundOn = nullptr, *soundOff = nullptr, *musicOn = nullptr,
                       *musicOff = nullptr;
  platform::AudioSource* music = nullptr;

 private:
  platform::Image* image(int i) const {
    return buttons[i]->gameObject()->GetComponent<platform::Image>();
  }
  // Without a parent the object becomes a root of the scene.
  platform::GameObject* Make(platform::World& world, const std::string& name,
                             platform::GameObject* parent = nullptr, bool active = true) {
    platform::GameObject* g = world.CreateGameObject(name, parent ? parent->transform() : nullptr);
    g->SetActive(active);
    return g;
  }

  // Creates the objects first and the manager last, because its fields are filled with what was
  // made before.
  void Build(platform::World& world) {
    platform::GameObject* sfx = Make(world, "SoundScript");
    // Neither source plays by itself, so a sound seen in a test was started by a script.
    sfx->AddComponent<platform::AudioSource>()->playOnAwake = false;
    sfx->AddComponent<morvak::SoundScript>();
    platform::GameObject* musicObject = Make(world, "MusicScript");
    music = musicObject->AddComponent<platform::AudioSource>();
    music->playOnAwake = false;
    music->loop = true;
    music->clip = platform::Resources::Load<platform::AudioClip>("Music/Level");
    musicObject->AddComponent<morvak::MusicScript>();

    if (withAds) Make(world, "AdsInappManager")->AddComponent<morvak::AdsInappManager>();
    platform::GameObject* canvas = Make(world, "Canvas");
    modePanel = Make(world, "WhetherModePanel", canvas);
    levelPanel = Make(world, "LevelPanel", canvas, false);
    // A second load of the menu builds everything anew; without the clearing, the low indices
    // would still lead to the old objects.
    buttons.clear();
    shines.clear();
    numbers.clear();
    locks.clear();
    for (int i = 0; i < kButtons; ++i) {
      platform::GameObject* b = Make(world, "Level" + std::to_string(i + 1), levelPanel);
      b->AddComponent<platform::Image>()->sprite = normal_.get();
      buttons.push_back(b->AddComponent<platform::Button>());
      shines.push_back(b->AddComponent<platform::UIShine>());
      // Shining() then reports only what the menu itself switched on.
      shines.back()->SetEnabled(false);
      // Number and lock both start active, a state that is neither open nor locked, so a button
      // the menu passed over is noticed.
      numbers.push_back(Make(world, "Number", b));
      locks.push_back(Make(world, "Lock", b));
    }
    quitPanel = Make(world, "QuitPanel", canvas, false);
    ratePanel = Make(world, "RatePanel", canvas, true);
    // Both buttons of each pair start active, so a test can tell that the menu hid the wrong one
    // or none.
    soundOn = Make(world, "SoundOnButton", canvas);
    soundOff = Make(world, "SoundOffButton", canvas);
    musicOn = Make(world, "MusicOnButton", canvas);
    musicOff = Make(world, "MusicOffButton", canvas);

    platform::GameObject* m = Make(world, "MenuManager");
    manager = m->AddComponent<morvak::MorvakMenuManager>();
    for (int i = 0; i < kButtons; ++i) {
      manager->LevelButtons.emplace_back(buttons[i]);
      manager->LevelText.emplace_back(numbers[i]);
      manager->LevelLockIcon.emplace_back(locks[i]);
    }
    // The order counts: the normal picture is at index 0, the selected one at index 1.
    manager->Buttonsprite = {normal_.get(), selected_.get()};
    manager->LevelPanel = levelPanel;
    manager->WhetherModePanel = modePanel;
    manager->QuitPanel = quitPanel;
    manager->RateUsContainer = ratePanel;
    manager->SoundOnButton = soundOn;
    manager->SoundOffButton = soundOff;
    manager->MusicOnButton = musicOn;
    manager->MusicOffButton = musicOff;
  }

  // Owned by the fixture; the images and the manager only get the plain pointers.
  std::unique_ptr<platform::Sprite> normal_, selected_;
};

}  // namespace menu_test
