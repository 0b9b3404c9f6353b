// Inside the renderer only: the OpenGL ES 3.0 entry points and small helpers for shader
// programs and vertex buffers. Nothing outside src/platform/render includes this.
#pragma once

#include <GLES3/gl3.h>  // OpenGL ES 3.0, linked directly from libGLESv2 (no loader)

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
  GLsizei count = 0;
};
GpuMesh Upload(const std::vector<MeshVertex>& vertices);
void Free(GpuMesh& mesh);

// The attribute locations of the MeshVertex layout, shared by the shaders.
enum Attrib : GLuint { kPosition = 0, kNormal = 1, kColor = 2, kExtra = 3 };

}  // namespace platform::gl
