// Inside the renderer only: draws a world's 3D scene through its main camera (sky, terrain,
// models) into the current GL framebuffer.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Matrix4.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/internal/Gl.h"

namespace platform {

class World;
class Camera;
class TerrainRenderer;
class Minimap;
class RenderSettings;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and builds the sky; false with the reason in `error`.
  bool Init(std::string& error);
  // Draws the frame into a viewport of `width` x `height` pixels. `dt` is the frame's game
  // time in seconds (it runs the animals' pose cycles).
  void Draw(World& world, int width, int height, float dt);
  // The minimap's top-down view of the world into the viewport (x, y, w, h) in pixels from
  // the bottom-left corner.
  void DrawMinimap(World& world, const Minimap& minimap, int x, int y, int w, int h);

  struct Stats {
    int models = 0;  // drawn this frame
    int culled = 0;  // outside the view
    int terrains = 0;
    int drawCalls = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct ModelProgram {
    GLuint id = 0;
    GLint viewProj = -1, bones = -1, tint = -1, lightDir = -1, lightColor = -1, ambient = -1,
          cameraPos = -1, fog = -1;
  };
  struct SkyProgram {
    GLuint id = 0;
    GLint viewProj = -1, top = -1, horizon = -1, ground = -1;
  };
  // A piece of a terrain's mesh: a run of its vertices and the box around them (the
  // terrain's own space), so the pieces out of view are not sent at all.
  struct TerrainChunk {
    GLint first = 0;
    GLsizei count = 0;
    Vector3 min, max;
  };
  struct TerrainMesh {
    gl::GpuMesh mesh;
    std::vector<TerrainChunk> chunks;
    std::string key;  // what it was built from; rebuilt when that changes
    bool used = false;
  };

  bool BuildModelProgram(bool skinned, ModelProgram& p, std::string& error);
  const ModelProgram& UseModelProgram(bool skinned);
  const gl::GpuMesh& MeshFor(const ModelData& model);
  // Terrains and models; `animals` false leaves the animals out (the minimap shows icons).
  void DrawContents(World& world, const RenderSettings& rs, const Matrix4& viewProj, Vector3 camPos,
                    float dt, bool animals);
  void DrawSky(const Camera& camera, float aspect, const struct SkyGradient& sky);
  void DrawTerrains(World& world, const Matrix4& viewProj);
  void DrawModels(World& world, float dt, const Matrix4& viewProj, bool animals);
  void WarnOnce(const std::string& key, const std::string& text);

  ModelProgram skinned_;  // animals: each vertex follows its bone
  ModelProgram static_;   // terrain and props: one matrix for the whole mesh
  const ModelProgram* current_ = nullptr;
  SkyProgram sky_;
  gl::GpuMesh skyDome_;
  std::map<const ModelData*, gl::GpuMesh> meshes_;
  std::map<int, TerrainMesh> terrains_;  // by the TerrainRenderer's instance id
  std::set<std::string> warned_;
  std::vector<Matrix4> bones_;
  std::vector<float> boneUpload_;
  Stats stats_;
};

}  // namespace platform
