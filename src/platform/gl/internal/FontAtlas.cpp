// Glyph atlases and text layout.
#include "platform/gl/internal/FontAtlas.h"

#include <stb_truetype.h>  // glyph rasterising into atlases (implementation in libstb)

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

// Latin-1, and the general punctuation the game's texts use (dashes, curly quotes, the
// ellipsis); other characters show as '?'.
constexpr int kFirstChar = 32;
constexpr int kCharCount = 224;
// The printable ASCII, all a text in English needs: an atlas holds only those (and the
// punctuation) until a text asks for one of the rest, which is baked again with all of them.
constexpr int kAsciiCount = 127 - kFirstChar;
constexpr int kFirstPunctuation = 0x2010;
// 24 code points; their glyphs follow the Latin-1 ones in Baked::chars, in slots 224 to 247.
constexpr int kPunctuationCount = 0x2027 - 0x2010 + 1;
// The sizes atlases are baked at; a text uses the smallest that is not smaller than it
// needs and scales it down, or the largest scaled up.
constexpr int kSizes[] = {10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 64, 80, 96, 128};

// Decodes UTF-8. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, and E2 80 93 give 0x2013. A byte
// that starts no known sequence yields one '?' and advances by one, so the loop always ends.
std::vector<int> Codepoints(const std::string& s) {
  std::vector<int> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int cp = '?', len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 && i + 1 < s.size()) {
      cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
      len = 2;
    } else if ((c >> 4) == 14 && i + 2 < s.size()) {
      cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3F);
      len = 3;
    } else if ((c >> 4) == 14) {
      // A three-byte lead too near the end of the text: one '?', and the jump past the end stops
      // the loop.
      len = 3;
    } else if ((c >> 3) == 30) {
      // Four-byte characters lie outside both baked ranges, so the whole sequence becomes a single
      // '?'.
      len = 4;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace

struct FontAtlas::Baked {
  int size = 0;
  bool full = false;  // every character, not only the ASCII and the punctuation
  GLuint texture = 0;
  int width = 0, height = 0;
  stbtt_packedchar chars[kCharCount + kPunctuationCount];
};

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
  for (auto& [size, b] : baked_)
    if (b->texture) glDeleteTextures(1, &b->texture);
  if (!retired_.empty()) glDeleteTextures(static_cast<GLsizei>(retired_.size()), retired_.data());
}

bool FontAtlas::Load(const std::string& ttfPath, std::string& error) {
  std::ifstream in(ttfPath, std::ios::binary);
  if (!in) {
    error = "no font file \"" + ttfPath + "\"";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  in.seekg(0, std::ios::beg);
  ttf_.resize(length > 0 ? static_cast<size_t>(length) : 0);
  if (!in.read(reinterpret_cast<char*>(ttf_.data()), static_cast<std::streamsize>(ttf_.size())))
    ttf_.clear();
  stbtt_fontinfo info;
  if (ttf_.empty() ||
      !stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0))) {
    error = "\"" + ttfPath + "\" is not a TrueType font";
    ttf_.clear();
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent);
  descent_ = static_cast<float>(descent);
  lineGap_ = static_cast<float>(gap);
  unitsPerPixelHeight_ = stbtt_ScaleForPixelHeight(&info, 1.0f);
  path_ = ttfPath;
  ok_ = true;
  return true;
}

FontAtlas::Baked* FontAtlas::BakedFor(float pixelSize, bool full) {
  int size = kSizes[std::size(kSizes) - 1];
  for (int s : kSizes)
    if (static_cast<float>(s) >= pixelSize) {
      size = s;
      break;
    }
  auto it = baked_.find(size);
  if (it != baked_.end() && (it->second->full || !full)) return it->second.get();
  auto b = std::make_unique<Baked>();
  b->size = size;
  b->full = full;
  const int chars = full ? kCharCount : kAsciiCount;
  // Grow the atlas until every glyph fits, from the least side that holds their boxes' area
  // (each try that fails draws the glyphs that did fit, for nothing).
  stbtt_fontinfo info;
  stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0));
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(size));
  double area = 0;
  auto addBox = [&](int cp) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &x0, &y0, &x1, &y1);
    area += static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
  };
  for (int cp = kFirstChar; cp < kFirstChar + chars; ++cp)
    addBox(cp);
  for (int cp = kFirstPunctuation; cp < kFirstPunctuation + kPunctuationCount; ++cp)
    addBox(cp);
  int first = 128;
  while (first < 4096 && static_cast<double>(first) * first < area)
    first *= 2;
  std::vector<unsigned char> pixels;
  for (int side = first; side <= 4096; side *= 2) {
    pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, pixels.data(), side, side, 0, 1, nullptr)) continue;
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = static_cast<float>(size);
    ranges[0].first_unicode_codepoint_in_range = kFirstChar;
    ranges[0].num_chars = chars;
    ranges[0].chardata_for_range = b->chars;
    ranges[1].font_size = static_cast<float>(size);
    ranges[1].first_unicode_codepoint_in_range = kFirstPunctuation;
    ranges[1].num_chars = kPunctuationCount;
    ranges[1].chardata_for_range = b->chars + kCharCount;
    const int packed = stbtt_PackFontRanges(&pack, ttf_.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (packed) {
      b->width = b->height = side;
      break;
    }
  }
  if (!b->width) return nullptr;
  glGenTextures(1, &b->texture);
  glBindTexture(GL_TEXTURE_2D, b->texture);
  // The coverage is the alpha of white glyphs, so that the UI shader treats the atlas like
  // any picture. Written out as RGBA: WebGL 2 has no texture swizzle to do it on the GPU.
  std::vector<unsigned char> rgba(pixels.size() * 4, 255);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    rgba[i * 4 + 3] = pixels[i];
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::UploadTexture(GL_RGBA8, b->width, b->height, GL_RGBA, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Baked* raw = b.get();
  // An atlas baked again replaces the one before; that one's texture may still be in a batch
  // of this frame that is not drawn yet, so it lives on until the font goes.
  if (it != baked_.end() && it->second->texture) retired_.push_back(it->second->texture);
  baked_[size] = std::move(b);
  ++generation_;
  return raw;
}

