#pragma once

#include "core/graphics/mesh.hpp"
#include "core/graphics/particle.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvale {

// The renderer's side of a particle effect: every particle of it as one point vertex,
// drawn with one instanced draw. Particles are never changed or removed here; once the
// cloud is large, the slot of an expired one is reused.
struct Cloud {
  static constexpr std::size_t free_growth_floats = 100000;
  static constexpr uint32_t recycle_step = 100;
  static constexpr int recycle_tries = 5;

  explicit Cloud(const std::string& name);

  float depth = 0.0f;
  std::string texture_name;
  std::string shader_name;
  uint32_t frames = 1;
  uint32_t columns = 1;
  std::shared_ptr<Mesh> mesh;
  uint32_t recycle_cursor = 0;

  // Appends the particle, or overwrites an expired one once the cloud is large.
  // Dropped while there is no engine to tell the time.
  void add_particle(const Particle& particle);
};

}  // namespace Corvale
