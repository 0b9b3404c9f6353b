// Render settings and the sky materials.
#include "platform/render/RenderSettings.h"

#include <map>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/render/internal/LookFile.h"

namespace platform {
namespace {

// Every sky met so far by name; a name whose file could not be read is kept as nullopt so
// that its error is logged once.
std::map<std::string, std::optional<SkyGradient>>& Skies() {
  static std::map<std::string, std::optional<SkyGradient>> skies;
  return skies;
}

// Skies/<name>.json: {"top": colour, "horizon": colour, "ground": colour}.
std::optional<SkyGradient> LoadSky(const std::string& name) {
  content_json::Reader reader;
  look_file::json doc;
  SkyGradient g;
  if (look_file::Read("Skies/" + name, reader, doc) &&
      reader.OnlyKeys(doc, {"top", "horizon", "ground"}, "") &&
      look_file::ColourMember(reader, doc, "top", g.top, "", true) &&
      look_file::ColourMember(reader, doc, "horizon", g.horizon, "", true) &&
      look_file::ColourMember(reader, doc, "ground", g.ground, "", true))
    return g;
  Debug::LogError("Sky \"" + name + "\": " + reader.error);
  return std::nullopt;
}

}  // namespace

RenderSettings::RenderSettings(World&) {}

RenderSettings& RenderSettings::Get() {
  return World::Current()->GetService<RenderSettings>();
}

void RenderSettings::Reset() {
  fog = false;
  fogColour = {0.5f, 0.5f, 0.5f, 1};
  fogDensity = 0.01f;
  skybox = "Default";
  ambientLight = {0.42f, 0.45f, 0.5f, 1};
}

void RenderSettings::DefineSky(const std::string& name, const SkyGradient& gradient) {
  Skies()[name] = gradient;
}

bool RenderSettings::ResolveSky(const std::string& skybox, SkyGradient& out) {
  Colour flat;
  if (ParseHexColour(skybox, flat)) {
    out = {flat, flat, flat};
    return true;
  }
  if (skybox.empty()) return false;
  auto& skies = Skies();
  auto it = skies.find(skybox);
  if (it == skies.end()) it = skies.emplace(skybox, LoadSky(skybox)).first;
  if (!it->second) return false;
  out = *it->second;
  return true;
}

}  // namespace platform
