/*
 * Turns game events into particles in the renderer's clouds. On initialisation it creates the
 * described clouds and subscribes one listener for each entry of the event map; a delivered event
 * then goes through hear and fire_at_depth to spawn_wave, which runs a built-in wave function or a
 * Lua script. Events raised by waves can fire further emitters, so a chain depth travels beside
 * them: the wave notes it when it raises the event, and the listener takes it back at delivery.
 * Engine and renderer are looked up at each use and may be gone.
 */
#include "systems/particle_system.hpp"

#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/binding.hpp"
#include "systems/particle_random.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <algorithm>
#include <utility>

namespace Corvale {

namespace json {

// A key that is absent keeps the base's value, and a value that is no object gives the base
// unchanged, so a partial description changes just the fields it names.
CloudSeed Codec<CloudSeed>::get(const Value& value, const CloudSeed& base) {
  if (!value.IsObject()) return base;
  CloudSeed seed = base;
  if (const Value* v = find(value, "name")) seed.name = json::get<std::string>(*v, base.name);
  if (const Value* v = find(value, "depth_offset")) seed.depth_offset = json::get<int32_t>(*v, base.depth_offset);
  if (const Value* v = find(value, "scene")) seed.scene = json::get<std::string>(*v, base.scene);
  if (const Value* v = find(value, "asset_path")) seed.asset_path = json::get<std::string>(*v, base.asset_path);
  if (const Value* v = find(value, "shader_name")) seed.shader_name = json::get<std::string>(*v, base.shader_name);
  if (const Value* v = find(value, "frames")) seed.frames = json::get<int32_t>(*v, base.frames);
  if (const Value* v = find(value, "columns")) seed.columns = json::get<int32_t>(*v, base.columns);
  return seed;
}

void Codec<CloudSeed>::write(Tokens& tokens, const CloudSeed& seed) {
  tokens.emplace_back("{");
  write_pair(tokens, "name", seed.name);
  write_pair(tokens, "depth_offset", seed.depth_offset);
  write_pair(tokens, "scene", seed.scene);
  write_pair(tokens, "asset_path", seed.asset_path);
  write_pair(tokens, "shader_name", seed.shader_name);
  write_pair(tokens, "frames", static_cast<uint32_t>(seed.frames));
  write_pair(tokens, "columns", static_cast<uint32_t>(seed.columns), true);
  tokens.emplace_back("}");
}

}  // namespace json

namespace editor {

namespace {

// A combo over the names; choosing one sets the value.
void string_combo(std::string& value, const char* label, const std::vector<std::string>& names) {
  // ImGui wants EndCombo only after a BeginCombo that returned true, so a closed combo leaves
  // here.
  if (!ImGui::BeginCombo(label, value.c_str())) return;
  for (const std::string& name : names) {
    const bool selected = name == value;
    if (ImGui::Selectable(name.c_str(), selected)) value = name;
    if (selected) ImGui::SetItemDefaultFocus();
  }
  ImGui::EndCombo();
}

}  // namespace

template <>
bool tweak<CloudSeed>(CloudSeed& seed, const std::string& label) {
  // The ID scope keeps these widgets apart from those of another seed with the same labels; it
  // must be popped before returning.
  ImGui::PushID(label.c_str());
  std::vector<std::string> scenes;
  if (auto engine = Engine::existing().lock()) {
    engine->for_each_scene([&scenes](const std::shared_ptr<Scene>& scene) { scenes.push_back(scene->name); });
  }
  string_combo(seed.scene, "scene", scenes);
  tweak(seed.depth_offset, "depth offset");
  ImGui::PushItemWidth(-50.0f);
  tweak(seed.asset_path, "Asset Path");
  ImGui::PopItemWidth();
  std::vector<std::string> shaders;
  if (auto graphics = Graphics::existing().lock()) {
    graphics->for_each_shader([&shaders](const std::string& name, const std::shared_ptr<Shader>&) {
      shaders.push_back(name);
    });
  }
  string_combo(seed.shader_name, "Shader Name", shaders);
  // The cloud divides its picture by these: zero would divide by zero.
  tweak_count(seed.frames, "frames", 1, 4096);
  tweak_count(seed.columns, "columns", 1, 4096);
  ImGui::PopID();
  return true;
}

}  // namespace editor

const Schema ParticleSystem::schema{3, {
    bind<&ParticleSystem::clouds>("clouds"),
    bind<&ParticleSystem::emitters>("emitters"),
    bind<&ParticleSystem::events>("events"),
}};

// Creates the clouds before it asks for the event system, so they exist even when nothing can be
// subscribed; without a renderer neither step is done. Each cloud description takes its map key as
// its name.
void ParticleSystem::initialize() {
  if (Graphics::existing().expired()) return;
  for (auto& [key, seed] : clouds) {
    seed.name = key;
    create_cloud(seed);
  }
  auto engine = Engine::existing().lock();
  auto event_system = Engine::get_system<EventSystem>().lock();
  if (!engine || !event_system) return;
  // Initialising again must not hear every event twice.
  handles.clear();
  heard_.clear();
  raised_depths_.clear();
  for (const auto& [key, emitter] : events) {
    // An entry with the key harvest listens to on_harvest. The listener holds copies of the name
    // and the emitter, so a changed entry takes effect at the next initialisation.
    const std::string name = "on_" + key;
    heard_.insert(name);
    handles.push_back(event_system->subscribe(name, [name, emitter](const Event& event) {
      if (Engine::existing().expired()) return;
      // The particle system of the moment, not necessarily the one that subscribed.
      if (auto system = Engine::get_system<ParticleSystem>().lock()) system->hear(name, emitter, event);
    }));
  }
}

void ParticleSystem::render() {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  for (const std::string& name : get_particle_clouds()) graphics->draw_cloud(name);
}

// The depth waits in a queue for the event's name until hear takes it. Names without a listener
// are ignored, because nothing would ever empty their queues.
void ParticleSystem::note_raised_event(const std::string& name, int depth) {
  if (!heard_.count(name)) return;
  std::deque<int>& pending = raised_depths_[name];
  pending.push_back(depth);
  // Every raised event is delivered in the same drain; this only guards a system whose
  // listener stopped hearing.
  constexpr std::size_t most_pending = 100000;
  if (pending.size() > most_pending) pending.pop_front();
}

// Pairs deliveries with noted depths, first in, first out. With nothing noted, the current depth
// is used, which is 0 outside any scope.
void ParticleSystem::hear(const std::string& event_name, const std::string& emitter, const Event& event) {
  int depth = particle_chain::depth();
  if (auto pending = raised_depths_.find(event_name); pending != raised_depths_.end() && !pending->second.empty()) {
    depth = pending->second.front();
    pending->second.pop_front();
  }
  fire_at_depth(emitter, event, depth);
}

void ParticleSystem::fire_emitter(const std::string& name, const Event& event) {
  fire_at_depth(name, event, particle_chain::depth());
}

// Stops endless loops: a wave whose event fires its own emitter comes back one deeper each time,
// and past max_depth the emitter is refused. A missing or null emitter makes nothing.
void ParticleSystem::fire_at_depth(const std::string& name, const Event& event, int depth) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  const float now = engine->game_time;
  if (Graphics::existing().expired()) return;
  auto found = emitters.find(name);
  if (found == emitters.end() || !found->second) return;
  if (depth > particle_chain::max_depth) {
    log_warn(log_category(),
             "Emitter {} not fired: the event comes from a chain of {} waves whose events fire emitters "
             "(at most {})",
             name, depth, particle_chain::max_depth);
    return;
  }
  // The waves run inside this scope, so the events they raise and the timers they set take their
  // depth from it.
  particle_chain::Scope scope(depth);
  // Held while its waves are made, whatever they cause.
  const std::shared_ptr<EmitterComponent> emitter = found->second;
  // The list is copied, so that the loop stays valid if a wave leads to a change of the emitter's
  // own list.
  const std::vector<Wave> waves = emitter->waves;
  for (const Wave& wave : waves) spawn_wave(now, event, wave);
}

