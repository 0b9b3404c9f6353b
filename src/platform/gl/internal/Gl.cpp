// Shader programs and vertex buffers.
#include "platform/gl/internal/Gl.h"

#include <cstddef>

namespace platform::gl {
namespace {

// Turns shader source into linked programs and vertex lists into GPU meshes, and wraps draws,
// texture uploads and offscreen binds so that they add to one shared set of counters. BuildProgram
// sends both stages through CompileStage; either failing yields 0 with the driver's log in
// `error`. A mesh starts in Upload or UploadIndexed, may get per-copy attributes from
// AttachInstances, and ends in Free. The draw calls bind nothing, so the caller binds the program
// and the mesh's vertex array first.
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
    // No program owns the vertex stage yet, so this exit must delete it.
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go with the program, so the exits below
  // need not free them.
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

GpuMesh Upload(const std::vector<MeshVertex>& vertices) {
  GpuMesh m;
  m.count = static_cast<GLsizei>(vertices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  // Must be bound before the attribute pointers are set: each one records the buffer bound at that
  // moment.
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, px)));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));
  glEnableVertexAttribArray(kColour);
  glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, r)));
  glEnableVertexAttribArray(kExtra);
  // Not normalised, unlike the colour: bone 5 must reach the shader as 5.0, not 5/255, because it
  // is used as an index.
  glVertexAttribPointer(kExtra, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, bone)));
  glBindVertexArray(0);
  return m;
}

GpuMesh UploadIndexed(const std::vector<MeshVertex>& triangles) {
  const IndexedMesh shared = ShareVertices(triangles);
  GpuMesh m = Upload(shared.vertices);
  // Upload counted stored vertices, but an indexed draw counts corners: a square sharing 4
  // vertices draws 6.
  m.count = static_cast<GLsizei>(shared.indices.size());
  // The index buffer binding belongs to the vertex array, which Upload left unbound.
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  // At 65535 vertices the highest index is 65534, which still fits 16 bits.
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
  // DrawTriangles does its own counting, so returning here avoids counting twice.
  if (!mesh.ebo) return DrawTriangles(0, mesh.count);
  glDrawElements(GL_TRIANGLES, mesh.count, mesh.indexType, nullptr);
  ++Counters().drawCalls;
  Counters().triangles += mesh.count / 3;
}

// The vertex array keeps the buffer's name, not its contents, so refilling the same buffer before
// a draw needs no new call here.
void AttachInstances(const GpuMesh& mesh, GLuint buffer) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = sizeof(Instance);
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(kInstance + i);
    // Five vec4s, 16 bytes apart: the matrix columns at 0 to 48, the tint at 64.
    glVertexAttribPointer(kInstance + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<size_t>(i) * 16));
    // Advances once per copy instead of once per vertex.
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
  // Widened before multiplying: 36 corners in 50 copies add 600.
  Counters().triangles += static_cast<long long>(mesh.count / 3) * count;
}

void DrawTriangles(GLint first, GLsizei vertices) {
  glDrawArrays(GL_TRIANGLES, first, vertices);
  ++Counters().drawCalls;
  Counters().triangles += vertices / 3;
}

// Fills whichever texture is bound; null `pixels` only reserves storage.
void UploadTexture(GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                   const void* pixels) {
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  ++Counters().textureUploads;
}

// The previous framebuffer is not remembered; the caller saves and restores it.
void BeginOffscreenPass(GLuint framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  ++Counters().offscreenPasses;
}

void Free(GpuMesh& mesh) {
  if (mesh.ebo) glDeleteBuffers(1, &mesh.ebo);
  if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
  if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
  // Zeroed names make a repeated Free harmless.
  mesh = {};
}

}  // namespace platform::gl
