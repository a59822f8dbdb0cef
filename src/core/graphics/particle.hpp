#pragma once

#include "utility/vector2d.hpp"

#include <type_traits>
#include <vector>

namespace Corvale {

// One particle exactly as a cloud stores it: one point vertex of 25 floats, copied bit
// for bit into the cloud's mesh. Its shader animates from the start values to the
// targets over the lifespan; the renderer itself reads only birth and lifespan.
struct Particle {
  float birth = 0.0f;
  float lifespan = 0.0f;
  float loop_count = 1.0f;
  Vector2D location;
  Vector2D location_target;
  Vector2D scale{1.0f, 1.0f};
  Vector2D scale_target{1.0f, 1.0f};
  vec3 rotation;
  vec3 rotation_target;
  vec3 hsv{0.0f, 1.0f, 1.0f};
  vec3 hsv_target{0.0f, 1.0f, 1.0f};
  float opacity = 1.0f;
  float opacity_target = 1.0f;

  static constexpr std::size_t float_count = 25;

  // Appends the 25 fields in their declared order.
  void append_to(std::vector<float>& out) const;
};

static_assert(std::is_standard_layout_v<Particle> && sizeof(Particle) == Particle::float_count * sizeof(float),
              "a particle is one vertex of 25 packed floats");

}  // namespace Corvale
