#pragma once

#include "components/wave.hpp"
#include "core/event.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Corvale {

class Entity;
class Object;

// What the built-in waves read of game types, which live in a layer above this one.
// The garden layer installs the hooks when it registers its types; until then (and in
// a program without the game) each answers "not one", as the waves' rules expect.
struct ParticleGameHooks {
  // The plant type of a `game::PlantSeedEventData` payload; empty for any other payload.
  std::function<std::optional<std::string>(const EventData& payload)> plant_seed_type;
  // The position of a `game::BigPumpyEventData` payload; empty for any other payload.
  std::function<std::optional<Vector2D>(const EventData& payload)> big_pumpy_position;
  // The `mythicality` of the entity's `game::PlantComponent`; empty when it has none.
  std::function<std::optional<float>(const Entity& entity)> plant_mythicality;
};

ParticleGameHooks& particle_game_hooks();

namespace particle_waves {

// A built-in wave: (now in seconds of game time, the event that fired the emitter, the
// wave being made).
using WaveFunction = std::function<void(float now, const Event& event, const Wave& wave)>;

// The fifteen built-in waves by name, filled on first use and never changed.
const std::map<std::string, WaveFunction>& functions();

// No wave makes more than this many particles, into all of its clouds together; a
// larger wave is cut down with a warning.
inline constexpr uint32_t max_particles = 100000;
// The most particles the named built-in makes at a size (some make two per index, some
// add poofs); the size itself for any other name.
uint64_t particles_at_most(const std::string& wave, uint32_t size);
// The largest `size` of the named wave that stays within max_particles.
uint32_t max_size(const std::string& wave);
// The particle count of "mythicality" for a plant's mythicality p and a wave size n:
// trunc((p + 0.2) x n) + 1 in floats, 0 when that is not positive. A count that is no
// number is 0 and one above max_particles is max_particles; both are logged.
uint32_t mythicality_count(float p, uint32_t size);

// The rejection draws of the dragon and lantern shapes give up after this many tries.
inline constexpr int max_rejection_tries = 1000;
// Draws points until one is accepted or the tries are spent (then empty).
std::optional<Vector2D> rejection_sample(const std::function<Vector2D()>& draw,
                                         const std::function<bool(Vector2D)>& accept,
                                         int max_tries = max_rejection_tries);

// The position of the entity's transform; (0, 0) for anything else.
Vector2D position_of(const Object* object);

}  // namespace particle_waves

// Events that waves raise may fire emitters again, directly (the rumble of the dragon
// and lantern waves) or through their timers. The chain depth travels with them: an
// event from outside is depth 0, an event raised by a wave made at depth d is d + 1.
namespace particle_chain {

// Emitters fired deeper than this are not fired (with a warning).
inline constexpr int max_depth = 8;

// The depth of the wave being made, or of the wave whose timer is running; 0 elsewhere.
int depth();

// Makes `value` the depth while it lives.
class Scope {
 public:
  explicit Scope(int value);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  int saved_;
};

// Triggers the event through the event system (when there is one) and tells the
// particle system that it comes from a wave at the current depth.
void raise(const std::string& name, const Event& event);

}  // namespace particle_chain

}  // namespace Corvale
