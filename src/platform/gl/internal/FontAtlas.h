// Inside the renderer only: a TrueType font baked into glyph atlases (stb_truetype), one
// atlas per pixel size step, and the layout of a text label in it: word wrap to a width,
// line breaks, and the nine alignments.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/internal/Gl.h"

namespace platform {

// A glyph placed by the layout, in pixels with y down from the top of the text's box.
struct PlacedGlyph {
  float x0, y0, x1, y1;  // the quad
  float u0, v0, u1, v1;  // in the atlas
};

class FontAtlas {
 public:
  FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;
  // Loads the font file; false with the reason in `error`.
  bool Load(const std::string& ttfPath, std::string& error);
  const std::string& path() const { return path_; }

  // Lays out `text` (UTF-8) at `pixelSize` in a box `boxWidth` x `boxHeight` pixels:
  // words wrap at the box's width; `hAlign` and `vAlign` are 0 start, 1 centre, 2 end.
  // Returns the atlas texture the glyphs are in (0 when there is nothing to draw).
  GLuint Layout(const std::string& text, float pixelSize, float boxWidth, float boxHeight,
                int hAlign, int vAlign, std::vector<PlacedGlyph>& out);

  // Changes whenever an atlas is baked (again): a layout kept from before may then point
  // at other places in another texture.
  std::uint64_t generation() const { return generation_; }

  ~FontAtlas();

 private:
  struct Baked;
  // The atlas for `pixelSize`, with every character when `full`, else at least the ASCII.
  Baked* BakedFor(float pixelSize, bool full);

  std::string path_;
  std::vector<unsigned char> ttf_;
  std::map<int, std::unique_ptr<Baked>> baked_;   // by baked pixel size
  std::vector<GLuint> retired_;                   // textures of atlases baked again
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units
  float unitsPerPixelHeight_ = 0;                 // scale factor for 1 pixel of height
  std::uint64_t generation_ = 0;
  bool ok_ = false;
};

}  // namespace platform
