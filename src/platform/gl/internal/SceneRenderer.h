// Inside the renderer only: draws a world's 3D scene through its main camera (sky, terrain,
// models) into the current GL framebuffer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gl/internal/Gl.h"
#include "platform/gl/internal/MinimapCache.h"
#include "platform/render/Matrix4.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/ModelPose.h"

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

  // Builds the sky dome and the buffers; false with the reason in `error`. The shaders are
  // built later: one at a time by WarmUp, and all that are left when a frame first has
  // something in 3D to draw, so that a first frame without any (the splash) does not wait
  // for them.
  bool Init(std::string& error);
  // Builds the next shader not built yet; false when none is left (or one failed).
  bool WarmUp();
  // Draws the frame into a viewport of `width` x `height` pixels. `dt` is the frame's game
  // time in seconds (it runs the animals' pose cycles).
  void Draw(World& world, int width, int height, float dt);
  // The minimap's top-down view of the world, `w` x `h` pixels, as a texture (its first row
  // at the bottom). The picture is kept from frame to frame and drawn again only when the
  // view has changed (see MinimapCachePolicy); 0 when there is nothing to show.
  GLuint DrawMinimap(World& world, const Minimap& minimap, int w, int h);
  // Whether the minimap has a picture from an earlier frame (which will cover its rectangle).
  bool HasMinimapPicture(const Minimap& minimap) const;

  // Benchmarks: while `out` is set, the main pass also writes every triangle it draws into
  // it, in world space (terrain pieces in view, models with their poses and colours; not the
  // shadows). While `mesh` is set, the main pass draws that one mesh in their place, with
  // the same shader and sky: the reference a level frame is measured against.
  void SetCapture(std::vector<MeshVertex>* out) { capture_ = out; }
  void SetReference(const gl::GpuMesh* mesh) { reference_ = mesh; }

  struct Stats {
    int models = 0;   // drawn this frame
    int culled = 0;   // outside the view, or too small on the screen to show
    int coarse = 0;   // of those drawn, with the coarse mesh
    int cleared = 0;  // props left out because they stood between the camera and its subject
    int terrains = 0;
    int minimapRedraws = 0;  // minimap pictures drawn anew this frame
  };
  const Stats& stats() const { return stats_; }

 private:
  struct ModelProgram {
    GLuint id = 0;
    GLint viewProj = -1, bones = -1, tint = -1, lightDir = -1, lightColour = -1, ambient = -1,
          cameraPos = -1, fog = -1, bonesPerCopy = -1;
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
    std::vector<MeshVertex> cpu;  // the same vertices, for the benchmarks' reference frame
    std::string key;              // what it was built from; rebuilt when that changes
    std::size_t keyHash = 0;      // the key's hash, for the minimap's fingerprint
    bool used = false;
  };

  // A minimap's cached picture: a colour texture with a depth buffer behind it.
  struct MinimapPicture {
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    MinimapCachePolicy policy;
    bool used = false;
  };

  bool BuildModelProgram(bool skinned, bool instanced, ModelProgram& p, std::string& error);
  // Builds the shader `step` (0 to kProgramSteps - 1); false with the reason in `error`.
  bool BuildProgram(int step, std::string& error);
  // Builds every shader not built yet; false (with an error logged once) when one fails,
  // and then no 3D pass is drawn.
  bool ProgramsReady();
  static constexpr int kProgramSteps = 5;
  int programsBuilt_ = 0;  // of kProgramSteps, in order
  bool programsFailed_ = false;
  const ModelProgram& UseStaticProgram();
  // The GPU copy of a model's full or coarse mesh; `instanced` meshes are drawn as copies
  // (props).
  const gl::GpuMesh& MeshFor(const std::vector<MeshVertex>& triangles, bool instanced);
  // Terrains and models; `animals` false leaves the animals out (the minimap shows icons).
  // `pixelsPerUnit`: the pixels a world unit covers at distance 1 (picks the models' detail).
  void DrawContents(World& world, const RenderSettings& rs, const Matrix4& viewProj, Vector3 camPos,
                    float pixelsPerUnit, float dt, bool animals, const Camera* camera = nullptr);
  void DrawSky(const Camera& camera, float aspect, const struct SkyGradient& sky);
  void DrawTerrains(World& world, const Matrix4& viewProj);
  // `camera`: the main camera in the main pass (its subject is kept clear), else null.
  void DrawModels(World& world, float dt, const Matrix4& viewProj, Vector3 camPos,
                  float pixelsPerUnit, bool animals, const Camera* camera);
  // After DrawModels has gathered the models in view (draws_, nearest first): groups them
  // into instanced draws by mesh (and a shadow under each animal in the main pass), then
  // draws the groups.
  void QueueCopies(bool mainPass);
  void DrawQueuedCopies();
  void FreeMinimapPicture(MinimapPicture& picture);
  // Appends triangles[first, first + count) through `mats` (by each vertex's bone) to the
  // capture, with the coat colour `tint` where its alpha is above 0.
  void Capture(const std::vector<MeshVertex>& triangles, size_t first, size_t count,
               const Matrix4* mats, size_t matCount, Colour tint, bool mirrored);
  void WarnOnce(const std::string& key, const std::string& text);

  ModelProgram static_;     // terrain: one matrix for the whole mesh
  ModelProgram instanced_;  // props: each copy's matrix from the instance buffer
  GLuint instanceBuffer_ = 0;
  ModelProgram herd_;  // animals: copies of one mesh, each with its bones from boneBuffer_
  GLuint boneBuffer_ = 0;
  // Bones in the shader's block, three rows of four floats each (16 KB less a little).
  static constexpr size_t kBlockBones = 341;
  // The bytes of the shader's Bones block: three rows of four floats a bone.
  static constexpr GLsizeiptr kBoneBlockBytes = kBlockBones * 3 * 4 * sizeof(float);
  const ModelProgram* current_ = nullptr;
  SkyProgram sky_;
  gl::GpuMesh skyDome_;
  std::map<const std::vector<MeshVertex>*, gl::GpuMesh> meshes_;  // a model's full or coarse
  // A model in view this frame, drawn nearest first (what is hidden behind it costs no
  // pixels).
  struct ModelDraw {
    class ModelRenderer* renderer;
    const ModelData* model;
    const gl::GpuMesh* mesh;
    const std::vector<MeshVertex>* triangles;  // the mesh's own copy
    Matrix4 world;
    Vector3 size;  // the object's lossy scale times the renderer's scale
    int pose;      // an animal's angles in poses_; -1 for a prop
    bool mirrored;
    float distance;
  };
  std::vector<ModelDraw> draws_;
  std::vector<PoseAngles> poses_;  // the animals' angles this frame
  // The copies of one prop mesh in view, drawn in one call.
  struct InstanceGroup {
    const gl::GpuMesh* mesh;
    bool mirrored;
    std::vector<gl::Instance> instances;
  };
  std::vector<InstanceGroup> groups_;
  // The copies of one animal mesh in view: their bone matrices (16 floats each, world space)
  // and coat colours, drawn in one call.
  struct HerdGroup {
    const gl::GpuMesh* mesh = nullptr;
    bool mirrored = false;
    int bonesPerCopy = 0;
    std::vector<float> bones;
    std::vector<gl::Instance> instances;
  };
  std::vector<HerdGroup> herds_;
  std::vector<gl::Instance> shadows_;  // one under each animal drawn this frame
  // The drawn terrains this frame, which the shadows lie on.
  std::vector<const class Terrain*> grounds_;
  // How far a point is above the terrain under it (world units); 0 off the terrains, below
  // them, or higher than kShadowGroundReach above them.
  float HeightAboveGround(Vector3 p) const;
  static constexpr float kShadowGroundReach = 4;  // world units
  static constexpr float kShadowFadeHeight = 3;   // world units to the faintest shadow
  // Props' shadows: the share of the footprint's half-width they cover, the sizes that get
  // one (world units of radius), how far above the ground a prop may stand and still cast
  // one (world units), and how dark they are (1 as an animal's).
  static constexpr float kPropShadowSpread = 0.8f;
  static constexpr float kPropShadowMinRadius = 0.2f;
  static constexpr float kPropShadowMaxRadius = 8;
  static constexpr float kPropShadowLift = 0.5f;
  static constexpr float kPropShadowStrength = 0.8f;
  ModelProgram shadow_;
  gl::GpuMesh shadowCorners_;        // every shadow's corners in world space, one draw
  std::vector<MeshVertex> corners_;  // what it is filled with this frame, four a shadow
  std::size_t shadowSquares_ = 0;    // the squares its index buffer holds
  // What the minimaps draw (ground, props, light) as seen in this frame's main pass: a map
  // whose view did not move is drawn again only when this changed.
  std::uint64_t mapContents_ = 0;
  bool mainPass_ = false;  // drawing through the main camera (not a minimap's picture)
  std::vector<MeshVertex>* capture_ = nullptr;
  const gl::GpuMesh* reference_ = nullptr;
  std::vector<Matrix4> captureBones_;
  std::map<int, TerrainMesh> terrains_;     // by the TerrainRenderer's instance id
  std::map<int, MinimapPicture> minimaps_;  // by the Minimap's instance id
  std::set<std::string> warned_;
  std::vector<Matrix4> bones_;
  Stats stats_;
};

}  // namespace platform
