#include "core/graphics/render_queue.hpp"

#include <GL/glew.h>

#include <algorithm>

namespace Corvale {

const RenderQueue::Entries& RenderQueue::entries() const {
  if (!sorted_) {
    // The sequence makes the order total, so the unstable sort keeps equal draws in
    // their queued order without the buffer a stable sort would allocate.
    std::sort(entries_.begin(), entries_.end(), RenderEntryOrder{});
    sorted_ = true;
  }
  return entries_;
}

void RenderQueue::submit() const {
  for (const RenderEntry& entry : entries()) {
    if (entry.shader) entry.shader->add_instance(entry.instance);
  }
}

uint32_t RenderQueue::draw() const {
  Shader* shader = nullptr;
  Mesh* mesh = nullptr;
  TextureInstance* texture_instance = nullptr;
  uint32_t count = 0;
  uint32_t draws = 0;
  auto flush = [&] {
    if (shader && mesh && count > 0) {
      shader->draw_instances(*mesh, texture_instance, count);
      ++draws;
    }
    count = 0;
  };
  auto same_instance = [](const TextureInstance* a, const TextureInstance* b) {
    return !texture_instance_less(a, b) && !texture_instance_less(b, a);
  };
  for (const RenderEntry& entry : entries()) {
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
