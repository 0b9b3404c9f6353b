// Shader programs and vertex buffers.
#include "platform/gl/internal/Gl.h"

#include <algorithm>
#include <cstddef>

namespace platform::gl {
namespace {

// Turns shader sources and vertex lists into GL objects held by plain handles, and wraps draw,
// texture and framebuffer calls so that they add to one shared FrameCounters. BuildProgram
// compiles both stages, then links; a failed step deletes what was made before it and returns 0
// with the log in `error`. Upload records the MeshVertex layout in a vertex array, and
// UploadIndexed and AttachInstances add their buffers to that same array. The draw calls bind
// nothing themselves, so the mesh's vertex array and a program must be bound first. A GL context
// must be current throughout.
GLuint CompileStage(GLenum stage, const char* source, std::string& error) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader did not compile: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader that is still attached is only marked here and goes when its program is deleted, so
  // from now on `p` is the one handle to look after.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader program did not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// An empty list is allowed: it gives live handles, a buffer of no bytes and a count of 0, which
// SceneRenderer fills later for its shadows. The new buffer stays bound to GL_ARRAY_BUFFER on
// return.
GpuMesh Upload(const std::vector<MeshVertex>& vertices) {
  GpuMesh m;
  m.count = static_cast<GLsizei>(vertices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(kPosition);
  // Each pointer call stores the buffer bound to GL_ARRAY_BUFFER at that moment in the vertex
  // array, so both must be bound before this point.
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, px)));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));
  glEnableVertexAttribArray(kColour);
  // Normalised: a byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, r)));
  glEnableVertexAttribArray(kExtra);
  // Not normalised, so bone 5 arrives as 5.0 and the shader can round it back to an index.
  glVertexAttribPointer(kExtra, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, bone)));
  glBindVertexArray(0);
  return m;
}

GpuMesh UploadIndexed(const std::vector<MeshVertex>& triangles) {
  const IndexedMesh shared = ShareVertices(triangles);
  GpuMesh m = Upload(shared.vertices);
  // Upload set the vertex count, but an indexed draw needs the number of indices: a square kept as
  // 4 vertices is drawn with 6.
  m.count = static_cast<GLsizei>(shared.indices.size());
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.ebo);
  // The index buffer binding belongs to the vertex array, so it is made while `m.vao` is bound;
  // DrawAll then finds it without binding it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  // With 65535 vertices the highest index is 65534, so 0xFFFF, the restart marker of 16-bit
  // indices, is never used as a vertex. From 65536 vertices on, the indices take 32 bits.
  if (shared.vertices.size() <= 0xFFFF) {
    // Half the index bytes to fetch.
    std::vector<std::uint16_t> small(shared.indices.begin(), shared.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * 2), small.data(),
                 GL_STATIC_DRAW);
    m.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shared.indices.size() * 4),
                 shared.indices.data(), GL_STATIC_DRAW);
    m.indexType = GL_UNSIGNED_INT;
  }
  glBindVertexArray(0);
  return m;
}

FrameCounters& Counters() {
  static FrameCounters counters;
  return counters;
}

void DrawAll(const GpuMesh& mesh) {
  // DrawTriangles does its own counting, so this path returns before the counters below.
  if (!mesh.ebo) return DrawTriangles(0, mesh.count);
  glDrawElements(GL_TRIANGLES, mesh.count, mesh.indexType, nullptr);
  ++Counters().drawCalls;
  Counters().triangles += mesh.count / 3;
}

// The vertex array keeps the buffer's name, not its contents, so one call per mesh is enough: the
// caller may refill the same buffer before each draw.
void AttachInstances(const GpuMesh& mesh, GLuint buffer) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = sizeof(Instance);
  // Five vec4s make one 80-byte Instance: i = 0 to 3 are the matrix columns at bytes 0, 16, 32 and
  // 48, and i = 4 is the tint at byte 64.
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(kInstance + i);
    glVertexAttribPointer(kInstance + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<size_t>(i) * 16));
    // Steps once per copy instead of once per vertex.
    glVertexAttribDivisor(kInstance + i, 1);
  }
  glBindVertexArray(0);
}