// Built-ins win over a Lua text of the same name. Their limit counts particles, not size:
// spawn_plant_seed makes two for each unit of size, so its limit is half of max_particles. Lua
// waves are limited by size alone here.
void ParticleSystem::spawn_wave(float now, const Event& event, const Wave& wave) {
  const auto& functions = wave_functions();
  auto function = functions.find(wave.emitter);
  const bool built_in = function != functions.end();
  const uint32_t limit = built_in ? particle_waves::max_size(wave.emitter) : particle_waves::max_particles;
  Wave made = wave;
  if (made.size > limit) {
    log_warn(log_category(), "{}: a wave of size {} is cut to {} (at most {} particles a wave)", wave.emitter,
             wave.size, limit, particle_waves::max_particles);
    made.size = limit;
  }
  if (built_in) {
    function->second(now, event, made);
    return;
  }
  spawn_lua_wave(now, event, made);
}

void ParticleSystem::spawn_lua_wave(float now, const Event& event, const Wave& wave) {
  const Vector2D origin = particle_waves::position_of(event.sender.get());
  // Also when no script is found below.
  if (wave.rand_reset) particle_random::reseed(now);
  auto engine = Engine::existing().lock();
  auto graphics = Graphics::existing().lock();
  if (!engine || !graphics) return;
  auto cloud = graphics->get_cloud(wave.cloud);
  auto text = engine->lua_functions.find(wave.emitter);
  if (text == engine->lua_functions.end() || text->second.empty()) return;

  // A script that spent a budget would spend it again at every wave, each time
  // holding the game up; it stays aside until its text changes.
  auto aside = scripts_set_aside_.find(wave.emitter);
  // The whole text is compared: the same text is skipped, a changed one is taken off the list and
  // run again.
  if (aside != scripts_set_aside_.end()) {
    if (aside->second == text->second) return;
    scripts_set_aside_.erase(aside);
  }

  lua_wave::Request request;
  request.name = wave.emitter;
  request.text = text->second;
  request.size = wave.size;
  request.now = now;
  request.origin = origin;
  const lua_wave::Outcome outcome =
      lua_wave::run_wave(request, [&cloud](const Particle& particle) { cloud->add_particle(particle); }, lua_limits);
  // The wave stops at its first failure; the particles made before it stay.
  if (outcome.error.empty()) return;
  const std::string name = json::printable_utf8(wave.emitter);
  const std::string error = json::printable_utf8(outcome.error);
  // An ordinary script error does not set the script aside, so the next wave runs it again.
  if (!outcome.spent) {
    log_error(log_category(), "{}: {}", name, error);
    return;
  }
  scripts_set_aside_[wave.emitter] = text->second;
  log_error(log_category(), "{}: {}; the script is set aside until its text changes and the Lua scripts are reloaded",
            name, error);
}

