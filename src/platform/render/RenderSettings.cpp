// Render settings and the sky materials.
#include "platform/render/RenderSettings.h"

#include <map>

#include "platform/render/MeshBuilder.h"

namespace platform {
namespace {

Color Hex(const char* hex) {
  Color c;
  ParseHexColor(hex, c);
  return c;
}

std::map<std::string, SkyGradient>& Skies() {
  static std::map<std::string, SkyGradient> skies = {
      // A clear day: deep blue overhead, pale at the horizon.
      {"Default", {Hex("#3F76C4"), Hex("#BFD6EA"), Hex("#6E6A66")}},
      // Cold, high and hazy over the snow.
      {"SnowSky", {Hex("#6F93BF"), Hex("#DCE6EF"), Hex("#C9D3DD")}},
      // Warm and humid over the jungle, green at the horizon.
      {"JungleSky", {Hex("#4C8FA8"), Hex("#A9CDBE"), Hex("#5A8987")}},
  };
  return skies;
}

}  // namespace

RenderSettings::RenderSettings(World&) {}

RenderSettings& RenderSettings::Get() {
  return World::Current()->GetService<RenderSettings>();
}

void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogDensity = 0.01f;
  skybox = "Default";
  ambientLight = {0.42f, 0.45f, 0.5f, 1};
}

void RenderSettings::DefineSky(const std::string& name, const SkyGradient& gradient) {
  Skies()[name] = gradient;
}

bool RenderSettings::ResolveSky(const std::string& skybox, SkyGradient& out) {
  Color flat;
  if (ParseHexColor(skybox.c_str(), flat)) {
    out = {flat, flat, flat};
    return true;
  }
  auto it = Skies().find(skybox);
  if (it == Skies().end()) return false;
  out = it->second;
  return true;
}

}  // namespace platform
