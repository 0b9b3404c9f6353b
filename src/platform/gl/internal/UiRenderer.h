// Inside the renderer only: draws the world's screen-space UI over the 3D frame, in the UI
// service's draw order: images (sprites, tint, filled and radial), text labels, the looks of
// buttons (pressed), sliders, toggles and scroll bars, the shine effect, the minimap with its
// icons; the pop-up dialog and the fader's cover are images and texts like any other.
// Everything is batched into textured quads; a batch ends when the texture, the blending or
// the clipping changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gl/internal/FontAtlas.h"
#include "platform/gl/internal/Gl.h"
#include "platform/ui/Rect.h"

namespace platform {

class World;
class SceneRenderer;
class Sprite;
class Image;
class Text;
class Graphic;
class Minimap;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init(std::string& error);
  // Draws the UI of `world` on a screen of `width` x `height` pixels; `scene` draws the
  // minimap's view.
  void Draw(World& world, int width, int height, SceneRenderer& scene);
  int quads() const { return quads_; }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 at the top of the picture
  };

  void Begin(int width, int height);
  void Flush();
  void Use(GLuint texture, bool additive);
  void Quad(const Rect& r, const UvRect& uv, Colour c);
  void Triangle(Vector2 a, Vector2 b, Vector2 c, Vector2 uva, Vector2 uvb, Vector2 uvc, Colour col);
  void Scissor(const Rect* r);

  void DrawImage(const Image& image, Rect r, Colour tint);
  void DrawText(const Text& text, const Rect& r, float scale, Colour tint);
  void DrawControls(Graphic& g, const Rect& r);
  void DrawShine(Graphic& g, const Rect& r);
  void DrawMinimap(World& world, Minimap& minimap, const Rect& r, float scale,
                   SceneRenderer& scene);
  void Disc(Vector2 centre, float radius, Colour c);
  // A round map mark: a disc of `radius` pixels in `c` with a dark rim round it, one quad of
  // the dot picture (two triangles where a drawn disc and rim take 28).
  void Dot(Vector2 centre, float radius, Colour c);

  GLuint TextureFor(const Sprite* sprite);
  void FreeTexturesOfGoneSprites();
  FontAtlas* FontFor(const std::string& resourcePath);

  GLuint program_ = 0;
  GLint screenLoc_ = -1, texLoc_ = -1;
  GLuint colourProgram_ = 0;  // untextured batches (white_)
  GLint colourScreenLoc_ = -1;
  bool usingColourProgram_ = false;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint white_ = 0;
  GLuint dot_ = 0;  // white disc, dark rim, clear outside (Dot)
  std::vector<Vertex> batch_;
  GLuint batchTexture_ = 0;
  bool batchAdditive_ = false;
  int width_ = 0, height_ = 0;

  std::map<std::string, GLuint> textures_;  // by file
  // Pictures held in memory (downloaded), by the sprite's instance id; re-uploaded when the
  // sprite's version changes, freed once the sprite is gone.
  struct MemoryTexture {
    GLuint texture = 0;
    int version = -1;
    std::weak_ptr<const char> life;
  };
  std::map<int, MemoryTexture> memoryTextures_;
  std::map<std::string, std::unique_ptr<FontAtlas>> fonts_;  // by resource path ("" default)
  std::set<std::string> warned_;
  // Each label's layout as it was last drawn, by the Text's instance id: laid out again only
  // when its text, size, box, alignment or font changed (most labels read the same for
  // minutes); dropped after a frame that did not draw it.
  struct TextLayout {
    const FontAtlas* font = nullptr;
    std::uint64_t generation = 0;  // the font's, when laid out
    std::string text;
    float pixelSize = 0, width = 0, height = 0;  // pixels
    int hAlign = 0, vAlign = 0;
    GLuint texture = 0;
    std::vector<PlacedGlyph> glyphs;
    bool used = false;
  };
  std::unordered_map<int, TextLayout> layouts_;
  int quads_ = 0;
};

}  // namespace platform
