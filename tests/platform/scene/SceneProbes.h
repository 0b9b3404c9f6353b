// Small behaviours and a resource kind for the scene tests, registered once in
// SceneProbes.cpp, and a temporary assets/ folder that the resource cache reads from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Resource.h"
#include "platform/reflect/CallBinding.h"

namespace scene_test {

// What the probes did, in order ("manager.Awake peer=bar", "bar.Start" ...).
std::vector<std::string>& Events();

// A text file under resources/ ("Notes/Hello" is Notes/Hello.txt). A file whose text
// starts with "bad" cannot be loaded.
class FakeText : public platform::Resource {
 public:
  std::string text;
};

class Probe : public platform::Behaviour {
 public:
  enum class Mood { Calm, Angry };
  enum class Side { Left = 1, Right = 2 };
  std::string label = "probe";
  int count = 0;
  float speed = 1.5f;  // a default that content may leave alone
  bool flag = false;
  platform::Vector3 offset;
  platform::Color tint;
  std::vector<int> numbers{7};
  float mass = 1;  // kilograms, 0 or more
  Mood mood = Mood::Calm;
  Side side = Side::Left;
  float share = 0.5f;  // 0 .. 1
  platform::GameObject* other = nullptr;
  Probe* peer = nullptr;
  std::vector<platform::GameObject*> targets;
  FakeText* text = nullptr;
  std::vector<platform::CallBinding> onClick;

  void Awake() override;
  void Start() override;
  void Update() override;
  void Hit();
  void Say(std::string word);
  void Add(int n);
  void Scale(float f);
};

class Panel : public platform::Behaviour {
 public:
  Probe* probe = nullptr;
  platform::Component* any = nullptr;
};

// A probe with a rule on its value: content must give it a size above 0.
class SizedProbe : public platform::Behaviour {
 public:
  float size = 0;
};

// Registered, but without a factory: content cannot create it.
class AbstractProbe : public platform::Behaviour {
 public:
  virtual void Shape() = 0;
};

// A fresh assets/ folder (scenes/ and resources/) in the temporary directory, made the
// resource root for the test's life.
class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;
  // Writes `text` to `relative` under assets/ ("scenes/A.json"), making folders.
  void Write(const std::string& relative, const std::string& text) const;
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path dir_, root_;
};

}  // namespace scene_test
