// The cost of making particles: a built-in wave of 4,000 particles into an empty cloud
// and into a full one whose tested slots are half expired, beside filling a reserved
// vector with the same draws; and a Lua wave of 1,000 particles against the same
// built-in, with the cost per particle of each and their ratio.
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/engine.hpp"
#include "core/graphics/graphics.hpp"
#include "core/graphics/graphics_hooks.hpp"
#include "platform/platform_engine_host.hpp"
#include "systems/particle_random.hpp"
#include "systems/particle_system.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {
namespace {

constexpr uint32_t wave_size = 4000;
constexpr uint32_t lua_wave_size = 1000;
constexpr float now = 12.0f;

// The built-in "sparkles" written as a script: the same draws in the same order.
constexpr const char* sparkles_script = R"(
particle.birth = now + rand_uniform(0, 2)
particle.lifespan = 2.0
particle.scale.x = 0.03
particle.scale.y = 0.03
particle.scale_target.x = 0.03
particle.scale_target.y = 0.03
particle.opacity = 0
particle.opacity_target = 1
local x = particle.location.x
local y = particle.location.y
particle.location.x = x + rand_uniform(-0.1, 0.1)
particle.location.y = (y - 0.055) + rand_uniform(0, 0.1)
particle.location_target.y = (y - 0.055) + rand_uniform(0.01, 0.2)
particle.location_target.x = x + rand_uniform(-0.075, 0.075)
)";

// An engine and a renderer without a window (clouds work without a context), the
// renderer's game clock, and a particle system that no registry needs to know.
struct ParticleBench {
  ParticleBench() {
    engine = Engine::get().lock();
    engine->game_time = now;
    engine->lua_functions["sparkles_script"] = sparkles_script;
    graphics = Graphics::get().lock();
    install_graphics_hooks();
    system = std::make_shared<ParticleSystem>();
    system->name = "particle";
    sender = std::make_shared<GameObject>();
    auto transform = std::make_shared<TransformComponent>();
    transform->position = {0.1f, -0.2f};
    sender->components[TransformComponent::type_key] = transform;
  }

  Wave wave(const std::string& emitter, uint32_t size, const std::string& cloud) const {
    Wave made;
    made.size = size;
    made.emitter = emitter;
    made.cloud = cloud;
    return made;
  }
  void make(const std::string& emitter, uint32_t size, const std::string& cloud) {
    system->spawn_wave(now, Event(sender, nullptr), wave(emitter, size, cloud));
  }

  std::shared_ptr<Engine> engine;
  std::shared_ptr<Graphics> graphics;
  std::shared_ptr<ParticleSystem> system;
  std::shared_ptr<GameObject> sender;
};

// This thread's processor time, so that other work on the machine does not count.
double thread_seconds() {
  timespec now_spec{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now_spec);
  return static_cast<double>(now_spec.tv_sec) + static_cast<double>(now_spec.tv_nsec) * 1e-9;
}

