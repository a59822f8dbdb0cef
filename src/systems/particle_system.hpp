#pragma once

#include "components/emitter_component.hpp"
#include "components/wave.hpp"
#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/event.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "core/reflection/schema.hpp"
#include "systems/lua_wave_script.hpp"
#include "systems/particle_waves.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvale {

// The description of one particle cloud of the renderer.
struct CloudSeed {
  // The cloud's name; ParticleSystem::initialize sets it to the entry's key.
  std::string name;
  // Added to 100 x the scene's layer.
  int32_t depth_offset = 0;
  // The scene whose layer places the cloud in depth; none gives depth 0.
  std::string scene;
  // The texture of the cloud's particles, under "art/".
  std::string asset_path;
  std::string shader_name;
  int32_t frames = 1;
  int32_t columns = 1;

  friend bool operator==(const CloudSeed&, const CloudSeed&) = default;
};

}  // namespace Corvale

namespace Corvale::json {

// Read field by field over a base description; written whole, seven keys in order.
template <>
struct Codec<CloudSeed> : WholeValueDiff<CloudSeed> {
  static CloudSeed get(const Value& value, const CloudSeed& base);
  static void write(Tokens& tokens, const CloudSeed& seed);
};

}  // namespace Corvale::json

namespace Corvale::editor {

// Scene, depth offset, asset path, shader name, frames and columns; always reports a
// change.
template <>
bool tweak<CloudSeed>(CloudSeed& seed, const std::string& label);

}  // namespace Corvale::editor

namespace Corvale {

// Turns named events into particles: the event "on_" + key of `events` fires the emitter
// the entry names, whose waves are made by built-in wave functions or Lua wave scripts
// into the renderer's clouds. The system owns no particles and no clouds.
class ParticleSystem : public Type<System, ParticleSystem> {
 public:
  static constexpr const char* type_key_text = "particle";
  // "clouds", "emitters", "events".
  static const Schema schema;

  using WaveFunction = particle_waves::WaveFunction;
  // The fifteen built-in waves by name.
  static const std::map<std::string, WaveFunction>& wave_functions() { return particle_waves::functions(); }

  // Creates the described clouds and subscribes "on_" + every key of `events`.
  void initialize() override;
  void update(float) override {}
  // Draws every cloud the renderer holds, in name order.
  void render() override;
  void shutdown() override {}

  // Makes every wave of the named emitter, in order, all at the game time of now.
  void fire_emitter(const std::string& name, const Event& event);
  // Makes one wave: a built-in of the wave's `emitter` name, else the Lua text of it.
  void spawn_wave(float now, const Event& event, const Wave& wave);
  // As fire_emitter and spawn_wave, as if an object at the location had caused them.
  void fire_emitter_at(const std::string& name, Vector2D location);
  void spawn_wave_at(float now, Vector2D location, const Wave& wave);
  // Creates or updates the renderer's cloud of the description's name.
  void create_cloud(const CloudSeed& seed);
  // The loaded Lua texts' names, then the built-ins' names that are not among them.
  std::vector<std::string> get_wave_functions() const;
  // The names of every cloud the renderer holds.
  std::vector<std::string> get_particle_clouds() const;

  // An event that a wave raised at the given chain depth (particle_chain::raise); its
  // delivery to this system's listener fires at that depth.
  void note_raised_event(const std::string& name, int depth);

  std::map<std::string, CloudSeed> clouds;
  std::map<std::string, std::shared_ptr<EmitterComponent>> emitters;
  std::map<std::string, std::string> events;

  // The budgets of Lua waves; not reflected.
  lua_wave::Limits lua_limits;

 private:
  // The listener of "on_" + key: fires the emitter at the depth the event was raised at.
  void hear(const std::string& event_name, const std::string& emitter, const Event& event);
  void fire_at_depth(const std::string& name, const Event& event, int depth);
  void spawn_lua_wave(float now, const Event& event, const Wave& wave);

  // The event names this system's listeners hear.
  std::set<std::string> heard_;
  // Per heard event name, the chain depths of the events waves raised, oldest first.
  std::map<std::string, std::deque<int>> raised_depths_;
  // Lua scripts that spent a budget, with the text that did: not run again while the
  // engine holds that text under the name.
  std::map<std::string, std::string> scripts_set_aside_;
};

}  // namespace Corvale
