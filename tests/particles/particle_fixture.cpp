/*
 * Builds a fresh engine, renderer, event system and particle system around each test, and lets the
 * test feed in settings, move time on and look at the results. Settings pass as JSON text through
 * the registry's builder, in by read and out by data_of. The destructor undoes the constructor's
 * work, because the engine, the renderer and the hook tables are global and would carry over to
 * the next test.
 */
#include "particles/particle_fixture.hpp"

#include "components/component_types.hpp"
#include "core/ecs/registry.hpp"
#include "core/engine_types.hpp"
#include "core/graphics/graphics_hooks.hpp"
#include "core/reflection/builder.hpp"
#include "platform/platform_engine_host.hpp"
#include "systems/particle_random.hpp"
#include "systems/system_types.hpp"
#include "utility/json.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>

namespace Corvale::testing {

// Runs the generator's step backwards: the state after it must be r shifted left by 16, so the
// increment is taken off and the multiplier divided out. r must lie in 0 to 32767, since Draws::r
// keeps 15 bits.
uint32_t Draws::seed_for_first_draw(int32_t r) {
  // The inverse of 214013 modulo 2^32, by Newton's iteration.
  uint32_t inverse = 214013u;
  // An odd number is its own inverse modulo 8, so the start has 3 correct low bits and each pass
  // doubles them: 6, 12, 24, 48. The fourth pass already covers all 32.
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  const uint32_t next = static_cast<uint32_t>(r) << 16;
  return (next - 2531011u) * inverse;
}

ParticleTest::ParticleTest() {
  Graphics::destroy_instance();
  Engine::destroy_instance();
  engine_ = Engine::get().lock();
  register_engine_types("engine");
  register_system_types("engine");
  register_component_types("engine");
  events_ = Engine::create<EventSystem>().lock();
  system_ = Engine::create<ParticleSystem>().lock();
  graphics_ = Graphics::get().lock();
  graphics_hooks() = {};
  install_graphics_hooks();
  particle_game_hooks().plant_seed_type = [](const EventData& data) -> std::optional<std::string> {
    if (const auto* seed = dynamic_cast<const SeedPayload*>(&data)) return seed->plant_type;
    return std::nullopt;
  };
  particle_game_hooks().big_pumpy_position = [](const EventData& data) -> std::optional<Vector2D> {
    if (const auto* pumpy = dynamic_cast<const PumpyPayload*>(&data)) return pumpy->position;
    return std::nullopt;
  };
  // The map is read at each call, so a test may fill it later. The captured this is why the
  // destructor must empty the hooks.
  particle_game_hooks().plant_mythicality = [this](const Entity& entity) -> std::optional<float> {
    auto found = mythicality_.find(entity.name);
    if (found == mythicality_.end()) return std::nullopt;
    return found->second;
  };
  particle_random::seed(1);
}

// The watches go while their event system still exists. The pointers are reset by hand because
// members are destroyed only after this body, which would be after destroy_instance.
ParticleTest::~ParticleTest() {
  watches_.clear();
  particle_game_hooks() = {};
  graphics_hooks() = {};
  system_.reset();
  events_.reset();
  graphics_.reset();
  engine_.reset();
  Graphics::destroy_instance();
  Engine::destroy_instance();
}

std::shared_ptr<GameObject> ParticleTest::object_at(const std::string& name, Vector2D position) {
  auto object = Engine::create<GameObject>(name).lock();
  auto transform = Engine::create<TransformComponent>().lock();
  transform->position = position;
  object->add_component(transform);
  return object;
}

std::shared_ptr<Scene> ParticleTest::scene(const std::string& name, int32_t layer, bool shake) {
  auto made = Engine::create<Scene>(name).lock();
  made->layer = layer;
  if (shake) made->add_component(Engine::create<ShakeComponent>().lock());
  return made;
}

std::vector<Particle> ParticleTest::particles(const std::string& cloud) const {
  std::vector<Particle> result;
  auto found = graphics_->clouds.find(cloud);
  if (found == graphics_->clouds.end()) return result;
  const std::vector<float>& floats = found->second->mesh->vertices;
  result.resize(floats.size() / Particle::float_count);
  // Needs Particle to be exactly float_count packed floats; the division above drops an incomplete
  // tail.
  if (!result.empty()) std::memcpy(static_cast<void*>(result.data()), floats.data(), result.size() * sizeof(Particle));
  return result;
}

void ParticleTest::read(const std::string& data, const std::shared_ptr<ParticleSystem>& system) {
  auto target = system ? system : system_;
  auto builder = get_registry<System>()->get_builder(ParticleSystem::type_key);
  json::Document document = json::parse(data);
  builder->extract(target, document);
}

std::string ParticleTest::data_of(const std::shared_ptr<ParticleSystem>& system,
                                  const std::shared_ptr<ParticleSystem>& reference) const {
  auto builder = get_registry<System>()->get_builder(ParticleSystem::type_key);
  json::Tokens tokens;
  builder->condense(tokens, system, reference, false);
  json::Document entry = json::parse(join_tokens(tokens));
  const json::Value* data = json::find(entry, "data");
  if (!data) return "{}";
  // Re-joined compactly, keys in document order.
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  data->Accept(writer);
  return buffer.GetString();
}

// A string member keeps its quotes, so a present but empty string can be told from a missing key.
std::string ParticleTest::member_of(const std::string& data, const std::string& key) {
  json::Document document = json::parse(data);
  const json::Value* member = document.IsObject() ? json::find(document, key) : nullptr;
  if (!member) return "";
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  member->Accept(writer);
  return buffer.GetString();
}

void ParticleTest::watch(const std::string& name) {
  watches_.push_back(events_->subscribe(name, [this, name](const Event& event) {
    seen_[name].emplace_back(event.sender ? event.sender->name : std::string(), event.data);
  }));
}

void ParticleTest::run_timers(float step) {
  // The list is taken over first because a callback may add timers; those land in the emptied list
  // and are not counted down until the next call.
  std::vector<Timer> pending = std::move(engine_->timers);
  engine_->timers.clear();
  for (Timer& timer : pending) {
    timer.remaining -= step;
    // Strictly below zero: with a step of 0.02, a timer at 0.01 runs, while one at 0.02 reaches 0
    // and waits.
    if (timer.remaining < 0.0f) {
      timer.callback();
    } else {
      engine_->timers.push_back(std::move(timer));
    }
  }
}

int ParticleTest::count_logged(const std::string& text) const {
  int found = 0;
  for (const std::string& line : log_.lines()) {
    if (line.find(text) != std::string::npos) ++found;
  }
  return found;
}

}  // namespace Corvale::testing