void per_particle(benchmark::State& state, uint32_t particles) {
  state.counters["per_particle"] = benchmark::Counter(
      static_cast<double>(particles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 4,000 sparkles into a cloud that starts empty each time (its storage freed too).
void BM_BuiltInWaveIntoEmptyCloud(benchmark::State& state) {
  ParticleBench b;
  auto cloud = b.graphics->get_cloud("bench_empty");
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<float>().swap(cloud->mesh->vertices);
    cloud->recycle_cursor = 0;
    state.ResumeTiming();
    b.make("sparkles", wave_size, "bench_empty");
  }
  benchmark::DoNotOptimize(cloud->mesh->vertices.data());
  per_particle(state, wave_size);
}
BENCHMARK(BM_BuiltInWaveIntoEmptyCloud)->Unit(benchmark::kMicrosecond);

// 4,000 sparkles into a cloud past its free growth (4,001 particles) in which every
// other tested slot (every fourth particle is tested) has expired.
void BM_BuiltInWaveIntoHalfExpiredFullCloud(benchmark::State& state) {
  ParticleBench b;
  auto cloud = b.graphics->get_cloud("bench_full");
  std::vector<float> full;
  for (uint32_t k = 0; k < 4001; ++k) {
    Particle p;
    const bool expired = (k / 4) % 2 == 0;
    p.birth = expired ? now - 100.0f : now;
    p.lifespan = expired ? 1.0f : 1000.0f;
    p.append_to(full);
  }
  for (auto _ : state) {
    state.PauseTiming();
    cloud->mesh->vertices = full;
    cloud->mesh->vertices.reserve(full.size() + wave_size * Particle::float_count);
    cloud->recycle_cursor = 0;
    state.ResumeTiming();
    b.make("sparkles", wave_size, "bench_full");
  }
  state.counters["grown_by"] = static_cast<double>(cloud->mesh->vertices.size() - full.size()) /
                               static_cast<double>(Particle::float_count);
  per_particle(state, wave_size);
}
BENCHMARK(BM_BuiltInWaveIntoHalfExpiredFullCloud)->Unit(benchmark::kMicrosecond);

// The baseline: the same draws and records pushed into a reserved vector.
void BM_SameDrawsIntoReservedVector(benchmark::State& state) {
  std::vector<Particle> out;
  out.reserve(wave_size);
  const Vector2D origin{0.1f, -0.2f};
  for (auto _ : state) {
    out.clear();
    particle_random::reseed(now);
    for (uint32_t i = 0; i < wave_size; ++i) {
      Particle p;
      p.birth = now + particle_random::uniform(0.0f, 2.0f);
      p.lifespan = 2.0f;
      p.scale = p.scale_target = {0.03f, 0.03f};
      p.opacity = 0.0f;
      p.opacity_target = 1.0f;
      p.location.x = origin.x + particle_random::uniform(-0.1f, 0.1f);
      p.location.y = (origin.y - 0.055f) + particle_random::uniform(0.0f, 0.1f);
      p.location_target.y = (origin.y - 0.055f) + particle_random::uniform(0.01f, 0.2f);
      p.location_target.x = origin.x + particle_random::uniform(-0.075f, 0.075f);
      out.push_back(p);
    }
    benchmark::DoNotOptimize(out.data());
  }
  per_particle(state, wave_size);
}
BENCHMARK(BM_SameDrawsIntoReservedVector)->Unit(benchmark::kMicrosecond);

// 1,000 particles of the Lua "sparkles" against 1,000 of the built-in, each into a
// cloud emptied before it (storage kept); the counters give each one's cost per
// particle (this thread's processor time) and the ratio Lua / built-in.
void BM_LuaWaveAgainstBuiltIn(benchmark::State& state) {
  ParticleBench b;
  auto built_in_cloud = b.graphics->get_cloud("bench_built_in");
  auto lua_cloud = b.graphics->get_cloud("bench_lua");
  double built_in_seconds = 0.0;
  double lua_seconds = 0.0;
  for (auto _ : state) {
    built_in_cloud->mesh->vertices.clear();
    lua_cloud->mesh->vertices.clear();
    const double start = thread_seconds();
    b.make("sparkles", lua_wave_size, "bench_built_in");
    const double middle = thread_seconds();
    b.make("sparkles_script", lua_wave_size, "bench_lua");
    const double end = thread_seconds();
    built_in_seconds += middle - start;
    lua_seconds += end - middle;
  }
  // The script works in doubles where the built-in works in floats; the two agree to
  // within rounding.
  const std::vector<float>& lua = lua_cloud->mesh->vertices;
  const std::vector<float>& built_in = built_in_cloud->mesh->vertices;
  bool same = lua.size() == built_in.size();
  for (std::size_t i = 0; same && i < lua.size(); ++i) same = std::fabs(lua[i] - built_in[i]) <= 1e-5f;
  if (!same) {
    state.SkipWithError("the Lua wave did not make the built-in's particles");
    return;
  }
  const double particles = static_cast<double>(state.iterations()) * lua_wave_size;
  state.counters["built_in_ns_per_particle"] = built_in_seconds / particles * 1e9;
  state.counters["lua_ns_per_particle"] = lua_seconds / particles * 1e9;
  state.counters["lua_per_built_in"] = built_in_seconds > 0.0 ? lua_seconds / built_in_seconds : 0.0;
}
BENCHMARK(BM_LuaWaveAgainstBuiltIn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Corvale
