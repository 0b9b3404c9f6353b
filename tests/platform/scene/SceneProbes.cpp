// The scene tests' probes and their registration.
#include "SceneProbes.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/reflect/Registry.h"
#include "platform/scene/Resources.h"

using namespace platform;

namespace scene_test {

// Records what the test components do in one shared list, registers those components and a text
// resource with the platform, and manages the temporary folder they load from. The registrations
// are initialisers of namespace constants, so they run during static initialisation and no test
// has to call them. The list outlives each test, which is why TempAssets empties it when it sets
// up its folder.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// The peer's label is read at the moment of waking, so the entry also shows whether the peer's
// fields were already filled in. Without a peer the suffix is left out, as in "c.Awake".
void Probe::Awake() {
  Events().push_back(label + ".Awake" + (peer ? " peer=" + peer->label : ""));
}
void Probe::Start() {
  Events().push_back(label + ".Start");
}
void Probe::Update() {
  Events().push_back(label + ".Update");
}
void Probe::Hit() {
  Events().push_back(label + ".Hit");
}
void Probe::Say(std::string word) {
  Events().push_back(label + ".Say(" + word + ")");
}
void Probe::Add(int n) {
  count += n;
}
void Probe::Scale(float f) {
  Events().push_back(label + ".Scale(" + FormatFloat(f) + ")");
}

namespace {

// AtLeast, Names and Range apply to the field named just before them, so a new field must not be
// put between a field and its rule. The 1 given to Names for "side" is the value of its first name
// and has to match Side::Left.
const bool kProbe = RegisterClass<Probe>("Probe", [](ClassBuilder<Probe>& c) {
  c.Base<Behaviour>()
      .Field("label", &Probe::label)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("numbers", &Probe::numbers)
      .Field("mass", &Probe::mass)
      .AtLeast(0)
      .Field("mood", &Probe::mood)
      .Names({"Calm", "Angry"})
      .Field("side", &Probe::side)
      .Names({"Left", "Right"}, 1)
      .Field("share", &Probe::share)
      .Range(0, 1)
      .Field("other", &Probe::other)
      .Field("peer", &Probe::peer)
      .Field("targets", &Probe::targets)
      .Field("text", &Probe::text)
      .Field("onClick", &Probe::onClick)
      .Method("Hit", &Probe::Hit)
      .Method("Say", &Probe::Say)
      .Method("Add", &Probe::Add)
      .Method("Scale", &Probe::Scale);
});

const bool kPanel = RegisterClass<Panel>("Panel", [](ClassBuilder<Panel>& c) {
  c.Base<Behaviour>().Field("probe", &Panel::probe).Field("any", &Panel::any);
});

// Zero fails, and so does NaN, since any comparison with NaN is false.
bool Positive(const float& v) {
  return v > 0;
}
const bool kSized = RegisterClass<SizedProbe>("SizedProbe", [](ClassBuilder<SizedProbe>& c) {
  c.Base<Behaviour>()
      .Field("size", &SizedProbe::size)
      .Require(&SizedProbe::size, &Positive, "above 0");
});

const bool kAbstract = RegisterClass<AbstractProbe>(
    "AbstractProbe", [](ClassBuilder<AbstractProbe>& c) { c.Base<Behaviour>(); });

// The lambda is called on the spot so that the registration runs as an initialiser; the returned
// true only gives the constant a value.
const bool kFakeText = [] {
  Resources::RegisterLoader(typeid(FakeText), {".txt"},
                            [](const std::string& file, const std::string&) {
                              std::string text;
                              // Searching backwards from position 0 tests the prefix alone: "bad
                              // text" is refused, "not bad" loads, and so does an empty file.
                              if (!Resources::LoadTextFile(file, text) || text.rfind("bad", 0) == 0)
                                return std::unique_ptr<Resource>();
                              auto r = std::make_unique<FakeText>();
                              r->text = text;
                              // Converted explicitly because both returns of the lambda must have
                              // the same type for its return type to be deduced.
                              return std::unique_ptr<Resource>(std::move(r));
                            });
  return true;
}();

}  // namespace

TempAssets::TempAssets() {
  std::string pattern = (std::filesystem::temp_directory_path() / "morvak-scene-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and it creates a folder with
  // a unique name, so tests running side by side do not share files.
  dir_ = ::mkdtemp(pattern.data());
  root_ = dir_ / "assets";
  std::filesystem::create_directories(root_ / "scenes");
  std::filesystem::create_directories(root_ / "resources");
  Resources::SetRoot(root_.string());
  Events().clear();
}

TempAssets::~TempAssets() {
  // The cache is global. Emptying it keeps a later test that uses the same resource name from
  // receiving this test's object.
  Resources::UnloadAll();
  // With an error code the removal reports failure without throwing, which matters in a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TempAssets::Write(const std::string& relative, const std::string& text) const {
  const std::filesystem::path file = root_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the caller loads it. Writing to the same name again replaces the old text.
  std::ofstream(file) << text;
}

}  // namespace scene_test