void DrawInstances(const GpuMesh& mesh, GLsizei count) {
  if (mesh.ebo)
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, mesh.indexType, nullptr, count);
  else
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, count);
  ++Counters().drawCalls;
  // Widened before the multiplication, so a large mesh times many copies does not overflow an int.
  Counters().triangles += static_cast<long long>(mesh.count / 3) * count;
}

void DrawTriangles(GLint first, GLsizei vertices) {
  glDrawArrays(GL_TRIANGLES, first, vertices);
  ++Counters().drawCalls;
  Counters().triangles += vertices / 3;
}

// Fills level 0 of whichever 2D texture is bound. Null `pixels` only reserves the storage, as the
// minimap's picture does.
void UploadTexture(GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                   const void* pixels) {
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  ++Counters().textureUploads;
}

std::vector<std::uint8_t> HalvePicture(const std::uint8_t* rgba, int width, int height) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  std::vector<std::uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // The source columns (rows) a destination pixel averages: 2, or 3 at the last one when the
  // source is odd, or the 1 there is.
  auto span = [](int i, int half, int full, int& first, int& count) {
    // For 5 columns halved to 2, i = 0 takes columns 0 and 1, and i = 1 takes 2, 3 and 4. For a
    // single column, it takes column 0 alone.
    first = std::min(2 * i, full - 1);
    count = full == 1 ? 1 : (i == half - 1 ? full - first : 2);
  };
  for (int y = 0; y < h; ++y) {
    int y0 = 0, ny = 0;
    span(y, h, height, y0, ny);
    for (int x = 0; x < w; ++x) {
      int x0 = 0, nx = 0;
      span(x, w, width, x0, nx);
      unsigned sum[4] = {};
      for (int sy = y0; sy < y0 + ny; ++sy)
        for (int sx = x0; sx < x0 + nx; ++sx)
          for (int c = 0; c < 4; ++c)
            sum[c] += rgba[(static_cast<size_t>(sy) * static_cast<size_t>(width) +
                            static_cast<size_t>(sx)) *
                               4 +
                           static_cast<size_t>(c)];
      const unsigned n = static_cast<unsigned>(nx * ny);
      // Adding n / 2 rounds to the nearest value: a sum of 10 over 4 pixels gives 12 / 4 = 3,
      // where plain division would give 2.
      for (int c = 0; c < 4; ++c)
        out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
            static_cast<size_t>(c)] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

void UploadTextureWithMipmaps(GLsizei width, GLsizei height, const std::uint8_t* rgba) {
  UploadTexture(GL_RGBA8, width, height, GL_RGBA, rgba);
  std::vector<std::uint8_t> level;
  const std::uint8_t* above = rgba;
  int w = width, h = height;
  // Runs until both sides are 1, and a side that gets there first stays at 1: 5 x 3 goes to 2 x 1,
  // then 1 x 1.
  for (GLint i = 1; w > 1 || h > 1; ++i) {
    level = HalvePicture(above, w, h);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    // The assignment to `level` replaced the storage `above` pointed into, so the pointer is taken
    // afresh for the next round.
    above = level.data();
  }
}

// Leaves the viewport alone and does not remember the earlier binding; the caller sets the one and
// restores the other.
void BeginOffscreenPass(GLuint framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  ++Counters().offscreenPasses;
}

void Free(GpuMesh& mesh) {
  if (mesh.ebo) glDeleteBuffers(1, &mesh.ebo);
  if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
  if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
  // With the handles back at 0, a second Free does nothing. An attached instance buffer is not
  // deleted here: it belongs to the caller.
  mesh = {};
}

}  // namespace platform::gl
