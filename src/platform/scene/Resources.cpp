// The resource cache and the table of loaders by resource kind.
#include "platform/scene/Resources.h"

#include <cxxabi.h>  // readable kind names in messages

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/scene/Template.h"
#include "platform/scene/internal/SceneDocument.h"

namespace platform {
namespace {

struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::Loader load;
};

// A cached load: the resource, or the reason it could not be had (so that a missing
// resource named by many objects is looked for, and its file read, once).
struct CacheEntry {
  std::unique_ptr<Resource> resource;
  std::string error;
};

struct State {
  std::string root;
  bool rootSet = false;
  std::map<std::type_index, LoaderEntry> loaders;
  std::map<std::pair<std::type_index, std::string>, CacheEntry> cache;
};

// Made on first use, so that other modules can register loaders from static initialisers.
State& S() {
  static State state = [] {
    State s;
    s.loaders.emplace(std::type_index(typeid(Template)),
                      LoaderEntry{{".json"}, &scene_detail::LoadTemplateResource});
    return s;
  }();
  return state;
}

std::string TrimSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/')
    p.pop_back();
  return p;
}

// An installed game keeps its assets at a fixed place beside its executable
// (bin/morvak and share/morvak): that folder when it holds scenes, else empty.
std::string InstalledAssets() {
#ifdef MORVAK_INSTALLED_ASSETS
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  const fs::path folder = (exe.parent_path() / MORVAK_INSTALLED_ASSETS).lexically_normal();
  if (fs::is_directory(folder / "scenes", ec)) return folder.string();
#endif
  return {};
}

}  // namespace

void Resources::SetRoot(const std::string& assetsFolder) {
  State& s = S();
  s.root = TrimSlashes(assetsFolder);
  s.rootSet = true;
  s.cache.clear();
}

const std::string& Resources::Root() {
  State& s = S();
  if (!s.rootSet) {
    const char* env = std::getenv("MORVAK_ASSETS");
    std::string installed = env && *env ? std::string() : InstalledAssets();
#ifdef MORVAK_SOURCE_ASSETS
    const char* fallback = MORVAK_SOURCE_ASSETS;
#else
    const char* fallback = "assets";
#endif
    s.root = TrimSlashes(env && *env ? env : !installed.empty() ? installed : fallback);
    s.rootSet = true;
  }
  return s.root;
}

Resource* Resources::Load(std::type_index kind, const std::string& path) {
  std::string error;
  Resource* r = TryLoad(kind, path, error);
  if (!r) Debug::LogError("Resources.Load: " + error);
  return r;
}

Resource* Resources::TryLoad(std::type_index kind, const std::string& path, std::string& error) {
  State& s = S();
  const std::string kindName = KindName(kind);
  if (path.empty()) {
    error = "a " + kindName + " resource needs a path, found an empty one";
    return nullptr;
  }
  auto key = std::make_pair(kind, path);
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    error = it->second.error;
    return it->second.resource.get();
  }
  auto loader = s.loaders.find(kind);
  if (loader == s.loaders.end()) {
    error = "no loader is registered for " + kindName + " resources (wanted " + Quoted(path) + ")";
    return nullptr;  // not cached: the loader may be registered later
  }
  // Copied: a loader may load other resources (a template its nested templates), which
  // may register more loaders.
  const LoaderEntry entry = loader->second;
  const std::string base = Root() + "/resources/" + path;
  CacheEntry result;
  std::string looked;
  for (const std::string& ext : entry.extensions) {
    const std::string file = base + ext;
    looked += (looked.empty() ? DisplayName(file) : ", " + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    result.resource = entry.load(file, path);
    if (result.resource)
      result.resource->path = path;
    else
      result.error = "the " + kindName + " resource \"" + path + "\" could not be loaded from " +
                     DisplayName(file);
    break;
  }
  if (!result.resource && result.error.empty())
    result.error = "no " + kindName + " resource \"" + path + "\" (looked for " + looked + ")";
  error = result.error;
  Resource* raw = result.resource.get();
  s.cache[key] = std::move(result);
  return raw;
}

void Resources::RegisterLoader(std::type_index kind, std::vector<std::string> extensions,
                               Loader loader) {
  State& s = S();
  s.loaders.insert_or_assign(kind, LoaderEntry{std::move(extensions), std::move(loader)});
  // Failures remembered for this kind came from the loader this one replaces.
  for (auto it = s.cache.begin(); it != s.cache.end();)
    it = (it->first.first == kind && !it->second.resource) ? s.cache.erase(it) : std::next(it);
}

void Resources::UnloadAll() {
  S().cache.clear();
}

bool Resources::LoadTextFile(const std::string& file, std::string& text, std::string* why) {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec) return fail(ec.message());
  if (!std::filesystem::is_regular_file(status)) return fail("it is not a regular file");
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return fail(ec.message());
  if (static_cast<long long>(size) > kMaxTextFileBytes)
    return fail("it holds " + std::to_string(size) + " bytes, more than the " +
                std::to_string(kMaxTextFileBytes) + " a content file may");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("it cannot be opened");
  // Never more than the cap, should the file grow after it was looked at.
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad() || in.gcount() != static_cast<std::streamsize>(bytes.size()))
    return fail("it could not be read whole");
  text = std::move(bytes);
  return true;
}

std::string Resources::DisplayName(const std::string& file) {
  const std::string& root = Root();
  if (file.size() > root.size() && file.compare(0, root.size(), root) == 0 &&
      file[root.size()] == '/') {
    std::string folder = std::filesystem::path(root).filename().string();
    if (folder.empty()) folder = root;
    return folder + file.substr(root.size());
  }
  return file;
}

std::string Resources::KindName(std::type_index kind) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : kind.name();
  std::free(demangled);
  if (size_t colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
  return name;
}

}  // namespace platform