GLuint FontAtlas::Layout(const std::string& text, float pixelSize, float boxWidth, float boxHeight,
                         int hAlign, int vAlign, std::vector<PlacedGlyph>& out) {
  out.clear();
  if (!ok_ || text.empty() || !(pixelSize > 0.5f)) return 0;
  const std::vector<int> cps = Codepoints(text);
  const bool full = std::any_of(cps.begin(), cps.end(), [](int cp) {
    return cp >= kFirstChar + kAsciiCount && cp < kFirstChar + kCharCount;
  });
  Baked* b = BakedFor(pixelSize, full);
  if (!b) return 0;
  const float k = pixelSize / static_cast<float>(b->size);  // baked pixels to drawn pixels
  const float unit = unitsPerPixelHeight_ * pixelSize;      // font units to drawn pixels
  const float lineHeight = (ascent_ - descent_ + lineGap_) * unit;
  auto glyph = [&](int cp) -> const stbtt_packedchar& {
    if (cp >= kFirstPunctuation && cp < kFirstPunctuation + kPunctuationCount)
      return b->chars[kCharCount + cp - kFirstPunctuation];
    if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
    return b->chars[cp - kFirstChar];
  };
  auto advance = [&](int cp) { return glyph(cp).xadvance * k; };

  // Lines: hard breaks, then words wrapped at the box's width.
  std::vector<std::vector<int>> lines;
  std::vector<int> line, word;
  float lineW = 0, wordW = 0;
  auto flushWord = [&] {
    if (word.empty()) return;
    if (!line.empty() && lineW + wordW > boxWidth + 0.5f) {
      // Trailing spaces of the finished line do not count.
      while (!line.empty() && line.back() == ' ')
        line.pop_back();
      lines.push_back(line);
      line.clear();
      lineW = 0;
      while (!word.empty() && word.front() == ' ') {
        wordW -= advance(' ');
        word.erase(word.begin());
      }
    }
    line.insert(line.end(), word.begin(), word.end());
    lineW += wordW;
    word.clear();
    wordW = 0;
  };
  for (int cp : cps) {
    if (cp == '\r') continue;
    if (cp == '\n') {
      flushWord();
      lines.push_back(line);
      line.clear();
      lineW = 0;
      continue;
    }
    if (cp == ' ' && !word.empty() && word.back() != ' ') flushWord();
    word.push_back(cp);
    wordW += advance(cp);
  }
  flushWord();
  lines.push_back(line);

  const float total = static_cast<float>(lines.size()) * lineHeight - lineGap_ * unit;
  float y = vAlign == 0 ? 0 : vAlign == 1 ? (boxHeight - total) * 0.5f : boxHeight - total;
  for (const auto& l : lines) {
    float w = 0;
    for (int cp : l)
      w += advance(cp);
    float x = hAlign == 0 ? 0 : hAlign == 1 ? (boxWidth - w) * 0.5f : boxWidth - w;
    const float baseline = y + ascent_ * unit;
    for (int cp : l) {
      const stbtt_packedchar& g = glyph(cp);
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        PlacedGlyph p;
        p.x0 = std::round(x + g.xoff * k);
        p.y0 = std::round(baseline + g.yoff * k);
        p.x1 = p.x0 + static_cast<float>(g.x1 - g.x0) * k;
        p.y1 = p.y0 + static_cast<float>(g.y1 - g.y0) * k;
        p.u0 = static_cast<float>(g.x0) / static_cast<float>(b->width);
        p.v0 = static_cast<float>(g.y0) / static_cast<float>(b->height);
        p.u1 = static_cast<float>(g.x1) / static_cast<float>(b->width);
        p.v1 = static_cast<float>(g.y1) / static_cast<float>(b->height);
        out.push_back(p);
      }
      x += g.xadvance * k;
    }
    y += lineHeight;
  }
  return b->texture;
}

}  // namespace platform