void ParticleSystem::fire_emitter_at(const std::string& name, Vector2D location) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  const float now = engine->game_time;
  if (Graphics::existing().expired()) return;
  auto found = emitters.find(name);
  if (found == emitters.end() || !found->second) return;
  const std::shared_ptr<EmitterComponent> emitter = found->second;
  const std::vector<Wave> waves = emitter->waves;
  for (const Wave& wave : waves) spawn_wave_at(now, location, wave);
}

void ParticleSystem::spawn_wave_at(float now, Vector2D location, const Wave& wave) {
  // A sender that no registry knows; it lives as long as the event (a wave's timer may
  // keep a copy).
  auto sender = std::make_shared<GameObject>();
  auto transform = std::make_shared<TransformComponent>();
  transform->position = location;
  sender->components[TransformComponent::type_key] = transform;
  // Waves read the place through position_of, which needs just the transform. There is no payload,
  // so waves that look into the event's data take their fallback.
  spawn_wave(now, Event(sender, nullptr), wave);
}

void ParticleSystem::create_cloud(const CloudSeed& seed) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  auto cloud = graphics->get_cloud(seed.name);
  // Reset first, so a cloud whose scene cannot be found does not keep an earlier depth.
  cloud->depth = 0.0f;
  if (auto engine = Engine::existing().lock()) {
    if (auto scene = engine->get_scene(seed.scene).lock()) {
      // Layers lie 100 apart: layer 2 with offset 5 gives 205, and offsets from 0 to 99 stay below
      // the next layer.
      cloud->depth = static_cast<float>(static_cast<uint32_t>(scene->layer)) * 100.0f +
                     static_cast<float>(seed.depth_offset);
    }
  }
  cloud->texture_name = seed.asset_path;
  cloud->shader_name = seed.shader_name;
  cloud->frames = static_cast<uint32_t>(seed.frames);
  cloud->columns = static_cast<uint32_t>(seed.columns);
}

std::vector<std::string> ParticleSystem::get_wave_functions() const {
  std::vector<std::string> names;
  if (auto engine = Engine::existing().lock()) names = engine->get_lua_function_names();
  // A built-in whose name a Lua text also has is listed once, at the Lua text's place.
  for (const auto& [name, function] : wave_functions()) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> ParticleSystem::get_particle_clouds() const {
  std::vector<std::string> names;
  if (auto graphics = Graphics::existing().lock()) {
    graphics->for_each_cloud([&names](const std::string& name) { names.push_back(name); });
  }
  return names;
}

}  // namespace Corvale
