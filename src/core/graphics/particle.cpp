/*
 * Flattens a particle into a float list by copying its memory whole.
 */
#include "core/graphics/particle.hpp"

#include <cstring>

namespace Corvale {

void Particle::append_to(std::vector<float>& out) const {
  float fields[float_count];
  std::memcpy(fields, this, sizeof(fields));
  out.insert(out.end(), fields, fields + float_count);
}

}  // namespace Corvale
