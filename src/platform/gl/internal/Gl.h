// Inside the renderer only: the OpenGL ES 3.0 entry points and small helpers for shader
// programs and vertex buffers. Nothing outside src/platform/gl includes this.
#pragma once

#include <GLES3/gl3.h>  // OpenGL ES 3.0, linked directly from libGLESv2 (no loader)

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/MeshBuilder.h"

namespace platform::gl {

// Compiles and links a program from GLSL ES 3.00 sources; 0 with the compiler's message in
// `error` on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// A mesh on the GPU in the MeshVertex layout.
struct GpuMesh {
  GLuint vao = 0, vbo = 0;
  GLuint ebo = 0;        // index buffer of an indexed mesh, 0 for a plain triangle list
  GLenum indexType = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT when indexed
  GLsizei count = 0;     // vertices (or indices) to draw
};
GpuMesh Upload(const std::vector<MeshVertex>& vertices);
// The same triangles with each distinct vertex stored and shaded once.
GpuMesh UploadIndexed(const std::vector<MeshVertex>& triangles);
// Draws the whole mesh; its vertex array must be bound.
void DrawAll(const GpuMesh& mesh);

// The work the GL backend asked of the driver since the frame began (RenderService starts
// each frame afresh). Every draw, texture upload and offscreen pass goes through the
// counting calls below.
struct FrameCounters {
  int drawCalls = 0;
  long long triangles = 0;
  int textureUploads = 0;   // glTexImage2D / glTexSubImage2D calls
  int offscreenPasses = 0;  // drawings into a framebuffer other than the window's
};
FrameCounters& Counters();
// glDrawArrays of `vertices` triangle corners from `first`.
void DrawTriangles(GLint first, GLsizei vertices);
// glTexImage2D, counted.
void UploadTexture(GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                   const void* pixels);
// Uploads an RGBA picture (rows of `width` x 4 bytes) to the bound 2D texture with its whole
// chain of smaller pictures (mipmaps), each made here from the one above by averaging
// squares of 2 x 2 pixels (a row or column left over at an odd edge joins the last square).
// Made on the CPU: a software GL builds a shader program of its own to make them, and that
// costs a first frame more than the pictures do.
void UploadTextureWithMipmaps(GLsizei width, GLsizei height, const std::uint8_t* rgba);
// The picture half the size of `rgba` (`width` x `height`), as the mipmaps are made:
// max(1, width / 2) x max(1, height / 2).
std::vector<std::uint8_t> HalvePicture(const std::uint8_t* rgba, int width, int height);
// Binds `framebuffer` to draw an offscreen picture into, counted.
void BeginOffscreenPass(GLuint framebuffer);
void Free(GpuMesh& mesh);

// The attribute locations of the MeshVertex layout, shared by the shaders.
enum Attrib : GLuint { kPosition = 0, kNormal = 1, kColour = 2, kExtra = 3, kInstance = 4 };

// One copy of a mesh in an instanced draw: its world matrix (column-major) and its coat
// colour (alpha 1 when it replaces the model's, 0 to keep it). Read at attributes
// kInstance .. kInstance + 4.
struct Instance {
  float world[16];
  float tint[4];
};
// Points the mesh's instance attributes at `buffer`, which holds Instance records.
void AttachInstances(const GpuMesh& mesh, GLuint buffer);
// Draws `count` copies of the whole mesh in one call; its vertex array must be bound.
void DrawInstances(const GpuMesh& mesh, GLsizei count);

}  // namespace platform::gl
