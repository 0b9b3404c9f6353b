// The UI pass: every graphic of the UI service's draw list, bottom to top, as batched quads.
#include "platform/gl/internal/UiRenderer.h"

#include <stb_image.h>  // sprite pictures

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/gl/internal/SceneRenderer.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapBorder.h"
#include "platform/ui/MinimapIcon.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIService.h"
#include "platform/ui/UIShine.h"

namespace platform {
namespace {

// Maps pixels to clip space: x = 0 becomes -1 and x = uScreen.x becomes 1, with y going upward
// from the bottom edge. Both fragment shaders are linked with this source, so one vertex array and
// one vertex layout serve both programs. Each program still holds its own uScreen, which is why
// Begin sets it twice.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;  // pixels from the bottom-left corner
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;                    // pixels
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Used for the batches that have a real picture: sprites, glyphs, dots and minimaps. The texel is
// multiplied by the vertex colour, so white leaves the picture as it is and a lower alpha fades
// it.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * vColour; }
)";

// Plain colour, for the batches of untextured quads (panels, bars, buttons): a software
// renderer pays for every texture read, and the HUD's flat panels are most of its pixels.
const char* kUiColourFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// Loaded by FontFor under the empty path, so it is also the font of a text that names none.
const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Without the clamp a
// tint above 1 would not fit the byte.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

// Componentwise, alpha included, so tints chain in any order and white changes nothing.
Colour Mul(Colour a, Colour b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The point where a ray from the centre of `r` at `angle` (radians, 0 to the right,
// anticlockwise) leaves the rectangle.
Vector2 OnRectEdge(const Rect& r, float angle) {
  const Vector2 c = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const float cx = std::cos(angle), sy = std::sin(angle);
  // The ray meets the vertical sides at hw / |cos| and the horizontal ones at hh / |sin|; the
  // nearer hit is the edge. In a 40 x 20 rectangle at 45 degrees these are 28.3 and 14.1, so the
  // point is 10 right of and 10 above the centre. A direction almost parallel to a pair of sides
  // skips that pair, which avoids a division by zero.
  float t = 1e9f;
  if (std::fabs(cx) > 1e-6f) t = std::min(t, hw / std::fabs(cx));
  if (std::fabs(sy) > 1e-6f) t = std::min(t, hh / std::fabs(sy));
  return {c.x + cx * t, c.y + sy * t};
}

// Acts on the texture bound at the moment. Pass true only when the texture has its mipmap levels:
// a mipmap filter on a texture without them leaves it incomplete, and it samples as black.
// Clamping keeps the opposite edge from bleeding in at the border of a quad.
void SetTextureParameters(bool mipmaps) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The dot picture: kDotSize pixels a side; white out to kDotFill of its radius, then a rim of
// black at 60 % cover, clear beyond, each edge softened over about a pixel.
constexpr int kDotSize = 32;
// Dot divides by this share to size its quad, so the picture and the drawn radius change together.
constexpr float kDotFill = 0.8f;
std::vector<std::uint8_t> DotPicture() {
  std::vector<std::uint8_t> px(static_cast<size_t>(kDotSize * kDotSize * 4), 0);
  // Distances are measured in radii, so one pixel is 1 / 16 = 0.0625; that is the width of each
  // softened edge.
  const float half = kDotSize * 0.5f, soft = 1.0f / half;
  for (int y = 0; y < kDotSize; ++y)
    for (int x = 0; x < kDotSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float d = std::sqrt(dx * dx + dy * dy);  // 1 at the rim's outer edge
      // Exactly on the edge of the fill, at d = 0.8, this is 0.5. Half a pixel further in it
      // reaches 1, and half a pixel further out 0.
      const float fill = Mathf::Clamp01((kDotFill - d) / soft + 0.5f);
      const float cover = Mathf::Clamp01((1 - d) / soft + 0.5f);
      const size_t i = static_cast<size_t>((y * kDotSize + x) * 4);
      px[i] = px[i + 1] = px[i + 2] = Byte(fill);
      // The white part is opaque and the rim adds up to 0.6 where the white ends. At d = 0.9, fill
      // is 0 and cover is 1, so the pixel is black with alpha 153; at d = 0.8 it is mid grey with
      // alpha 204.
      px[i + 3] = Byte(fill + (1 - fill) * 0.6f * cover);
    }
  return px;
}

}  // namespace

UiRenderer::UiRenderer() = default;

// Deletes GL objects, so the GL context must still be current here. The zero checks let it run
// after an Init that stopped halfway, and skip the 0 that textures_ keeps for a picture that could
// not be read.
UiRenderer::~UiRenderer() {
  fonts_.clear();
  for (auto& [file, tex] : textures_)
    if (tex) glDeleteTextures(1, &tex);
  for (auto& [id, m] : memoryTextures_)
    if (m.texture) glDeleteTextures(1, &m.texture);
  if (white_) glDeleteTextures(1, &white_);
  if (dot_) glDeleteTextures(1, &dot_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  if (colourProgram_) glDeleteProgram(colourProgram_);
}

// Needs a current GL context and must succeed before the first Draw. On false, `error` comes from
// the shader build that failed, and whatever was already created is left for the destructor.
bool UiRenderer::Init(std::string& error) {
  program_ = gl::BuildProgram(kUiVertex, kUiFragment, error);
  if (!program_) return false;
  screenLoc_ = glGetUniformLocation(program_, "uScreen");
  texLoc_ = glGetUniformLocation(program_, "uTexture");
  colourProgram_ = gl::BuildProgram(kUiVertex, kUiColourFragment, error);
  if (!colourProgram_) return false;
  colourScreenLoc_ = glGetUniformLocation(colourProgram_, "uScreen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The attribute numbers match the layout locations in kUiVertex, and the offsets come from
  // Vertex. The vertex array records them together with vbo_, so a frame only has to bind it
  // again.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE turns the bytes 0..255 into 0..1 for the shader, so a colour takes four bytes in a
  // vertex instead of four floats.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  // One white pixel that stands for "no texture". Its name is what Flush compares with to pick the
  // plain colour program, so it must stay distinct from every picture's texture.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  gl::UploadTexture(GL_RGBA8, 1, 1, GL_RGBA, white);
  // The default minifying filter reads mipmap levels, which this single pixel does not have.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenTextures(1, &dot_);
  glBindTexture(GL_TEXTURE_2D, dot_);
  const std::vector<std::uint8_t> dot = DotPicture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::UploadTexture(GL_RGBA8, kDotSize, kDotSize, GL_RGBA, dot.data());
  // Plain bilinear, as the font atlas is sampled: the dots are shown at 10 to 30 pixels, and
  // a software renderer builds a sampler of its own (some 90 ms on the first frame) for
  // every other filtering.
  SetTextureParameters(false);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// ---- batching ----

void UiRenderer::Begin(int width, int height) {
  // Sets all the GL state the batches count on, and resets the cached copies of it (program,
  // texture, blending) to match. DrawMinimap calls it again after the scene renderer has changed
  // that state. The batch is not emptied here, so call Flush first; vertices still waiting would
  // be drawn with the white texture.
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends by source alpha, while the alpha channel gathers cover: drawing alpha 0.5 over
  // 0.5 leaves 0.5 + 0.5 * 0.5 = 0.75. A single factor pair for both would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(colourProgram_);
  glUniform2f(colourScreenLoc_, static_cast<float>(width), static_cast<float>(height));
  // The textured program is bound last, and usingColourProgram_ must say so, since Flush switches
  // programs only when that flag differs from what the batch needs.
  glUseProgram(program_);
  glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(texLoc_, 0);
  usingColourProgram_ = false;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  batchTexture_ = white_;
  batchAdditive_ = false;
}

// Sends the waiting vertices with the texture and blending they were queued under, so it must run
// before any of that state changes. Use and Scissor do this themselves. An empty batch costs
// nothing.
void UiRenderer::Flush() {
  if (batch_.empty()) return;
  // White times the vertex colour is the vertex colour, so the program without a texture read
  // gives the same pixels, and the texture need not even be bound.
  const bool plain = batchTexture_ == white_;
  if (plain != usingColourProgram_) {
    glUseProgram(plain ? colourProgram_ : program_);
    usingColourProgram_ = plain;
  }
  if (!plain) glBindTexture(GL_TEXTURE_2D, batchTexture_);
  // Relies on vbo_ and vao_ still being bound from Begin. The buffer is given new storage on each
  // flush, so the driver need not wait for a draw that still reads the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)),
               batch_.data(), GL_STREAM_DRAW);
  gl::DrawTriangles(0, static_cast<GLsizei>(batch_.size()));
  batch_.clear();
}

// Call this before queuing vertices. Quads that follow each other with the same texture and
// blending share one draw call; a change of either flushes first, which keeps the bottom-to-top
// order. Texture 0 means plain colour.
void UiRenderer::Use(GLuint texture, bool additive) {
  if (!texture) texture = white_;
  if (texture == batchTexture_ && additive == batchAdditive_) return;
  Flush();
  batchTexture_ = texture;
  // The additive blend adds colour times alpha to what is there and leaves the framebuffer's alpha
  // alone, so light makes nothing beneath it more or less opaque.
  if (additive != batchAdditive_) {
    if (additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batchAdditive_ = additive;
  }
}

// Flushes before touching the clip, so vertices queued earlier are drawn under the old one. Null
// turns clipping off.
void UiRenderer::Scissor(const Rect* r) {
  Flush();
  if (!r) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  // Rounds outward to keep partly covered pixels: x = 10.4 with width 5.2 ends at 15.6, so the
  // clip runs from 10 to 16. The size is held at 0 or more because glScissor rejects a negative
  // one.
  int x0 = static_cast<int>(std::floor(r->x)), y0 = static_cast<int>(std::floor(r->y));
  int x1 = static_cast<int>(std::ceil(r->x + r->width)),
      y1 = static_cast<int>(std::ceil(r->y + r->height));
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Queues two triangles under whatever Use selected last. An empty rectangle or a fully clear
// colour queues nothing and is not counted in quads_.
void UiRenderer::Quad(const Rect& r, const UvRect& uv, Colour c) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  // Positions go up the screen but v goes down the picture, so the bottom corners take v1 and the
  // top ones v0. That puts the picture's first row at the top.
  const Vertex bl{r.x, r.y, uv.u0, uv.v1, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
  const Vertex br{r.x + r.width, r.y, uv.u1, uv.v1, bl.r, bl.g, bl.b, bl.a};
  const Vertex tr{r.x + r.width, r.y + r.height, uv.u1, uv.v0, bl.r, bl.g, bl.b, bl.a};
  const Vertex tl{r.x, r.y + r.height, uv.u0, uv.v0, bl.r, bl.g, bl.b, bl.a};
  batch_.insert(batch_.end(), {bl, br, tr, bl, tr, tl});
  ++quads_;
}

// Appends without checking the size or counting in quads_; callers add one to that count for each
// whole shape. Either winding will do, since Begin turns face culling off.
void UiRenderer::Triangle(Vector2 a, Vector2 b, Vector2 c, Vector2 uva, Vector2 uvb, Vector2 uvc,
                          Colour col) {
  const std::uint8_t R = Byte(col.r), G = Byte(col.g), B = Byte(col.b), A = Byte(col.a);
  batch_.push_back({a.x, a.y, uva.x, uva.y, R, G, B, A});
  batch_.push_back({b.x, b.y, uvb.x, uvb.y, R, G, B, A});
  batch_.push_back({c.x, c.y, uvc.x, uvc.y, R, G, B, A});
}

// A fan of 14 triangles in plain colour. Every vertex has the same texture coordinate, because
// nothing is read from a picture.
void UiRenderer::Disc(Vector2 centre, float radius, Colour c) {
  Use(white_, false);
  const int sides = 14;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * Mathf::PI * static_cast<float>(i) / sides,
          a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / sides;
    Triangle(centre, centre + Vector2{std::cos(a0), std::sin(a0)} * radius,
             centre + Vector2{std::cos(a1), std::sin(a1)} * radius, {0.5f, 0.5f}, {0.5f, 0.5f},
             {0.5f, 0.5f}, c);
  }
  ++quads_;
}

void UiRenderer::Dot(Vector2 centre, float radius, Colour c) {
  if (radius <= 0 || c.a <= 0) return;
  Use(dot_, false);
  // `radius` reaches to the edge of the white fill, and the dark rim lies outside it. For a radius
  // of 8, half is 8 / 0.8 = 10, so the quad is 20 pixels a side.
  const float half = radius / kDotFill;
  Quad({centre.x - half, centre.y - half, half * 2, half * 2}, {}, c);
}

// ---- resources ----

void UiRenderer::FreeTexturesOfGoneSprites() {
  // Runs at the start of Draw, before any quad is queued, so no waiting batch can refer to a
  // texture deleted here. Erasing hands back the next entry, so the loop steps forward only when
  // it keeps one.
  for (auto it = memoryTextures_.begin(); it != memoryTextures_.end();) {
    if (it->second.life.expired()) {
      if (it->second.texture) glDeleteTextures(1, &it->second.texture);
      it = memoryTextures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Gives the texture to draw a sprite with, uploading it on first use; white_ stands in when there
// is no picture. Uploads bind their own texture, so batchTexture_ is bound again afterwards. The
// result still has to go through Use.
GLuint UiRenderer::TextureFor(const Sprite* sprite) {
  if (sprite && sprite->inMemory()) {
    MemoryTexture& m = memoryTextures_[sprite->GetInstanceID()];
    // The pixels go up again only when the sprite's version has moved on, and into the same
    // texture name. The life token taken here is what FreeTexturesOfGoneSprites checks later.
    if (!m.texture || m.version != sprite->version()) {
      if (!m.texture) glGenTextures(1, &m.texture);
      glBindTexture(GL_TEXTURE_2D, m.texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      gl::UploadTexture(GL_RGBA8, sprite->width, sprite->height, GL_RGBA, sprite->pixels().data());
      SetTextureParameters(false);
      glBindTexture(GL_TEXTURE_2D, batchTexture_);
      m.version = sprite->version();
      m.life = sprite->LifeToken();
    }
    return m.texture;
  }
  if (!sprite || sprite->solid || sprite->file.empty()) return white_;
  auto it = textures_.find(sprite->file);
  // A file that could not be read is kept as 0, so it is neither read nor warned about again on
  // later frames.
  if (it != textures_.end()) return it->second ? it->second : white_;
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which is the RGBA layout the
  // upload expects.
  unsigned char* pixels = stbi_load(sprite->file.c_str(), &w, &h, &n, 4);
  GLuint tex = 0;
  if (!pixels) {
    Debug::LogWarning(
        "UI: the picture of sprite \"" + sprite->path + "\" (" + sprite->file +
        ") could not be read: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") +
        "; drawn as its colour");
  } else {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::UploadTextureWithMipmaps(w, h, pixels);
    SetTextureParameters(true);
    stbi_image_free(pixels);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
  }
  textures_[sprite->file] = tex;
  return tex ? tex : white_;
}

// Each path is looked up in fonts_ first, so a font file is not loaded again for every text. The
// map owns the atlas and callers get a borrowed pointer. Null is a possible answer, and DrawText
// then skips the text.
FontAtlas* UiRenderer::FontFor(const std::string& resourcePath) {
  auto it = fonts_.find(resourcePath);
  if (it != fonts_.end()) return it->second.get();
  auto font = std::make_unique<FontAtlas>();
  std::string error;
  bool ok = false;
  if (!resourcePath.empty()) {
    // A font resource is "<path>.ttf" under the resources folder.
    std::filesystem::path p =
        std::filesystem::path(Resources::Root()) / "resources" / (resourcePath + ".ttf");
    ok = font->Load(p.string(), error);
    if (!ok)
      Debug::LogWarning("UI: font \"" + resourcePath + "\": " + error +
                        "; the default font is used");
  }
  if (!ok) {
    if (!resourcePath.empty()) {
      FontAtlas* fallback = FontFor("");
      fonts_[resourcePath] = nullptr;
      return fallback;
    }
    if (!font->Load(kDefaultFont, error)) {
      Debug::LogError("UI: " + error + "; texts are not drawn (scripts/install-deps installs it)");
      // Keeping the null stops the load and its error message from being repeated for every text
      // on every frame.
      fonts_[resourcePath] = nullptr;
      return nullptr;
    }
  }
  // Taken before the move, which leaves `font` empty.
  FontAtlas* raw = font.get();
  fonts_[resourcePath] = std::move(font);
  return raw;
}

// ---- graphics ----

void UiRenderer::DrawImage(const Image& image, Rect r, Colour tint) {
  const Colour c = Mul(image.colour, tint);
  const Sprite* sprite = image.sprite;
  Colour base = c;
  if (sprite && sprite->solid) base = Mul(c, sprite->colour);
  if (image.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 && r.width > 0 &&
      r.height > 0) {
    // Shrinks the longer side and centres the result. A 100 x 50 sprite wants 2; in a 300 x 100
    // rectangle (ratio 3) it gets width 200 and moves 50 right, and in a 100 x 100 one it gets
    // height 50 and moves 25 up.
    const float want = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    if (r.width / r.height > want) {
      float w = r.height * want;
      r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    } else {
      float h = r.width / want;
      r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
    }
  }
  Use(TextureFor(sprite), false);
  // A filled image at its full amount takes this path too, so the cases below deal only with
  // amounts between 0 and 1.
  if (image.type != Image::Type::Filled || image.fillAmount() >= 1.0f) {
    Quad(r, {}, base);
    return;
  }
  const float f = image.fillAmount();
  if (f <= 0) return;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
      // The rectangle and the texture range are cut by the same share, so the picture is uncovered
      // rather than squeezed. At 0.25 of a 200 pixel width from the right, the quad starts at x +
      // 150 and shows u from 0.75 to 1.
      float w = r.width * f;
      if (image.fillOrigin == 1)
        Quad({r.x + r.width - w, r.y, w, r.height}, {1 - f, 0, 1, 1}, base);
      else
        Quad({r.x, r.y, w, r.height}, {0, 0, f, 1}, base);
      break;
    }
    case Image::FillMethod::Vertical: {
      // As v goes down the picture, filling from the bottom shows its last rows, v from 1 - f to
      // 1, and filling from the top shows v from 0 to f.
      float h = r.height * f;
      if (image.fillOrigin == 1)
        Quad({r.x, r.y + r.height - h, r.width, h}, {0, 0, 1, f}, base);
      else
        Quad({r.x, r.y, r.width, h}, {0, 1 - f, 1, 1}, base);
      break;
    }
    case Image::FillMethod::Radial360: {
      // A fan from the centre, starting at the origin edge and turning clockwise (or not)
      // through fillAmount of a full turn; corners are points of the fan so the filled part
      // keeps the rectangle's edges.
      const float origins[] = {-Mathf::PI / 2, 0, Mathf::PI / 2,
                               Mathf::PI};  // bottom, right, top, left
      const float start = origins[Mathf::Clamp(image.fillOrigin, 0, 3)];
      const float dir = image.fillClockwise ? -1.0f : 1.0f;
      const float sweep = f * 2 * Mathf::PI;
      // Angles turned from the start edge, always positive; `dir` is applied only when they become
      // points. 36 equal slices come first, then the corners are added and sorted in.
      std::vector<float> steps;
      for (int i = 0; i <= 36; ++i)
        steps.push_back(sweep * static_cast<float>(i) / 36.0f);
      const float corners[] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                               std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
      for (float cang : corners) {
        // How far the turn goes before it meets this corner. Adding two full turns keeps fmod's
        // input positive, as its result takes the sign of the input. For a square filled clockwise
        // from the bottom, the bottom-left corner at -135 degrees gives 45, so a quarter fill
        // includes it. Without that point the slice would cut the corner off.
        float rel = std::fmod((cang - start) * dir + 4 * Mathf::PI, 2 * Mathf::PI);
        if (rel < sweep) steps.push_back(rel);
      }
      std::sort(steps.begin(), steps.end());
      const Vector2 c0 = r.center();
      auto uvOf = [&](Vector2 p) {
        return Vector2{(p.x - r.x) / std::max(r.width, 1e-6f),
                       1 - (p.y - r.y) / std::max(r.height, 1e-6f)};
      };
      for (size_t i = 0; i + 1 < steps.size(); ++i) {
        // A corner can fall on one of the even steps, as 45 degrees does in a half fill of a
        // square; the slice between the two would have no area.
        if (steps[i + 1] - steps[i] < 1e-6f) continue;
        Vector2 a = OnRectEdge(r, start + dir * steps[i]);
        Vector2 b = OnRectEdge(r, start + dir * steps[i + 1]);
        Triangle(c0, a, b, uvOf(c0), uvOf(a), uvOf(b), base);
      }
      ++quads_;
      break;
    }
  }
}

void UiRenderer::DrawText(const Text& text, const Rect& r, float scale, Colour tint) {
  if (text.text.empty()) return;
  FontAtlas* font = FontFor(text.font);
  if (!font) return;
  const int a = static_cast<int>(text.alignment);
  // The nine alignments form a grid of three columns by three rows: 5 gives h = 2 and v = 1.
  // Values outside 0..8 are pulled in first.
  const int h = Mathf::Clamp(a, 0, 8) % 3, v = Mathf::Clamp(a, 0, 8) / 3;
  const float px = static_cast<float>(text.fontSize) * scale;
  TextLayout& l = layouts_[text.GetInstanceID()];
  l.used = true;
  // Layout runs again only when something it depends on has changed. The label's position is not
  // among these, because glyphs are placed relative to the rectangle; a label that only moves
  // keeps its layout. The font's generation is checked because the cached texture and glyph
  // coordinates belong to one state of its atlas.
  if (l.font != font || l.generation != font->generation() || l.text != text.text ||
      l.pixelSize != px || l.width != r.width || l.height != r.height || l.hAlign != h ||
      l.vAlign != v) {
    l.texture = font->Layout(text.text, px, r.width, r.height, h, v, l.glyphs);
    l.font = font;
    l.generation = font->generation();  // after the layout, which may have baked an atlas
    l.text = text.text;
    l.pixelSize = px;
    l.width = r.width;
    l.height = r.height;
    l.hAlign = h;
    l.vAlign = v;
  }
  if (!l.texture) return;
  Use(l.texture, false);
  const Colour c = Mul(text.colour, tint);
  // Glyph y runs down from the top of the rectangle while the screen's y runs up, so a glyph's
  // lower edge is at top - y1.
  const float top = r.y + r.height;
  for (const PlacedGlyph& g : l.glyphs)
    Quad({r.x + g.x0, top - g.y1, g.x1 - g.x0, g.y1 - g.y0}, {g.u0, g.v0, g.u1, g.v1}, c);
}

void UiRenderer::DrawControls(Graphic& g, const Rect& r) {
  GameObject* go = g.gameObject();
  // The looks that a slider, a scroll bar and a toggle without a check mark carry on their
  // own, over the control's background graphic.
  if (Slider* s = go->GetComponent<Slider>(); s && s->isActiveAndEnabled()) {
    const Colour tint = s->CurrentTint();
    const bool horizontal = s->direction == Slider::Direction::LeftToRight ||
                            s->direction == Slider::Direction::RightToLeft;
    const bool reversed = s->direction == Slider::Direction::RightToLeft ||
                          s->direction == Slider::Direction::TopToBottom;
    const float t = s->normalizedValue();
    Use(white_, false);
    if (horizontal) {
      // The knob is as wide as the bar is high, and the track is shortened by half a knob at each
      // end so that the knob stays inside at both extremes. For 200 x 20 the track is 180 long
      // from x + 10; at t = 0.25 the fill is 45 and the knob's centre is at x + 55, or x + 145
      // when reversed.
      const float knob = r.height;
      const float th = std::max(2.0f, r.height * 0.3f);
      const Rect track{r.x + knob * 0.5f, r.y + (r.height - th) * 0.5f,
                       std::max(0.0f, r.width - knob), th};
      Quad(track, {}, Mul({0, 0, 0, 0.35f}, tint));
      const float fw = track.width * t;
      Quad({reversed ? track.x + track.width - fw : track.x, track.y, fw, th}, {},
           Mul({1.0f, 0.78f, 0.25f, 1}, tint));
      const float cx = reversed ? track.x + track.width - fw : track.x + fw;
      Disc({cx, r.y + r.height * 0.5f}, knob * 0.45f, Mul(Colour::white(), tint));
    } else {
      // The same layout turned upright: the knob's size comes from the width, and the fill grows
      // upward unless the slider is reversed.
      const float knob = r.width;
      const float tw = std::max(2.0f, r.width * 0.3f);
      const Rect track{r.x + (r.width - tw) * 0.5f, r.y + knob * 0.5f, tw,
                       std::max(0.0f, r.height - knob)};
      Quad(track, {}, Mul({0, 0, 0, 0.35f}, tint));
      const float fh = track.height * t;
      Quad({track.x, reversed ? track.y + track.height - fh : track.y, tw, fh}, {},
           Mul({1.0f, 0.78f, 0.25f, 1}, tint));
      const float cy = reversed ? track.y + track.height - fh : track.y + fh;
      Disc({r.x + r.width * 0.5f, cy}, knob * 0.45f, Mul(Colour::white(), tint));
    }
  }
  if (Scrollbar* s = go->GetComponent<Scrollbar>(); s && s->isActiveAndEnabled()) {
    const Colour tint = s->CurrentTint();
    const float size = Mathf::Clamp01(s->size);
    const float v = Mathf::Clamp01(s->value());
    const bool horizontal = s->direction == Scrollbar::Direction::LeftToRight ||
                            s->direction == Scrollbar::Direction::RightToLeft;
    const bool reversed = s->direction == Scrollbar::Direction::RightToLeft ||
                          s->direction == Scrollbar::Direction::TopToBottom;
    // The handle takes `size` of the bar and travels over the rest. With size 0.2 and value 0.5 it
    // starts at 0.8 * 0.5 = 0.4 and ends at 0.6. Reversed, value 0 puts it at the far end,
    // starting at 0.8.
    const float start = reversed ? (1 - size) * (1 - v) : (1 - size) * v;
    Use(white_, false);
    if (horizontal)
      Quad({r.x + r.width * start, r.y + 2, r.width * size, std::max(0.0f, r.height - 4)}, {},
           Mul({1, 1, 1, 0.85f}, tint));
    else
      Quad({r.x + 2, r.y + r.height * start, std::max(0.0f, r.width - 4), r.height * size}, {},
           Mul({1, 1, 1, 0.85f}, tint));
  }
  if (Toggle* t = go->GetComponent<Toggle>();
      t && t->isActiveAndEnabled() && !t->graphic && t->isOn()) {
    // A quarter of the shorter side on each edge: a 20 x 20 box gets a 10 x 10 mark.
    const float inset = std::min(r.width, r.height) * 0.25f;
    Use(white_, false);
    Quad({r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset}, {},
         Mul({0.2f, 0.7f, 0.3f, 1}, t->CurrentTint()));
  }
}

void UiRenderer::DrawShine(Graphic& g, const Rect& r) {
  UIShine* shine = g.gameObject()->GetComponent<UIShine>();
  if (!shine || !shine->sweeping()) return;
  // A leaning band of light crossing from the left edge to the right, clipped to the graphic.
  const float band = r.width * Mathf::Clamp(shine->width, 0.01f, 1.0f);
  // Half the sideways shift between bottom and top, so the band leans about its middle. The angle
  // is limited because the tangent grows without bound towards 90 degrees.
  const float lean =
      std::tan(Mathf::Clamp(shine->angle, -80.0f, 80.0f) * Mathf::Deg2Rad) * r.height * 0.5f;
  // Long enough for the band to start and end wholly outside the graphic, lean included. With
  // width 100, band 20 and no lean, the travel is 120 and the centre goes from -10 to 110.
  const float travel = r.width + band + 2 * std::fabs(lean);
  const float cx = r.x - band * 0.5f - std::fabs(lean) + travel * Mathf::Clamp01(shine->location());
  Scissor(&r);
  Use(white_, true);
  const Vector2 uv{0.5f, 0.5f};
  const float y0 = r.y, y1 = r.y + r.height;
  Vector2 bl{cx - band * 0.5f - lean, y0}, br{cx + band * 0.5f - lean, y0};
  Vector2 tl{cx - band * 0.5f + lean, y1}, tr{cx + band * 0.5f + lean, y1};
  Triangle(bl, br, tr, uv, uv, uv, shine->colour);
  Triangle(bl, tr, tl, uv, uv, uv, shine->colour);
  ++quads_;
  // Restores normal blending, which also draws the band while the clip is still on. Lifting the
  // clip first would still flush, but leave the additive blend for the next caller's quads.
  Use(white_, false);
  Scissor(nullptr);
}

void UiRenderer::DrawMinimap(World& world, Minimap& minimap, const Rect& r, float scale,
                             SceneRenderer& scene) {
  // What lies under the map must be drawn before the scene renderer takes over the GL state. Begin
  // then restores the UI's state, so these three steps have to stay in this order.
  Flush();
  // Whole pixels, so the picture is drawn at the size it was made for and is not blurred by
  // filtering.
  const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
  const int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
  const GLuint picture = scene.DrawMinimap(world, minimap, w, h);
  Begin(width_, height_);
  if (picture) {
    // The picture's first row is at the bottom, unlike a sprite's, so the two v values are
    // swapped.
    Use(picture, false);
    Quad({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
          static_cast<float>(h)},
         {0, 1, 1, 0}, Colour::white());
  }
  if (minimap.borderWidth > 0 && minimap.borderColour.a > 0) {
    // Four bands round the outside: a filled square under the map would blend every one of
    // its pixels for the few that show.
    const float b = minimap.borderWidth * scale, fx = static_cast<float>(x),
                fy = static_cast<float>(y), fw = static_cast<float>(w), fh = static_cast<float>(h);
    Use(white_, false);
    // The bottom and top bands include the corners and the side bands fit between them. No pixel
    // is covered twice, so a translucent border has an even tone.
    Quad({fx - b, fy - b, fw + 2 * b, b}, {}, minimap.borderColour);
    Quad({fx - b, fy + fh, fw + 2 * b, b}, {}, minimap.borderColour);
    Quad({fx - b, fy, b, fh}, {}, minimap.borderColour);
    Quad({fx + fw, fy, b, fh}, {}, minimap.borderColour);
  }
  const Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
  // Icons stay wholly inside the map; those held at the border are spread along its edge.
  const auto inside = [&](Vector2 p, float size) { return MinimapBorder::Inside(r, p, size); };
  for (const Minimap::IconOnScreen& shown : minimap.IconsOnScreen(screen, scale)) {
    const MinimapIcon* icon = shown.icon;
    const float size = shown.size;
    const Vector2 p = shown.centre;
    if (icon->sprite && !icon->sprite->solid) {
      Use(TextureFor(icon->sprite), false);
      Quad({p.x - size * 0.5f, p.y - size * 0.5f, size, size}, {}, icon->colour);
    } else {
      Colour c = icon->colour;
      if (icon->sprite) c = Mul(c, icon->sprite->colour);
      Dot(p, size * 0.5f, c);  // its dark rim keeps it readable on any ground
    }
  }
  // The player: a marker at the target with a pip showing which way it faces, unless the
  // target shows an icon of its own.
  const GameObject* target = minimap.target.get();
  if (target && target->activeInHierarchy() && !target->GetComponent<MinimapIcon>()) {
    const Transform* t = target->transform();
    const float size = 14 * scale;
    const Vector2 p =
        inside(minimap.MinimapToScreen(minimap.WorldToMinimap(t->position()), screen), size);
    // Up on the screen. This is right as it stands when the map turns with its target. Otherwise
    // the heading is the forward vector's x and z, scaled to length 1; a target looking straight
    // up or down has almost no such length and keeps the upward pip.
    Vector2 dir{0, 1};
    if (!minimap.rotateWithTarget) {
      const Vector3 f = t->forward();
      const float len = std::sqrt(f.x * f.x + f.z * f.z);
      if (len > 1e-4f) dir = {f.x / len, f.z / len};
    }
    const Vector2 pip{p.x + dir.x * size * 0.55f, p.y + dir.y * size * 0.55f};
    Dot(p, size * 0.5f, {1, 0.85f, 0.2f, 1});
    Dot(pip, size * 0.3f, {1, 1, 1, 1});
  }
}

void UiRenderer::Draw(World& world, int width, int height, SceneRenderer& scene) {
  quads_ = 0;
  FreeTexturesOfGoneSprites();
  UIService* ui = world.FindService<UIService>();
  if (!ui) return;
  const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
  // Given before the draw list is asked for, so that the list can be worked out for this frame's
  // size.
  ui->SetScreenSize(screen);
  const std::vector<UIService::DrawItem> items = ui->DrawList();
  Begin(width, height);
  const GameObject* last = nullptr;
  for (const UIService::DrawItem& item : items) {
    Graphic* g = item.graphic;
    GameObject* go = g->gameObject();
    Rect r = item.rect;
    // A control's graphic takes the control's tint; a pressed button also sinks a little.
    Colour tint = Colour::white();
    if (Selectable* s = go->GetComponent<Selectable>()) {
      tint = s->CurrentTint();
      if (s->pressed() && dynamic_cast<Button*>(s)) {
        // Shrinks the button by 4 % about its centre and lowers it by one pixel: 100 x 50 becomes
        // 96 x 48, moved 2 right and 1 - 1 = 0 up.
        const float k = 0.04f;
        r = {r.x + r.width * k * 0.5f, r.y + r.height * k * 0.5f - 1, r.width * (1 - k),
             r.height * (1 - k)};
      }
    }
    const float canvasScale = item.canvas ? item.canvas->ScaleFor(screen) : 1.0f;
    Minimap* map = go->GetComponent<Minimap>();
    // A disabled map counts as none, so the image is drawn as an ordinary one.
    if (map && !map->isActiveAndEnabled()) map = nullptr;
    if (auto* image = dynamic_cast<Image*>(g)) {
      // Under a minimap the image is only the backdrop for a map that cannot be drawn: the
      // map's picture covers it wholly.
      if (!(map && scene.HasMinimapPicture(*map))) DrawImage(*image, r, tint);
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      // Text follows the local scales between its canvas and itself (a tween's pop).
      float local = 1;
      if (item.canvas) {
        float cs = item.canvas->transform()->lossyScale().y, ts = go->transform()->lossyScale().y;
        // A text scaled 3 under a canvas scaled 2 gets 1.5. The absolute value keeps the font size
        // positive under a mirroring scale, and a canvas scaled to nearly 0 leaves the factor at
        // 1.
        if (std::fabs(cs) > 1e-6f) local = std::fabs(ts / cs);
      }
      DrawText(*text, r, canvasScale * local, tint);
    }
    // When graphics of one object follow each other in the list, its controls, shine and map are
    // drawn once, after the first of them.
    if (go != last) {
      DrawControls(*g, r);
      DrawShine(*g, r);
      if (map) DrawMinimap(world, *map, r, canvasScale, scene);
    }
    last = go;
  }
  // A minimap without a graphic of its own still shows.
  for (Minimap* m : ui->Minimaps()) {
    // Maps that do have a graphic are left to the loop above, so they are not drawn a second time.
    if (m->GetComponent<Graphic>()) continue;
    Canvas* c = Canvas::RootOf(m->gameObject());
    if (!c || !c->isActiveAndEnabled()) continue;
    DrawMinimap(world, *m, RectLayout::ScreenRectOf(m->gameObject(), screen), c->ScaleFor(screen),
                scene);
  }
  // Sends the last batch, which no later change of texture would do, while blending is still on.
  Flush();
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  // Labels not drawn this frame (gone, hidden, empty) let their layouts go.
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    // DrawText sets the mark and this loop clears it, so a layout lasts only while its text is
    // drawn on every frame.
    if (!it->second.used) {
      it = layouts_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace platform
