// The 3D pass: sky dome, terrains, then every model renderer, lit by the sun and fogged by
// the render settings. Lighting and fog are worked out per vertex, so the flat low-poly
// faces cost the fragment stage almost nothing (the frame runs on software renderers too).
#include "platform/gl/internal/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ModelPose.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/ui/Minimap.h"

namespace platform {
namespace {

// The model shader's body, in three builds: plain (terrain) uses the one matrix in the
// palette's first place; INSTANCED (props) reads each copy's matrix and coat colour from its
// instance attributes, so all copies of a prop are one draw; SKINNED and INSTANCED together
// (animals of one kind) read each copy's bones from a uniform block, at
// gl_InstanceID * uBonesPerCopy, and its coat colour from its instance attributes.
const char* kModelVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aExtra;  // x: bone, y: 1 on coat faces
#if INSTANCED
layout(location = 4) in vec4 aWorld0;  // the copy's world matrix, by columns
layout(location = 5) in vec4 aWorld1;
layout(location = 6) in vec4 aWorld2;
layout(location = 7) in vec4 aWorld3;
layout(location = 8) in vec4 aTint;
#endif
uniform mat4 uViewProj;
#if SKINNED && INSTANCED
// Each bone is the top three rows of its matrix (the fourth is always 0 0 0 1): a quarter
// fewer values to fetch per vertex, and more bones in the block.
layout(std140) uniform Bones { vec4 uRows[3 * 341]; };
uniform int uBonesPerCopy;
#else
uniform mat4 uBones[16];
#endif
uniform vec4 uTint;       // rgb: the coat colour in place of the model's; a: 1 when it applies
uniform vec3 uLightDir;   // the way the sunlight travels, world space, unit length
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFog;        // rgb: colour; a: density per world unit, 0 without fog
out vec3 vColour;
void main() {
#if SKINNED && INSTANCED
  int bone = 3 * (gl_InstanceID * uBonesPerCopy + int(aExtra.x + 0.5));
  vec4 r0 = uRows[bone], r1 = uRows[bone + 1], r2 = uRows[bone + 2];
  vec4 p = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
  vec3 n = normalize(vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal)));
  vec4 tint = aTint;
#else
#if INSTANCED
  mat4 m = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
  vec4 tint = aTint;
#else
  mat4 m = uBones[0];
  vec4 tint = uTint;
#endif
  vec4 world = m * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(m) * aNormal);
#endif
  vec3 base = mix(aColour.rgb, tint.rgb, aExtra.y * tint.a);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = base * (uAmbient + uLightColour * diffuse);
  float d = uFog.a * distance(world.xyz, uCameraPos);
  vColour = mix(uFog.rgb, lit, exp(-d * d));
  gl_Position = uViewProj * world;
}
)";

const char* kColourFragment = R"(#version 300 es
precision mediump float;
in vec3 vColour;
out vec4 fragColour;
void main() { fragColour = vec4(vColour, 1.0); }
)";

// Soft round shadows on the ground under the animals and the props: a square per shadow
// whose fragments work out the disc, dark in the middle and fading to nothing at its rim,
// faded by the fog as the ground is and by the animal's height above the ground. Four
// corners a shadow, all the shadows in one draw, their corners placed in the world before
// it: a software renderer shades every vertex on the main thread and pays for each copy of
// an instanced draw as for a draw of its own, so the roundness costs pixels on the raster
// threads instead.
const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;  // world space
layout(location = 1) in vec3 aNormal;    // x, z: -1..1 across the square; y: its strength, 0..1
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec4 uFog;
out vec2 vAcross;
out float vStrength;
void main() {
  float d = uFog.a * distance(aPosition, uCameraPos);
  vAcross = aNormal.xz;
  vStrength = aNormal.y * exp(-d * d);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// 0.42 at the centre, 0.3 half-way out, nothing at the rim: 0.42 (1 - r²), no root to take.
const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vAcross;
in float vStrength;
out vec4 fragColour;
void main() {
  float a = 0.42 * max(1.0 - dot(vAcross, vAcross), 0.0);
  fragColour = vec4(0.0, 0.0, 0.0, a * vStrength);
}
)";

// The corners of a shadow's square, (x, z) across it: -1..1 on the ground plane, facing up;
// its two triangles (kShadowCorner indices) wind clockwise seen from above (the world is
// left-handed).
constexpr float kShadowCorners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
constexpr std::uint32_t kShadowTriangles[6] = {0, 1, 2, 0, 2, 3};

const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;  // a direction from the camera
layout(location = 2) in vec4 aColour;     // weights of the top, horizon and ground colours
uniform mat4 uViewProj;                  // the camera's turn and projection, no position
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColour;
void main() {
  vColour = aColour.x * uTop + aColour.y * uHorizon + aColour.z * uGround;
  vec4 p = uViewProj * vec4(aPosition, 1.0);
  gl_Position = p.xyww;  // on the far plane
}
)";

// How much of the top, horizon and ground colour the sky shows at an elevation (degrees).
Vector3 SkyWeights(float elevation) {
  if (elevation >= 0) {
    float t = std::pow(elevation / 90.0f, 0.6f);
    return Vector3{t, 1 - t, 0};
  }
  float t = std::min(1.0f, -elevation / 12.0f);
  return Vector3{0, 1 - t, t};
}

// The dome reaches this far below the horizon; under it the frame keeps its clear colour,
// which is the dome's colour at that edge. Drawing only the upper part saves filling the
// half of the screen that the ground covers anyway (a software renderer pays per pixel).
constexpr float kSkyLowestElevation = -8;  // degrees

Colour SkyColourAt(const SkyGradient& sky, float elevation) {
  Vector3 w = SkyWeights(elevation);
  return {sky.top.r * w.x + sky.horizon.r * w.y + sky.ground.r * w.z,
          sky.top.g * w.x + sky.horizon.g * w.y + sky.ground.g * w.z,
          sky.top.b * w.x + sky.horizon.b * w.y + sky.ground.b * w.z, 1};
}

