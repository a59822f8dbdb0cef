/*
 * Keeps a mesh's vertex buffer in step with its vertices, allocating again only when they outgrow
 * it.
 */
#include "core/graphics/mesh.hpp"

#include <GL/glew.h>

namespace Corvale {

void Mesh::upload() {
  if (!dirty && !dynamic) return;
  if (buffer == 0) glCreateBuffers(1, &buffer);
  if (!vertices.empty()) {
    auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(float));
    // Sizes compare in floats: a 24-byte buffer takes 6 floats and is reallocated for 7.
    if (buffer_size / sizeof(float) < vertices.size()) {
      glNamedBufferData(buffer, bytes, vertices.data(), dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
      buffer_size = static_cast<uint32_t>(bytes);
    } else {
      glNamedBufferSubData(buffer, 0, bytes, vertices.data());
    }
  }
  dirty = false;
}

}  // namespace Corvale
