// Font atlases baked ahead, off the main thread: the first text that needs one takes it and
// lays out and draws exactly as with the atlas baked at its draw (same glyph boxes, same
// pixels); a text needing characters the atlas baked ahead lacks still gets them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/RenderService.h"
#include "platform/gl/internal/FontAtlas.h"
#include "platform/gl/internal/Gl.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Drawn {
  std::vector<PlacedGlyph> glyphs;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // the atlas texture read back, RGBA
};

bool Same(const std::vector<PlacedGlyph>& a, const std::vector<PlacedGlyph>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x0 != b[i].x0 || a[i].y0 != b[i].y0 || a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 ||
        a[i].u0 != b[i].u0 || a[i].v0 != b[i].v0 || a[i].u1 != b[i].u1 || a[i].v1 != b[i].v1)
      return false;
  return true;
}

class FontAtlasAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FontAtlas::AtlasesBakedAhead(), 0u);
    RenderService& render = w->GetService<RenderService>();
    WindowOptions opt;
    opt.width = 64;
    opt.height = 64;
    opt.hidden = true;
    opt.vsync = false;
    if (!render.Open(opt)) GTEST_SKIP() << "no GL context: " << render.openError();
  }

  // Lays out `text` at `px` in `font` and reads back the atlas it is drawn from.
  static Drawn Draw(FontAtlas& font, const std::string& text, float px) {
    Drawn d;
    const GLuint tex = font.Layout(text, px, 2000, 400, 0, 0, d.glyphs);
    EXPECT_NE(tex, 0u) << text;
    if (!tex) return d;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    d.width = d.height = font.AtlasSide(px);
    d.pixels.assign(static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, d.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return d;
  }

  TestWorld w;
};

}  // namespace

// The first scene's labels, as the title screen has them, and one needing more than ASCII.
TEST_F(FontAtlasAheadTest, TheAtlasBakedAheadIsTheOneTheDrawWouldBake) {
  struct Case {
    const char* text;
    float px;
  };
  const Case cases[] = {
      {"MORVAK", 96},
      {"TAP TO PLAY", 44},
      {"Hunt on the snow mountain and in the jungle", 26},
      {"Caf\u00e9 \u2014 na\u00efve", 20},  // Latin-1 and a dash: the atlas of every character
      {"between two steps", 30.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FontAtlas atDraw;
    std::string error;
    ASSERT_TRUE(atDraw.Load(kFont, error)) << error;
    const Drawn want = Draw(atDraw, c.text, c.px);

    FontAtlas::BakeAhead(kFont, {{c.px, c.text}});
    ASSERT_EQ(FontAtlas::AtlasesBakedAhead(), 1u);
    FontAtlas ahead;
    ASSERT_TRUE(ahead.Load(kFont, error)) << error;
    const Drawn got = Draw(ahead, c.text, c.px);
    EXPECT_EQ(FontAtlas::AtlasesBakedAhead(), 0u) << "the first layout at that size takes it";
    ASSERT_FALSE(want.glyphs.empty());
    ASSERT_GT(want.width, 0);
    EXPECT_TRUE(Same(got.glyphs, want.glyphs));
    EXPECT_EQ(got.width, want.width);
    EXPECT_TRUE(got.pixels == want.pixels);
  }
}

TEST_F(FontAtlasAheadTest, ATextNeedingMoreThanWasBakedAheadStillGetsItsCharacters) {
  std::string error;
  FontAtlas atDraw;
  ASSERT_TRUE(atDraw.Load(kFont, error)) << error;
  const Drawn wantWide = Draw(atDraw, "\u00c7a va", 96);
  const Drawn wantTitle = Draw(atDraw, "MORVAK", 96);

  // A size step no text asks for is not taken, a font file that cannot be read bakes
  // nothing, and the ASCII atlas of a size goes once a text that needs every character has
  // its own.
  FontAtlas::BakeAhead(kFont, {{96, "MORVAK"}, {10, "small"}});
  FontAtlas::BakeAhead("/no/such/font.ttf", {{96, "MORVAK"}});
  ASSERT_EQ(FontAtlas::AtlasesBakedAhead(), 2u);
  FontAtlas ahead;
  ASSERT_TRUE(ahead.Load(kFont, error)) << error;
  const Drawn gotWide = Draw(ahead, "\u00c7a va", 96);
  EXPECT_EQ(FontAtlas::AtlasesBakedAhead(), 1u);
  EXPECT_TRUE(Same(gotWide.glyphs, wantWide.glyphs));
  EXPECT_TRUE(gotWide.pixels == wantWide.pixels);
  const Drawn gotTitle = Draw(ahead, "MORVAK", 96);
  EXPECT_TRUE(Same(gotTitle.glyphs, wantTitle.glyphs));
  EXPECT_TRUE(gotTitle.pixels == wantTitle.pixels);

  Draw(ahead, "small", 10);  // takes the last one
  EXPECT_EQ(FontAtlas::AtlasesBakedAhead(), 0u);
}