// The sky dome: rings of directions from just below the horizon to straight up, each vertex
// carrying its weights of the three colours.
std::vector<MeshVertex> BuildSkyDome() {
  const float elevations[] = {kSkyLowestElevation, 0, 6, 16, 32, 55, 90};  // degrees
  const int rings = static_cast<int>(std::size(elevations));
  const int slices = 16;
  auto weights = SkyWeights;
  auto dir = [](float elev, float az) {
    float e = elev * Mathf::Deg2Rad;
    return Vector3{std::cos(e) * std::cos(az), std::sin(e), std::cos(e) * std::sin(az)} * 10.0f;
  };
  std::vector<MeshVertex> out;
  auto push = [&](Vector3 p, Vector3 w) {
    MeshVertex v{};
    v.px = p.x, v.py = p.y, v.pz = p.z;
    v.r = static_cast<std::uint8_t>(w.x * 255 + 0.5f);
    v.g = static_cast<std::uint8_t>(w.y * 255 + 0.5f);
    v.b = static_cast<std::uint8_t>(w.z * 255 + 0.5f);
    v.a = 255;
    out.push_back(v);
  };
  for (int i = 0; i + 1 < rings; ++i)
    for (int j = 0; j < slices; ++j) {
      float a0 = 2 * Mathf::PI * static_cast<float>(j) / slices;
      float a1 = 2 * Mathf::PI * static_cast<float>(j + 1) / slices;
      float e0 = elevations[i], e1 = elevations[i + 1];
      Vector3 w0 = weights(e0), w1 = weights(e1);
      push(dir(e0, a0), w0), push(dir(e1, a0), w1), push(dir(e1, a1), w1);
      push(dir(e0, a0), w0), push(dir(e1, a1), w1), push(dir(e0, a1), w0);
    }
  return out;
}

// The six planes of a view volume, from a view-projection matrix; a plane keeps points
// with dot(n, p) + d >= 0.
struct Frustum {
  float planes[6][4];
  explicit Frustum(const Matrix4& m) {
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float* p = planes[i * 2 + s];
        float sign = s == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c)
          p[c] = m.at(3, c) + sign * m.at(i, c);
        float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 0)
          for (int c = 0; c < 4; ++c)
            p[c] /= len;
      }
  }
  // False when the box lies wholly outside one of the planes.
  bool BoxVisible(Vector3 lo, Vector3 hi) const {
    for (const auto& p : planes) {
      // The box's corner farthest along the plane's normal.
      float x = p[0] >= 0 ? hi.x : lo.x, y = p[1] >= 0 ? hi.y : lo.y, z = p[2] >= 0 ? hi.z : lo.z;
      if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
    }
    return true;
  }
  bool SphereVisible(Vector3 c, float r) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
  }
};

// Sorts a terrain's triangles into square pieces of the ground (a ring of pieces around
// them holds the flat apron beyond the edges, cut along the same lines) and returns each
// piece's run of vertices in `out`. A software renderer shades every vertex it is sent, so
// the pieces behind the camera or beyond the minimap's square are better never sent.
std::vector<MeshVertex> SplitIntoChunks(const std::vector<MeshVertex>& in, float sizeX, float sizeZ,
                                        std::vector<Vector3>& boundsLo,
                                        std::vector<Vector3>& boundsHi, std::vector<int>& starts) {
  constexpr int kCuts = 8;  // pieces along each side of the terrain itself
  const float cx = std::max(sizeX, 1e-3f) / kCuts, cz = std::max(sizeZ, 1e-3f) / kCuts;
  const int side = kCuts + 2;
  auto cell = [&](float v, float size) {
    return std::clamp(static_cast<int>(std::floor(v / size)), -1, kCuts) + 1;
  };
  std::vector<std::vector<MeshVertex>> pieces(static_cast<size_t>(side * side));
  for (size_t i = 0; i + 2 < in.size(); i += 3) {
    const float mx = (in[i].px + in[i + 1].px + in[i + 2].px) / 3;
    const float mz = (in[i].pz + in[i + 1].pz + in[i + 2].pz) / 3;
    auto& piece = pieces[static_cast<size_t>(cell(mz, cz) * side + cell(mx, cx))];
    piece.insert(piece.end(), in.begin() + static_cast<std::ptrdiff_t>(i),
                 in.begin() + static_cast<std::ptrdiff_t>(i + 3));
  }
  std::vector<MeshVertex> out;
  out.reserve(in.size());
  for (const auto& piece : pieces) {
    if (piece.empty()) continue;
    Vector3 plo{piece[0].px, piece[0].py, piece[0].pz}, phi = plo;
    for (const MeshVertex& v : piece) {
      plo = {std::min(plo.x, v.px), std::min(plo.y, v.py), std::min(plo.z, v.pz)};
      phi = {std::max(phi.x, v.px), std::max(phi.y, v.py), std::max(phi.z, v.pz)};
    }
    starts.push_back(static_cast<int>(out.size()));
    boundsLo.push_back(plo);
    boundsHi.push_back(phi);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  starts.push_back(static_cast<int>(out.size()));
  return out;
}

float MaxAxis(Vector3 v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// FNV-1a over the bytes of `v`, folded into `h`.
template <class T>
void Mix(std::uint64_t& h, const T& v) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
  for (size_t i = 0; i < sizeof(T); ++i)
    h = (h ^ bytes[i]) * 1099511628211ull;
}

// `v`'s 64-bit words folded into `h` a word at a time: for what every prop adds each frame,
// where Mix's byte at a time would cost more than the rest of its test.
template <class T>
void MixWords(std::uint64_t& h, const T& v) {
  static_assert(sizeof(T) % sizeof(std::uint64_t) == 0);
  std::uint64_t words[sizeof(T) / sizeof(std::uint64_t)];
  std::memcpy(words, &v, sizeof(T));
  for (std::uint64_t w : words)
    h = (h ^ w) * 1099511628211ull;
}

// What a world without a RenderList (nothing to draw) offers.
const std::vector<Ref<TerrainRenderer>> kNoTerrains;
const std::vector<Ref<ModelRenderer>> kNoModels;

const RenderSettings& DefaultSettings() {
  static const RenderSettings defaults;
  return defaults;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [model, mesh] : meshes_)
    gl::Free(mesh);
  for (auto& [id, t] : terrains_)
    gl::Free(t.mesh);
  gl::Free(skyDome_);
  gl::Free(shadowCorners_);
  if (shadow_.id) glDeleteProgram(shadow_.id);
  for (auto& [id, m] : minimaps_)
    FreeMinimapPicture(m);
  if (static_.id) glDeleteProgram(static_.id);
  if (instanced_.id) glDeleteProgram(instanced_.id);
  if (herd_.id) glDeleteProgram(herd_.id);
  if (boneBuffer_) glDeleteBuffers(1, &boneBuffer_);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (sky_.id) glDeleteProgram(sky_.id);
}

