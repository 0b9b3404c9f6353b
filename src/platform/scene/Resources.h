// Resources by path: everything under assets/resources/ that the game names by a path
// without extension ("SFX/Jump", "Animals/Deer"). Each resource kind registers a loader with
// the file extensions it reads (the scene module registers Template, the UI Sprite, the audio
// module AudioClip ...); Load tries the extensions in order and caches the result by kind and
// path, so every caller gets the same object.
//
//   Resources::RegisterLoader(typeid(AudioClip), {".wav", ".ogg"},
//       [](const std::string& file, const std::string& path) { ... return clip; });
//   AudioClip* jump = Resources::Load<AudioClip>("SFX/Jump");  // null, with a log line, if missing
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Resource.h"

namespace platform {

class Resources {
 public:
  // Reads the file `file` (a full file name) as the resource `path`. Returns null when the
  // file cannot be read as this kind; the loader may log why, the cache logs the path.
  using Loader =
      std::function<std::unique_ptr<Resource>(const std::string& file, const std::string& path)>;

  // The assets/ folder (holding scenes/ and resources/). Default: the environment variable
  // MORVAK_ASSETS if set, else the installed game's share/morvak beside its bin/ (when the
  // running executable is an installed one), else the source tree's assets/ folder. Setting it
  // drops the cache, so do it before anything is loaded (start-up, tests).
  static void SetRoot(const std::string& assetsFolder);
  static const std::string& Root();

  template <class T>
  static T* Load(const std::string& path) {
    static_assert(std::is_base_of_v<Resource, T>, "Load reads resource kinds");
    return dynamic_cast<T*>(Load(std::type_index(typeid(T)), path));
  }
  static Resource* Load(std::type_index kind, const std::string& path);
  // The same without the log line: null and the reason in `error` ("no AudioClip resource
  // "SFX/Jmp" (looked for assets/resources/SFX/Jmp.wav, .ogg)"), for callers that report
  // the problem with their own location (the scene loader).
  static Resource* TryLoad(std::type_index kind, const std::string& path, std::string& error);

  // A later registration for the same kind replaces the earlier one.
  static void RegisterLoader(std::type_index kind, std::vector<std::string> extensions,
                             Loader loader);
  // Drops every cached resource (and every remembered failure). Pointers to them dangle.
  static void UnloadAll();

  // Content files (scenes, templates, clips and looks in JSON) larger than this are refused
  // before a byte is read: the largest real one is a few hundred kilobytes.
  static constexpr long long kMaxTextFileBytes = 16ll << 20;
  // The whole content of a file; false when it cannot be read, is not a regular file or is
  // larger than kMaxTextFileBytes, with the reason in `why` when given ("it holds 3221225472
  // bytes, more than the 16777216 a content file may").
  static bool LoadTextFile(const std::string& file, std::string& text, std::string* why = nullptr);
  // A file name as messages show it: "assets/scenes/Menu.json" for a file under the root.
  static std::string DisplayName(const std::string& file);
  // "AudioClip" for typeid(platform::AudioClip): the C++ name without its namespace.
  static std::string KindName(std::type_index kind);
};

}  // namespace platform
