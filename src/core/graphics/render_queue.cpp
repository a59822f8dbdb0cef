#include "core/graphics/render_queue.hpp"

#include <GL/glew.h>

namespace Corvale {

void RenderQueue::submit() const {
  for (const RenderEntry& entry : entries_) {
    if (entry.shader) entry.shader->add_instance(entry.instance);
  }
}

uint32_t RenderQueue::draw() const {
  std::shared_ptr<Shader> shader;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<TextureInstance> texture_instance;
  uint32_t count = 0;
  uint32_t draws = 0;
  auto flush = [&] {
    if (shader && mesh && count > 0) {
      shader->draw_instances(mesh, texture_instance, count);
      ++draws;
    }
    count = 0;
  };
  auto same_instance = [](const std::shared_ptr<TextureInstance>& a, const std::shared_ptr<TextureInstance>& b) {
    return !texture_instance_less(a, b) && !texture_instance_less(b, a);
  };
  for (const RenderEntry& entry : entries_) {
    if (entry.shader != shader) {
      flush();
      glBindVertexArray(0);
      if (entry.shader) {
        glUseProgram(entry.shader->program);
        glBindVertexArray(entry.shader->vertex_array);
      }
      shader = entry.shader;
    }
    if (entry.mesh != mesh) {
      flush();
      mesh = entry.mesh;
    }
    if (!same_instance(entry.texture_instance, texture_instance)) {
      flush();
      texture_instance = entry.texture_instance;
    }
    ++count;
  }
  flush();
  glBindVertexArray(0);
  return draws;
}

}  // namespace Corvale
