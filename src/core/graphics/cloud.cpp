/*
 * Keeps particles in one growing point mesh and, past a size limit, probes a few slots for an
 * expired particle to overwrite before it appends.
 */
#include "core/graphics/cloud.hpp"

#include "core/graphics/graphics_hooks.hpp"

#include <algorithm>
#include <cstring>

namespace Corvale {

Cloud::Cloud(const std::string& name)
    : texture_name(name), mesh(std::make_shared<Mesh>(static_cast<uint32_t>(Particle::float_count), Mesh::points, true)) {}

void Cloud::add_particle(const Particle& particle) {
  mesh->dirty = true;
  const auto& game_time = graphics_hooks().game_time;
  std::optional<float> now = game_time ? game_time() : std::nullopt;
  if (!now) return;
  std::vector<float>& vertices = mesh->vertices;
  if (vertices.size() > free_growth_floats) {
    for (int tries = 0; tries < recycle_tries; ++tries) {
      recycle_cursor += recycle_step;
      if (recycle_cursor >= vertices.size()) recycle_cursor = 0;
      if (recycle_cursor + Particle::float_count > vertices.size()) break;
      float birth = vertices[recycle_cursor];
      float lifespan = vertices[recycle_cursor + 1];
      // The first two floats are birth and lifespan: at time 12, birth 5 and lifespan 6 give 7 >
      // 6, so the slot is reused.
      if (*now - birth > lifespan) {
        std::memcpy(vertices.data() + recycle_cursor, &particle, sizeof(Particle));
        return;
      }
    }
  }
  particle.append_to(vertices);
}

}  // namespace Corvale
