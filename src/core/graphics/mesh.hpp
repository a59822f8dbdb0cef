#pragma once

#include <cstdint>
#include <vector>

namespace Corvale {

// One vertex buffer and the floats it holds. The buffer only grows; a dynamic mesh is
// sent again before every draw, a static one only after its vertices changed.
struct Mesh {
  // GL primitive values; the only modes the renderer draws.
  static constexpr uint32_t points = 0;
  static constexpr uint32_t lines = 1;
  static constexpr uint32_t triangles = 4;

  Mesh() = default;
  Mesh(uint32_t components_, uint32_t mode_, bool dynamic_, std::vector<float> vertices_ = {})
      : dynamic(dynamic_), vertices(std::move(vertices_)), components(components_), mode(mode_) {}

  uint32_t buffer = 0;
  uint32_t buffer_size = 0;
  bool dynamic = false;
  std::vector<float> vertices;
  uint32_t components = 0;
  uint32_t mode = triangles;
  bool dirty = true;

  uint32_t vertex_count() const { return components == 0 ? 0 : static_cast<uint32_t>(vertices.size() / components); }

  // Sends the vertices to the buffer when the mesh is dynamic or dirty.
  void upload();
};

}  // namespace Corvale