bool SceneRenderer::BuildModelProgram(bool skinned, bool instanced, ModelProgram& p,
                                      std::string& error) {
  const std::string source = std::string("#version 300 es\n#define SKINNED ") +
                             (skinned ? "1" : "0") + "\n#define INSTANCED " +
                             (instanced ? "1" : "0") + kModelVertexBody;
  p.id = gl::BuildProgram(source.c_str(), kColourFragment, error);
  if (!p.id) return false;
  p.viewProj = glGetUniformLocation(p.id, "uViewProj");
  p.bones = glGetUniformLocation(p.id, "uBones");
  p.tint = glGetUniformLocation(p.id, "uTint");
  p.lightDir = glGetUniformLocation(p.id, "uLightDir");
  p.lightColour = glGetUniformLocation(p.id, "uLightColour");
  p.ambient = glGetUniformLocation(p.id, "uAmbient");
  p.cameraPos = glGetUniformLocation(p.id, "uCameraPos");
  p.fog = glGetUniformLocation(p.id, "uFog");
  p.bonesPerCopy = glGetUniformLocation(p.id, "uBonesPerCopy");
  if (skinned && instanced) {
    const GLuint block = glGetUniformBlockIndex(p.id, "Bones");
    if (block == GL_INVALID_INDEX) {
      error = "the animals' shader has no bone block";
      return false;
    }
    glUniformBlockBinding(p.id, block, 0);
  }
  return true;
}

bool SceneRenderer::Init(std::string& /*error*/) {
  glGenBuffers(1, &instanceBuffer_);
  glGenBuffers(1, &boneBuffer_);
  skyDome_ = gl::Upload(BuildSkyDome());
  shadowCorners_ = gl::Upload({});  // filled each frame
  glGenBuffers(1, &shadowCorners_.ebo);
  shadowCorners_.indexType = GL_UNSIGNED_INT;
  return true;
}

bool SceneRenderer::BuildProgram(int step, std::string& error) {
  switch (step) {
    case 0:
      return BuildModelProgram(false, false, static_, error);
    case 1:
      return BuildModelProgram(false, true, instanced_, error);
    case 2:
      return BuildModelProgram(true, true, herd_, error);
    case 3:
      sky_.id = gl::BuildProgram(kSkyVertex, kColourFragment, error);
      if (!sky_.id) return false;
      sky_.viewProj = glGetUniformLocation(sky_.id, "uViewProj");
      sky_.top = glGetUniformLocation(sky_.id, "uTop");
      sky_.horizon = glGetUniformLocation(sky_.id, "uHorizon");
      sky_.ground = glGetUniformLocation(sky_.id, "uGround");
      return true;
    default:
      shadow_.id = gl::BuildProgram(kShadowVertex, kShadowFragment, error);
      if (!shadow_.id) return false;
      shadow_.viewProj = glGetUniformLocation(shadow_.id, "uViewProj");
      shadow_.cameraPos = glGetUniformLocation(shadow_.id, "uCameraPos");
      shadow_.fog = glGetUniformLocation(shadow_.id, "uFog");
      return true;
  }
}

bool SceneRenderer::WarmUp() {
  if (programsFailed_ || programsBuilt_ >= kProgramSteps) return false;
  std::string error;
  if (!BuildProgram(programsBuilt_, error)) {
    programsFailed_ = true;
    Debug::LogError("Render: " + error + "; the 3D pass is not drawn");
    return false;
  }
  ++programsBuilt_;
  return programsBuilt_ < kProgramSteps;
}

bool SceneRenderer::ProgramsReady() {
  while (WarmUp()) {
  }
  return !programsFailed_;
}

void SceneRenderer::WarnOnce(const std::string& key, const std::string& text) {
  if (warned_.insert(key).second) Debug::LogWarning(text);
}

const gl::GpuMesh& SceneRenderer::MeshFor(const std::vector<MeshVertex>& triangles,
                                          bool instanced) {
  auto it = meshes_.find(&triangles);
  if (it != meshes_.end()) return it->second;
  gl::GpuMesh mesh = gl::UploadIndexed(triangles);
  if (instanced) gl::AttachInstances(mesh, instanceBuffer_);
  return meshes_.emplace(&triangles, mesh).first->second;
}

