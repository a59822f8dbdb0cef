// Hit tests of the collider on 100,000 points, and condensing 10,000 components of
// each engine type against their archetype. "per_call" is the time of one test or
// one condensed component.
#include "components/collider_component.hpp"
#include "components/component_types.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/registry.hpp"
#include "core/engine.hpp"
#include "core/reflection/builder.hpp"
#include "utility/json.hpp"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Corvale {
namespace {

constexpr std::size_t hit_points = 100000;
constexpr std::size_t condensed_components = 10000;

// Points spread over (-1, -1) to (1, 1), the same in every run.
std::vector<Vector2D> spread_points() {
  // A linear congruential generator with a fixed seed supplies the coordinates. The unsigned
  // arithmetic wraps modulo 2^32, which is well defined and part of the sequence.
  std::vector<Vector2D> points;
  points.reserve(hit_points);
  uint32_t state = 12345u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the quotient lies in [0,
    // 1) and the result in [-1, 1). The first state after the seed is 87628868; shifted it is
    // 342300, divided by 2^24 about 0.0204, and the coordinate is about -0.959.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  };
  // Braced initializers are evaluated left to right, so x always takes the earlier draw and y the
  // later one. With ordinary function arguments the order would be up to the compiler and the
  // points could differ between builds.
  for (std::size_t i = 0; i < hit_points; ++i) points.push_back({next(), next()});
  return points;
}

// Both shapes run through this one loop with the same points, radius and origin, so their timings
// differ by the shape alone. Building the points and the two colliders stays outside the timed
// loop.
void hit_tests(benchmark::State& state, ColliderShape shape) {
  const auto points = spread_points();
  ColliderComponent point;
  point.shape = ColliderShape::point;
  ColliderComponent target;
  target.shape = shape;
  target.radius = {0.5f, 0.25f};
  target.origin = {0.1f, 0.0f};
  for (auto _ : state) {
    std::size_t hits = 0;
    for (const Vector2D& at : points) {
      // A new result for each test keeps one test's outcome from reaching the next; constructing
      // it is part of the measured time.
      Collision result;
      hits += point.collides(result, target, at, {0.0f, 0.0f}) ? 1 : 0;
    }
    // Without a visible use of the count the compiler could drop the tests altogether.
    benchmark::DoNotOptimize(hits);
  }
  // The rate flag multiplies the value by the iterations and divides by the time; the invert flag
  // turns that into seconds per test. Ten iterations of 100,000 points in 0.01 s make 10^8 tests a
  // second, shown as 10 ns.
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(points.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_PointInCircle(benchmark::State& state) { hit_tests(state, ColliderShape::circle); }
void BM_PointInBox(benchmark::State& state) { hit_tests(state, ColliderShape::aabb); }
BENCHMARK(BM_PointInCircle);
BENCHMARK(BM_PointInBox);

// Per type: the archetype's data and the instance's own change.
const std::vector<std::pair<const char*, std::pair<const char*, const char*>>> condense_cases = {
    {"action", {R"({"action": "pause", "binding": "esc"})", R"({"binding": "tab"})"}},
    {"button", {R"({"button": "spacebar", "purpose": "fps_toggle"})", R"({"purpose": "other"})"}},
    {"axis", {R"({"axis": "unknown"})", R"({"axis": "cursor"})"}},
    {"sprite", {R"({"image_file": "a.png", "is_visible": true, "alpha": 1, "scale": {"x": 0.5, "y": 0.5}})",
                R"({"alpha": 0.5, "val": 1.2})"}},
    {"spritesheet", {R"({"image_file": "s.png", "total_frames": 8, "frame_columns": 4, "events": {"a": [1, 3]}})",
                     R"({"start_frame": 3, "events": {"b": [2]}})"}},
    {"animation", {R"({"isAnimating": true})", R"({"currentFrame": 2})"}},
    {"transform", {R"({"position": {"x": 0, "y": 0}, "p": 1})", R"({"position": {"x": 0.25, "y": -0.5}})"}},
    {"collider", {R"({"shape": "aabb", "radius": {"x": 0.1, "y": 0.1}})", R"({"origin": {"x": 0.2, "y": 0}})"}},
    {"movement_target", {R"({"initialMoveSpeed": 0.5})", R"({"targetPosition": "cornerNorth"})"}},
    {"translate", {R"({"path": {"x": 1, "y": 0}, "duration": 2})", R"({"start_pos": {"x": 0.5, "y": 0}})"}},
    {"fade", {R"({"start_alpha": 0, "end_alpha": 1, "duration": 1})", R"({"activate_event": "on_extract"})"}},
    {"scale", {R"({"start_scale": 0, "end_scale": 1, "duration": 1})", R"({"end_scale": 2})"}},
    {"text", {R"({"property": "total_gems"})", R"({"offset": 3, "align_key": "a"})"}},
    {"emitter", {R"({"waves": [{"size": 40, "emitter": "sparkles", "cloud": "poof"}]})",
                 R"({"waves": [{"size": 5, "emitter": "rain", "cloud": "drops"}]})"}},
    {"slider", {R"({"range": {"x": 0.3, "y": 0}})", R"({"axis": "music_volume"})"}},
    {"shake", {R"({"frequency": 9, "decay_rate": 1})", R"({"trauma": 0.4, "decay": true})"}},
};

void BM_CondenseAgainstArchetype(benchmark::State& state) {
  spdlog::set_level(spdlog::level::warn);  // one "Exporting" line per component would swamp the timing
  // The benchmark's argument is an index into the table, and the label puts the type's name beside
  // the number in the results.
  const auto& [type, data] = condense_cases[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(type);
  Engine::destroy_instance();
  auto engine = Engine::get().lock();
  register_component_types("engine");
  auto builder = get_registry<Component>()->get_builder(type);
  json::Document archetype_data = json::parse(data.first);
  json::Document instance_data = json::parse(data.second);
  // The archetype is built by hand from the first JSON text, using the same builder that later
  // fills and condenses the instances.
  auto archetype = builder->create();
  archetype->name = type;
  builder->extract(archetype, archetype_data);
  std::vector<std::shared_ptr<Object>> instances;
  instances.reserve(condensed_components);
  for (std::size_t i = 0; i < condensed_components; ++i) {
    auto instance = builder->create();
    instance->name = "instance";
    // The archetype's values go in first and the instance's own JSON is laid over them. In the
    // other order the copy could overwrite the very changes that condensing is meant to find.
    builder->copy_to(archetype, instance);
    builder->extract(instance, instance_data);
    instances.push_back(instance);
  }
  json::Tokens tokens;
  for (auto _ : state) {
    for (const auto& instance : instances) {
      // One token buffer serves every instance, so it is emptied before each; otherwise the output
      // would pile up over 10,000 components and all iterations.
      tokens.clear();
      builder->condense(tokens, instance, archetype, false);
      benchmark::DoNotOptimize(tokens.text().data());
    }
  }
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(instances.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
  instances.clear();
  // This local pointer shares ownership of the engine, so it is released before the instance is
  // destroyed; otherwise the engine would outlive that call.
  engine.reset();
  Engine::destroy_instance();
  spdlog::set_level(spdlog::level::info);
}
// DenseRange includes both ends, hence the minus one: 16 cases give the arguments 0 to 15. The
// table must stay defined above this line, because both are set up during static initialization,
// in the order they appear in the file.
BENCHMARK(BM_CondenseAgainstArchetype)->DenseRange(0, static_cast<int64_t>(condense_cases.size()) - 1);

}  // namespace
}  // namespace Corvale