void SceneRenderer::Draw(World& world, int width, int height, float dt) {
  stats_ = {};
  // Minimaps that were not shown last frame are gone or hidden: their pictures go too.
  for (auto it = minimaps_.begin(); it != minimaps_.end();) {
    if (!it->second.used) {
      FreeMinimapPicture(it->second);
      it = minimaps_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  Camera* cam = Camera::FindMain(world);
  if (!cam) {
    // Nothing looks at the scene: black, as an engine shows a scene without a camera.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  const RenderSettings* found = world.FindService<RenderSettings>();
  const RenderSettings& rs = found ? *found : DefaultSettings();
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;

  SkyGradient sky{};
  bool drawSky = false;
  if (cam->clearFlags == CameraClearFlags::Skybox && !rs.skybox.empty()) {
    drawSky = RenderSettings::ResolveSky(rs.skybox, sky);
    if (!drawSky)
      WarnOnce("sky:" + rs.skybox, "Render: no sky material named \"" + rs.skybox +
                                       "\"; the camera's background colour shows instead");
  }
  Colour clear = drawSky ? SkyColourAt(sky, kSkyLowestElevation) : cam->backgroundColour;
  GLbitfield mask = GL_DEPTH_BUFFER_BIT;
  if (cam->clearFlags == CameraClearFlags::Skybox ||
      cam->clearFlags == CameraClearFlags::SolidColour)
    mask |= GL_COLOR_BUFFER_BIT;
  if (cam->clearFlags == CameraClearFlags::Nothing) mask = 0;
  glClearColor(clear.r, clear.g, clear.b, 1);
  if (mask) glClear(mask);
  const Matrix4 viewProj = cam->ProjectionMatrix(aspect) * cam->ViewMatrix();
  const float pixelsPerUnit =
      static_cast<float>(height) * 0.5f /
      std::tan(Mathf::Clamp(cam->fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  DrawContents(world, rs, viewProj, cam->transform()->position(), pixelsPerUnit, dt, true, cam);
  // The sky last, on the far plane behind everything: only the pixels nothing else covered
  // are shaded for it.
  if (drawSky) DrawSky(*cam, aspect, sky);
}

void SceneRenderer::DrawContents(World& world, const RenderSettings& rs, const Matrix4& viewProj,
                                 Vector3 camPos, float pixelsPerUnit, float dt, bool animals,
                                 const Camera* camera) {
  // The shaders are built for the first frame that has something in 3D to draw.
  const RenderList* list = world.FindService<RenderList>();
  const bool anything =
      reference_ || (list && (!list->terrains().empty() || !list->models().empty()));
  if (anything && !ProgramsReady()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the world is left-handed: outward faces wind clockwise on screen
  glDisable(GL_BLEND);

  Vector3 lightDir = Quaternion::Euler(50, -30, 0) * Vector3::forward();
  Colour lightColour{1.0f, 0.96f, 0.88f, 1};
  if (Light* sun = Light::FindSun(world)) {
    lightDir = sun->transform()->forward().normalized();
    lightColour = {sun->colour.r * sun->intensity, sun->colour.g * sun->intensity,
                   sun->colour.b * sun->intensity, 1};
  }
  mainPass_ = animals;
  if (animals) {
    // What the minimap draws begins with the light (DrawModels and DrawTerrains add the rest).
    mapContents_ = 14695981039346656037ull;
    Mix(mapContents_, lightDir);
    Mix(mapContents_, lightColour);
    Mix(mapContents_, rs.ambientLight);
  }
  for (const ModelProgram* p : {&static_, &instanced_, &herd_}) {
    if (!p->id) continue;  // not built yet: nothing in 3D has been drawn so far
    glUseProgram(p->id);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(p->lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(p->lightColour, lightColour.r, lightColour.g, lightColour.b);
    glUniform3f(p->ambient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    glUniform3f(p->cameraPos, camPos.x, camPos.y, camPos.z);
    glUniform4f(p->fog, rs.fogColour.r, rs.fogColour.g, rs.fogColour.b,
                rs.fog ? std::max(rs.fogDensity, 0.0f) : 0.0f);
  }
  current_ = nullptr;

  if (reference_ && animals) {
    // The reference frame: everything the level showed, already in world space, one call.
    const ModelProgram& p = UseStaticProgram();
    const Matrix4 identity;
    glUniformMatrix4fv(p.bones, 1, GL_FALSE, identity.m);
    glUniform4f(p.tint, 0, 0, 0, 0);
    glBindVertexArray(reference_->vao);
    gl::DrawAll(*reference_);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return;
  }
  DrawModels(world, dt, viewProj, camPos, pixelsPerUnit, animals, camera);
  DrawTerrains(world, viewProj);
  if (!shadows_.empty()) {
    // Over the ground and under the animals: blended, tested against depth but not written,
    // pulled a little towards the camera so the ground does not cut through them.
    glUseProgram(shadow_.id);
    current_ = nullptr;
    glUniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(shadow_.cameraPos, camPos.x, camPos.y, camPos.z);
    glUniform4f(shadow_.fog, rs.fogColour.r, rs.fogColour.g, rs.fogColour.b,
                rs.fog ? std::max(rs.fogDensity, 0.0f) : 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    // Each shadow's corners through its matrix (the square lies in its x-z plane).
    corners_.resize(shadows_.size() * 4);
    MeshVertex* v = corners_.data();
    for (const gl::Instance& in : shadows_) {
      const float* m = in.world;  // by columns
      for (const auto& c : kShadowCorners) {
        v->px = m[0] * c[0] + m[8] * c[1] + m[12];
        v->py = m[1] * c[0] + m[9] * c[1] + m[13];
        v->pz = m[2] * c[0] + m[10] * c[1] + m[14];
        v->nx = c[0], v->ny = in.tint[0], v->nz = c[1];
        ++v;
      }
    }
    glBindVertexArray(shadowCorners_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowCorners_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(MeshVertex)),
                 corners_.data(), GL_STREAM_DRAW);
    if (shadows_.size() > shadowSquares_) {
      // The squares' triangles, for twice as many as this frame has (kept till more come).
      shadowSquares_ = shadows_.size() * 2;
      std::vector<std::uint32_t> indices;
      indices.reserve(shadowSquares_ * 6);
      for (std::size_t q = 0; q < shadowSquares_; ++q)
        for (std::uint32_t i : kShadowTriangles)
          indices.push_back(static_cast<std::uint32_t>(q * 4) + i);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowCorners_.ebo);  // held by the vertex array
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    }
    shadowCorners_.count = static_cast<GLsizei>(shadows_.size() * 6);
    gl::DrawAll(shadowCorners_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

const SceneRenderer::ModelProgram& SceneRenderer::UseStaticProgram() {
  const ModelProgram* p = &static_;
  if (p != current_) glUseProgram(p->id);
  current_ = p;
  return *p;
}

void SceneRenderer::FreeMinimapPicture(MinimapPicture& picture) {
  if (picture.framebuffer) glDeleteFramebuffers(1, &picture.framebuffer);
  if (picture.colour) glDeleteTextures(1, &picture.colour);
  if (picture.depth) glDeleteRenderbuffers(1, &picture.depth);
  picture.framebuffer = picture.colour = picture.depth = 0;
  picture.width = picture.height = 0;
  picture.policy.Invalidate();
}

bool SceneRenderer::HasMinimapPicture(const Minimap& minimap) const {
  auto it = minimaps_.find(minimap.GetInstanceID());
  return it != minimaps_.end() && it->second.framebuffer != 0;
}

GLuint SceneRenderer::DrawMinimap(World& world, const Minimap& minimap, int w, int h) {
  if (w <= 0 || h <= 0) return 0;
  // Straight down from above the target; the world's +z (or the target's forward) is up on
  // the map, +x to the right, and the view reaches viewExtent() to each edge.
  Vector3 up = Vector3::forward();
  const GameObject* target = minimap.target.get();
  if (target && minimap.rotateWithTarget) {
    Vector3 f = target->transform()->forward();
    f.y = 0;
    if (f.sqrMagnitude() > 1e-8f) up = f.normalized();
  }
  const Vector3 pos = minimap.cameraPosition();
  const float height = std::max(minimap.height(), 0.1f);
  const float fov = Mathf::Clamp(minimap.fieldOfView, 1.0f, 179.0f);
  const MinimapView view{pos, up, height, fov, w, h, mapContents_};

  MinimapPicture& picture = minimaps_[minimap.GetInstanceID()];
  picture.used = true;
  if (picture.framebuffer && (picture.width != w || picture.height != h))
    FreeMinimapPicture(picture);
  if (!picture.framebuffer) {
    glGenTextures(1, &picture.colour);
    glBindTexture(GL_TEXTURE_2D, picture.colour);
    gl::UploadTexture(GL_RGBA8, w, h, GL_RGBA, nullptr);
    // Shown pixel for pixel at the size it was drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &picture.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, picture.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &picture.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, picture.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!complete) {
      WarnOnce("minimap-fbo",
               "Render: the minimap's picture cannot be drawn off screen; the "
               "map stays empty");
      FreeMinimapPicture(picture);
      return 0;
    }
    picture.width = w;
    picture.height = h;
  }
  if (!picture.policy.NeedsRefresh(view)) return picture.colour;

  const RenderSettings* found = world.FindService<RenderSettings>();
  RenderSettings rs = found ? *found : DefaultSettings();
  rs.fog = false;  // the map shows everything in its square
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  gl::BeginOffscreenPass(picture.framebuffer);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.12f, 0.14f, 0.12f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Quaternion rot = Quaternion::LookRotation(Vector3::down(), up);
  const Matrix4 proj =
      Matrix4::Perspective(fov, 1.0f, std::max(0.1f, height * 0.01f), height * 4 + 100);
  // Animals show as their icons on the map, so the map draws the ground and the props.
  const float pixelsPerUnit = static_cast<float>(h) * 0.5f / std::tan(fov * 0.5f * Mathf::Deg2Rad);
  DrawContents(world, rs, proj * Matrix4::View(pos, rot), pos, pixelsPerUnit, 0, false);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  picture.policy.Refreshed(view);
  ++stats_.minimapRedraws;
  return picture.colour;
}

void SceneRenderer::DrawSky(const Camera& camera, float aspect, const SkyGradient& sky) {
  Matrix4 view = Matrix4::Rotate(camera.transform()->rotation().Inverse());
  // Near and far planes that hold the dome's radius of 10 whatever the camera's own are.
  Matrix4 proj =
      Matrix4::Perspective(Mathf::Clamp(camera.fieldOfView, 1.0f, 179.0f), aspect, 0.5f, 50.0f);
  Matrix4 vp = proj * view;
  // Tested against the depth of what was drawn (the dome lies on the far plane, where the
  // cleared depth is), not written.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  if (!ProgramsReady()) return;
  glUseProgram(sky_.id);
  glUniformMatrix4fv(sky_.viewProj, 1, GL_FALSE, vp.m);
  glUniform3f(sky_.top, sky.top.r, sky.top.g, sky.top.b);
  glUniform3f(sky_.horizon, sky.horizon.r, sky.horizon.g, sky.horizon.b);
  glUniform3f(sky_.ground, sky.ground.r, sky.ground.g, sky.ground.b);
  glBindVertexArray(skyDome_.vao);
  gl::DrawTriangles(0, skyDome_.count);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::DrawTerrains(World& world, const Matrix4& viewProj) {
  for (auto& [id, t] : terrains_)
    t.used = false;
  const RenderList* list = world.FindService<RenderList>();
  for (TerrainRenderer* tr : list ? list->terrains() : kNoTerrains) {
    if (!tr || !tr->isActiveAndEnabled()) continue;
    Matrix4 model;
    std::string key;
    if (!tr->Describe(model, key)) {
      WarnOnce("terrain:" + std::to_string(tr->GetInstanceID()),
               "TerrainRenderer on \"" + tr->gameObject()->Path() +
                   "\": no Terrain on its object; nothing is drawn");
      continue;
    }
    TerrainMesh& tm = terrains_[tr->GetInstanceID()];
    tm.used = true;
    if (tm.key != key) tm.keyHash = std::hash<std::string>{}(key);
    if (mainPass_) {
      Mix(mapContents_, tr->GetInstanceID());
      Mix(mapContents_, tm.keyHash);
    }
    if (tm.key != key || !tm.mesh.vao) {
      gl::Free(tm.mesh);
      std::vector<Vector3> lo, hi;
      std::vector<int> starts;
      const Terrain* terrain = tr->GetComponent<Terrain>();
      tm.cpu = SplitIntoChunks(tr->BuildMesh(), terrain->size.x, terrain->size.z, lo, hi, starts);
      tm.mesh = gl::Upload(tm.cpu);
      tm.chunks.clear();
      for (size_t i = 0; i < lo.size(); ++i)
        tm.chunks.push_back({starts[i], starts[i + 1] - starts[i], lo[i], hi[i]});
      tm.key = key;
    }
    const ModelProgram& p = UseStaticProgram();
    glUniformMatrix4fv(p.bones, 1, GL_FALSE, model.m);
    glUniform4f(p.tint, 0, 0, 0, 0);
    glBindVertexArray(tm.mesh.vao);
    // The pieces in view, neighbouring runs sent as one draw.
    const Frustum frustum(viewProj * model);
    GLint runFirst = 0;
    GLsizei runCount = 0;
    for (const TerrainChunk& c : tm.chunks) {
      if (!frustum.BoxVisible(c.min, c.max)) continue;
      if (capture_ && mainPass_)
        Capture(tm.cpu, static_cast<size_t>(c.first), static_cast<size_t>(c.count), &model, 1,
                Colour::clear(), false);
      if (runCount > 0 && runFirst + runCount == c.first) {
        runCount += c.count;
        continue;
      }
      if (runCount > 0) gl::DrawTriangles(runFirst, runCount);
      runFirst = c.first;
      runCount = c.count;
    }
    if (runCount > 0) gl::DrawTriangles(runFirst, runCount);
    ++stats_.terrains;
  }
  // Terrains that are gone free their meshes.
  for (auto it = terrains_.begin(); it != terrains_.end();) {
    if (!it->second.used) {
      gl::Free(it->second.mesh);
      it = terrains_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::Capture(const std::vector<MeshVertex>& triangles, size_t first, size_t count,
                            const Matrix4* mats, size_t matCount, Colour tint, bool mirrored) {
  const size_t end = std::min(triangles.size(), first + count);
  for (size_t i = first; i + 3 <= end; i += 3)
    for (int k = 0; k < 3; ++k) {
      // A mirrored copy turns its faces inside out: its corners go the other way round.
      const int corner = mirrored && k > 0 ? 3 - k : k;
      MeshVertex v = triangles[i + static_cast<size_t>(corner)];
      const Matrix4& m = mats[std::min(static_cast<size_t>(v.bone), matCount - 1)];
      const Vector3 p = m.MultiplyPoint3x4({v.px, v.py, v.pz});
      const Vector3 n =
          (m.MultiplyPoint3x4({v.nx, v.ny, v.nz}) - m.MultiplyPoint3x4({0, 0, 0})).normalized();
      v.px = p.x, v.py = p.y, v.pz = p.z;
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
      if (v.tint && tint.a > 0) {
        v.r = static_cast<std::uint8_t>(Mathf::Clamp01(tint.r) * 255 + 0.5f);
        v.g = static_cast<std::uint8_t>(Mathf::Clamp01(tint.g) * 255 + 0.5f);
        v.b = static_cast<std::uint8_t>(Mathf::Clamp01(tint.b) * 255 + 0.5f);
      }
      v.bone = 0;
      v.tint = 0;
      capture_->push_back(v);
    }
}

void SceneRenderer::DrawModels(World& world, float dt, const Matrix4& viewProj, Vector3 camPos,
                               float pixelsPerUnit, bool animals, const Camera* camera) {
  const Frustum frustum(viewProj);
  const bool keepClear = camera && camera->subject;
  // The line the camera keeps clear, for a quick test of each prop's sphere before its box.
  Vector3 clearFrom, clearTo;
  if (keepClear) {
    clearFrom = camera->transform()->position();
    clearTo = camera->subject->position() + Vector3{0, camera->subjectLift, 0};
  }
  const Vector3 clearLine = clearTo - clearFrom;
  const float clearLength2 = std::max(clearLine.sqrMagnitude(), 1e-12f);
  auto nearClearLine = [&](Vector3 centre, float radius) {
    const float t = Mathf::Clamp01(Vector3::Dot(centre - clearFrom, clearLine) / clearLength2);
    // The box's test widens it by the subject's radius along each of its axes: at a corner
    // that reaches up to root 3 times as far.
    const float reach = radius + camera->subjectRadius * 1.75f;
    return (clearFrom + clearLine * t - centre).sqrMagnitude() <= reach * reach;
  };
  draws_.clear();
  poses_.clear();
  const RenderList* list = world.FindService<RenderList>();
  grounds_.clear();
  for (TerrainRenderer* tr : list ? list->terrains() : kNoTerrains)
    if (tr && tr->isActiveAndEnabled())
      if (const Terrain* t = tr->GetComponent<Terrain>(); t && t->hasHeights())
        grounds_.push_back(t);
  for (ModelRenderer* r : list ? list->models() : kNoModels) {
    if (!r || !r->isActiveAndEnabled()) continue;
    const ModelData* model = r->Model();
    if (model && model->animal && !animals) continue;
    if (!model) {
      WarnOnce("model:" + r->model, "ModelRenderer on \"" + r->gameObject()->Path() +
                                        "\": no model named \"" + r->model +
                                        "\"; nothing is drawn");
      continue;
    }
    // Placed as last frame unless the object, a parent or the renderer's fields changed.
    Transform* t = r->transform();
    ModelRenderer::Placement& at = r->placement();
    if (!at.valid || t->lastChange() > at.tick || at.model != model || at.scale != r->scale ||
        at.yaw != r->yaw || at.offset != r->offset) {
      at.tick = Transform::Clock();
      at.model = model;
      at.scale = r->scale;
      at.yaw = r->yaw;
      at.offset = r->offset;
      at.size = t->lossyScale() * r->scale;
      at.foot = t->position();
      at.world = Matrix4::TRS(at.foot, t->rotation(), at.size) * Matrix4::Translate(r->offset) *
                 Matrix4::Rotate(Quaternion::AngleAxis(r->yaw, Vector3::up()));
      at.centre = at.world.MultiplyPoint3x4((model->boundsMin + model->boundsMax) * 0.5f);
      at.radius = ((model->boundsMax - model->boundsMin) * 0.5f).magnitude() * MaxAxis(at.size) *
                  (model->animal ? 1.4f : 1.0f);
      at.valid = true;
    }
    const Vector3 scale = at.size;
    const Matrix4& world4 = at.world;
    if (animals && !model->animal) {
      // The placement's tick stands for its matrix: it changes whenever the matrix does.
      struct {
        std::uint64_t id, model, tick;
        Colour colour;
      } prop{static_cast<std::uint64_t>(r->GetInstanceID()),
             reinterpret_cast<std::uintptr_t>(model), at.tick, r->colour};
      MixWords(mapContents_, prop);
    }

    // The pose advances even when the model is out of view, so it does not jump on return.
    int pose = -1;
    if (model->animal) {
      PoseAngles angles;
      ModelRenderer::PoseState& ps = r->poseState();
      Pose want = r->CurrentPose();
      if (!ps.started) {
        ps = {want, want, 1e9f, 0, true};
      } else if (want != ps.shown) {
        ps.previous = ps.shown;
        ps.shown = want;
        ps.sinceChange = 0;
      }
      ps.sinceChange += dt;
      ps.cycle += dt;
      angles = ComputePose(*model, ps.shown, ps.cycle);
      const float blendTime = 0.2f;  // seconds from one pose to the next
      if (ps.sinceChange < blendTime)
        angles = PoseAngles::Blend(ComputePose(*model, ps.previous, ps.cycle), angles,
                                   ps.sinceChange / blendTime);
      pose = static_cast<int>(poses_.size());
      poses_.push_back(angles);
    }

    const float radius = at.radius;
    const Vector3 worldCentre = at.centre;
    if (!frustum.SphereVisible(worldCentre, radius)) {
      ++stats_.culled;
      continue;
    }
    if (keepClear && !model->animal && nearClearLine(worldCentre, radius) &&
        camera->HidesSubject(world4, model->boundsMin, model->boundsMax)) {
      ++stats_.cleared;
      continue;
    }
    const float distance = (worldCentre - camPos).magnitude();
    const ModelDetail detail =
        ModelLibrary::DetailFor(radius, distance, pixelsPerUnit, model->hideBelowPixels);
    if (detail == ModelDetail::Hidden) {
      ++stats_.culled;
      continue;
    }
    const bool coarse = detail == ModelDetail::Coarse && !model->coarse.empty();
    if (coarse) ++stats_.coarse;
    const std::vector<MeshVertex>& triangles = coarse ? model->coarse : model->vertices;
    draws_.push_back({r, model, &MeshFor(triangles, true), &triangles, world4, scale, pose,
                      scale.x * scale.y * scale.z < 0, distance});
  }

  std::sort(draws_.begin(), draws_.end(),
            [](const ModelDraw& a, const ModelDraw& b) { return a.distance < b.distance; });
  QueueCopies(animals);
  DrawQueuedCopies();
}

float SceneRenderer::HeightAboveGround(Vector3 p) const {
  for (const Terrain* t : grounds_) {
    const Vector3 o = t->GetPosition();
    if (p.x < o.x || p.z < o.z || p.x > o.x + t->size.x || p.z > o.z + t->size.z) continue;
    const float above = p.y - (o.y + t->SampleHeight(p));
    // Below the ground (a cave) or far above it (on a rock or a ledge): the shadow stays at
    // the feet.
    if (above < 0 || above > kShadowGroundReach) return 0;
    return above;
  }
  return 0;
}

void SceneRenderer::QueueCopies(bool mainPass) {
  // The copies of each mesh in one instanced draw, the groups in the order of their nearest
  // copy; a shadow under every animal.
  groups_.clear();
  herds_.clear();
  shadows_.clear();
  for (const ModelDraw& d : draws_) {
    ++stats_.models;
    if (d.model->animal && mainPass) {
      // The shadow lies where the animal stands, stretched along its body.
      const Transform* t = d.renderer->transform();
      const Vector3 scale = d.size;
      const float s = std::max(std::fabs(scale.x), std::fabs(scale.z));
      Vector3 f = t->forward();
      f.y = 0;
      const Quaternion turn = f.sqrMagnitude() > 1e-8f ? Quaternion::LookRotation(f.normalized())
                                                       : Quaternion::identity();
      const AnimalRig& rig = d.model->rig;
      // On the ground under a jumping animal, smaller and fainter the higher it is.
      const Vector3 feet = t->position();
      const float above = HeightAboveGround(feet);
      const float lift = Mathf::Clamp01(above / kShadowFadeHeight);
      const float shrink = 1 - 0.35f * lift;
      // As long as the animal reaches from snout to tail (a crocodile's tail lies on the
      // ground), centred between them.
      const float reach = std::max(rig.length * 0.55f, (rig.frontZ - rig.backZ) * 0.5f);
      const Vector3 centre =
          feet + turn * Vector3{0, 0, 1} * ((rig.frontZ + rig.backZ) * 0.5f * std::fabs(scale.z));
      const Matrix4 m = Matrix4::TRS(Vector3{centre.x, feet.y - above + 0.03f, centre.z}, turn,
                                     {std::max(rig.bodyRadius * 1.7f, 0.15f) * s * shrink, 1,
                                      std::max(reach, 0.2f) * s * shrink});
      gl::Instance in{};
      std::copy(m.m, m.m + 16, in.world);
      in.tint[0] = 1 - 0.7f * lift;
      shadows_.push_back(in);
    }
    if (d.model->bones.size() == 1 && mainPass && !d.model->animal) {
      // A soft round shadow at the foot of a prop standing on the ground (trees, rocks),
      // as wide as most of its footprint; none under the very large (distant peaks).
      const Vector3 scale = d.size;
      const Vector3 half = (d.model->boundsMax - d.model->boundsMin) * 0.5f;
      const float radius =
          kPropShadowSpread * std::max(std::fabs(half.x * scale.x), std::fabs(half.z * scale.z));
      const Vector3 foot = d.renderer->placement().foot;
      if (radius >= kPropShadowMinRadius && radius <= kPropShadowMaxRadius &&
          HeightAboveGround(foot) < kPropShadowLift) {
        const Matrix4 m = Matrix4::TRS(Vector3{foot.x, foot.y + 0.03f, foot.z},
                                       Quaternion::identity(), {radius, 1, radius});
        gl::Instance in{};
        std::copy(m.m, m.m + 16, in.world);
        in.tint[0] = kPropShadowStrength;
        shadows_.push_back(in);
      }
    }
    if (d.model->bones.size() == 1) {
      InstanceGroup* g = nullptr;
      for (InstanceGroup& e : groups_)
        if (e.mesh == d.mesh && e.mirrored == d.mirrored) g = &e;
      if (!g) g = &groups_.emplace_back(InstanceGroup{d.mesh, d.mirrored, {}});
      if (capture_ && mainPass)
        Capture(*d.triangles, 0, d.triangles->size(), &d.world, 1, d.renderer->colour, d.mirrored);
      gl::Instance in{};
      std::copy(d.world.m, d.world.m + 16, in.world);
      const Colour c = d.renderer->colour;
      if (c.a > 0) in.tint[0] = c.r, in.tint[1] = c.g, in.tint[2] = c.b, in.tint[3] = 1;
      g->instances.push_back(in);
      continue;
    }
    const ModelRenderer* r = d.renderer;
    BoneMatrices(*d.model, poses_[static_cast<size_t>(d.pose)], bones_);
    if (capture_ && mainPass) {
      captureBones_.clear();
      for (const Matrix4& b : bones_)
        captureBones_.push_back(d.world * b);
      Capture(*d.triangles, 0, d.triangles->size(), captureBones_.data(), captureBones_.size(),
              r->colour, d.mirrored);
    }
    // Copies of one animal mesh share a draw, as many as the bone block holds.
    const size_t perCopy = bones_.size();
    const size_t copiesPerDraw = std::max<size_t>(1, kBlockBones / std::max<size_t>(perCopy, 1));
    HerdGroup* g = nullptr;
    for (HerdGroup& e : herds_)
      if (e.mesh == d.mesh && e.mirrored == d.mirrored && e.instances.size() < copiesPerDraw)
        g = &e;
    if (!g) {
      g = &herds_.emplace_back();
      g->mesh = d.mesh;
      g->mirrored = d.mirrored;
      g->bonesPerCopy = static_cast<int>(perCopy);
    }
    for (const Matrix4& b : bones_) {
      const Matrix4 m = d.world * b;
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
          g->bones.push_back(m.at(row, col));
    }
    gl::Instance in{};
    if (r->colour.a > 0)
      in.tint[0] = r->colour.r, in.tint[1] = r->colour.g, in.tint[2] = r->colour.b, in.tint[3] = 1;
    g->instances.push_back(in);
  }
}

void SceneRenderer::DrawQueuedCopies() {
  if (!herds_.empty()) {
    glUseProgram(herd_.id);
    current_ = &herd_;
    for (const HerdGroup& g : herds_) {
      // The buffer spans the whole block, as WebGL 2 requires of a bound uniform buffer
      // (it refuses to draw with a smaller one); only the group's rows are filled.
      glBindBuffer(GL_UNIFORM_BUFFER, boneBuffer_);
      glBufferData(GL_UNIFORM_BUFFER, kBoneBlockBytes, nullptr, GL_STREAM_DRAW);
      glBufferSubData(GL_UNIFORM_BUFFER, 0,
                      static_cast<GLsizeiptr>(std::min(g.bones.size() * sizeof(float),
                                                       static_cast<std::size_t>(kBoneBlockBytes))),
                      g.bones.data());
      glBindBufferBase(GL_UNIFORM_BUFFER, 0, boneBuffer_);
      glUniform1i(herd_.bonesPerCopy, g.bonesPerCopy);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(g.instances.size() * sizeof(gl::Instance)),
                   g.instances.data(), GL_STREAM_DRAW);
      // A mirrored object turns its faces inside out.
      if (g.mirrored) glFrontFace(GL_CCW);
      glBindVertexArray(g.mesh->vao);
      gl::DrawInstances(*g.mesh, static_cast<GLsizei>(g.instances.size()));
      if (g.mirrored) glFrontFace(GL_CW);
    }
  }
  if (groups_.empty()) return;
  glUseProgram(instanced_.id);
  current_ = &instanced_;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (const InstanceGroup& g : groups_) {
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.instances.size() * sizeof(gl::Instance)),
                 g.instances.data(), GL_STREAM_DRAW);
    if (g.mirrored) glFrontFace(GL_CCW);
    glBindVertexArray(g.mesh->vao);
    gl::DrawInstances(*g.mesh, static_cast<GLsizei>(g.instances.size()));
    if (g.mirrored) glFrontFace(GL_CW);
  }
}

}  // namespace platform
