// 10,000 game objects with five components each, made from their object entries
// against archetypes and condensed back to entries; beside it, RapidJSON's plain
// parse of the same entries. "per_object" is the time for one object, "bytes" the
// text written per object, and "vs_parse" our time divided by the parse's.
#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/type.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/binding.hpp"
#include "core/reflection/register_type.hpp"
#include "utility/json.hpp"
#include "utility/vector2d.hpp"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {
namespace {

// Five generic components covering the member kinds the engine's components use.
class PlaceBench : public Type<Component, PlaceBench> {
 public:
  static constexpr const char* type_key_text = "bench_place";
  static const Schema schema;
  Vector2D position;
  float p = 0.0f;
  float r = 0.0f;
};
// The names x and y bind to the members inside position, so they reach the same storage as the
// position entry and not separate fields.
const Schema PlaceBench::schema{3,
                                {bind<&PlaceBench::p>("p"), bind<&PlaceBench::position>("position"),
                                 bind<&PlaceBench::r>("r"), bind<&PlaceBench::position, &Vector2D::x>("x"),
                                 bind<&PlaceBench::position, &Vector2D::y>("y")}};

class PictureBench : public Type<Component, PictureBench> {
 public:
  static constexpr const char* type_key_text = "bench_picture";
  static const Schema schema;
  std::string image_file;
  bool is_visible = false;
  float alpha = 0.0f;
  Vector2D scale;
  int32_t depth_offset = 0;
};
const Schema PictureBench::schema{3,
                                  {bind<&PictureBench::image_file>("image_file"),
                                   bind<&PictureBench::is_visible>("is_visible"), bind<&PictureBench::alpha>("alpha"),
                                   bind<&PictureBench::scale>("scale"),
                                   bind<&PictureBench::depth_offset>("depth_offset")}};

class FramesBench : public Type<Component, FramesBench> {
 public:
  static constexpr const char* type_key_text = "bench_frames";
  static const Schema schema;
  int32_t total_frames = 0;
  int32_t start_frame = 0;
  // A map of vectors is the most deeply nested member here. The archetype fills the key sow and
  // each object adds water, so the two sides hold different keys.
  std::map<std::string, std::vector<int32_t>> events;
};
const Schema FramesBench::schema{3,
                                 {bind<&FramesBench::total_frames>("total_frames"),
                                  bind<&FramesBench::start_frame>("start_frame"), bind<&FramesBench::events>("events")}};

class ShapeBench : public Type<Component, ShapeBench> {
 public:
  static constexpr const char* type_key_text = "bench_shape";
  static const Schema schema;
  // The enum members start at unknown; the archetype's JSON names this one by text, as in "aabb".
  ColliderShape shape = ColliderShape::unknown;
  Vector2D radius;
  Vector2D origin;
};
const Schema ShapeBench::schema{3,
                                {bind<&ShapeBench::shape>("shape"), bind<&ShapeBench::radius>("radius"),
                                 bind<&ShapeBench::origin>("origin")}};

class ActionBench : public Type<Component, ActionBench> {
 public:
  static constexpr const char* type_key_text = "bench_action";
  static const Schema schema;
  std::string action;
  Button binding = Button::unknown;
  // Each object stores its own index here, so no two objects carry identical data.
  std::vector<int32_t> steps;
};
const Schema ActionBench::schema{3,
                                 {bind<&ActionBench::action>("action"), bind<&ActionBench::binding>("binding"),
                                  bind<&ActionBench::steps>("steps")}};

constexpr int object_count = 10000;

// Created in array order: the five component archetypes come first, then the tile entity whose
// components use those types. The objects made later name tile in their inherit field, so it has
// to exist before them.
const char* const archetype_entries[] = {
    R"({"class": "component", "type": "bench_place", "archetype": "bench_place", "data": {"p": 1}})",
    R"({"class": "component", "type": "bench_picture", "archetype": "bench_picture",
        "data": {"image_file": "tile.png", "is_visible": true, "alpha": 1, "scale": 0.1}})",
    R"({"class": "component", "type": "bench_frames", "archetype": "bench_frames",
        "data": {"total_frames": 8, "events": {"sow": [1, 2]}}})",
    R"({"class": "component", "type": "bench_shape", "archetype": "bench_shape",
        "data": {"shape": "aabb", "radius": {"x": 0.05, "y": 0.05}}})",
    R"({"class": "component", "type": "bench_action", "archetype": "bench_action", "data": {"action": "click"}})",
    R"({"class": "entity", "type": "game_object", "archetype": "tile",
        "data": {"active": true, "components": {
          "bench_place": {"class": "component", "type": "bench_place"},
          "bench_picture": {"class": "component", "type": "bench_picture"},
          "bench_frames": {"class": "component", "type": "bench_frames"},
          "bench_shape": {"class": "component", "type": "bench_shape"},
          "bench_action": {"class": "component", "type": "bench_action"}}}})",
};

// Each object overrides a few fields and leaves the rest to its archetype. For i = 1234 the
// position is x 0.34 (34 * 0.01) and y 0.12 (the integer quotient 12 * 0.01), depth_offset is 1234
// % 7 = 2, start_frame is 1234 % 8 = 2 and steps is [1234]. The 10,000 objects thus fill a 100 by
// 100 grid, and start_frame stays below the archetype's total_frames of 8.
std::string object_entry(int i) {
  const std::string n = std::to_string(i);
  return R"({"class": "entity", "type": "game_object", "name": "tile_)" + n +
         R"(", "inherit": "tile", "data": {"components": {
           "bench_place": {"class": "component", "type": "bench_place", "data": {"position": {"x": )" +
         std::to_string(i % 100 * 0.01) + R"(, "y": )" + std::to_string(i / 100 * 0.01) + R"(}}},
           "bench_picture": {"class": "component", "type": "bench_picture", "data": {"depth_offset": )" +
         std::to_string(i % 7) + R"(}},
           "bench_frames": {"class": "component", "type": "bench_frames", "data": {"start_frame": )" +
         std::to_string(i % 8) + R"(, "events": {"water": [3]}}},
           "bench_shape": {"class": "component", "type": "bench_shape", "data": {"origin": {"x": 0.01, "y": 0}}},
           "bench_action": {"class": "component", "type": "bench_action", "data": {"steps": [)" + n + R"(]}}}}})";
}

const std::vector<std::string>& entry_texts() {
  // The texts are built on the first call and kept for the rest of the program, so all benchmarks
  // here read the same strings and the returned reference stays valid.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> result;
    result.reserve(object_count);
    for (int i = 0; i < object_count; ++i) result.push_back(object_entry(i));
    return result;
  }();
  return texts;
}

std::vector<json::Document> parse_all() {
  // All documents are constructed up front and each is parsed in place, so the vector never grows
  // or moves them during the loop.
  std::vector<json::Document> documents(entry_texts().size());
  for (std::size_t i = 0; i < documents.size(); ++i) {
    // RapidJSON is called directly here, so the baseline has no helper of ours in it. The flag
    // lets the parser accept comments in the JSON. The source text is const and is left unchanged,
    // so it can be parsed again in every pass.
    documents[i].Parse<rapidjson::kParseCommentsFlag>(entry_texts()[i].c_str());
  }
  return documents;
}

// A fresh engine with the bench types and the archetypes loaded.
std::shared_ptr<Engine> bench_engine() {
  spdlog::set_level(spdlog::level::warn);  // a trace line per copy would swamp the timing
  Engine::destroy_instance();
  auto engine = Engine::get().lock();
  // Types are registered before the archetypes are created below, since those entries refer to
  // them by name.
  register_engine_types("engine");
  register_type<PlaceBench>("engine");
  register_type<PictureBench>("engine");
  register_type<FramesBench>("engine");
  register_type<ShapeBench>("engine");
  register_type<ActionBench>("engine");
  for (const char* text : archetype_entries) Engine::create_from_json(json::parse(text));
  return engine;
}

// Taken by reference so that the caller's own pointer is emptied. A copy would leave the caller
// still owning the engine after destroy_instance. The log level is process-wide, so it is raised
// again for whatever runs next.
void end_bench(std::shared_ptr<Engine>& engine) {
  engine.reset();
  Engine::destroy_instance();
  spdlog::set_level(spdlog::level::trace);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Expects each iteration to handle object_count objects. The inverted rate is then seconds per
// object: 5 iterations in 0.5 s give 0.5 / 50,000, or 10 microseconds.
void set_per_object(benchmark::State& state) {
  state.counters["per_object"] = benchmark::Counter(
      object_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseEntries(benchmark::State& state) {
  for (auto _ : state) {
    auto documents = parse_all();
    benchmark::DoNotOptimize(documents.data());
  }
  set_per_object(state);
}
BENCHMARK(BM_ParseEntries)->Unit(benchmark::kMillisecond);

// Parsing included, so the ratio to the parse is the cost the object model adds.
void BM_CreateFromEntries(benchmark::State& state) {
  auto engine = bench_engine();
  double ours = 0.0, parse = 0.0;
  for (auto _ : state) {
    // One start serves both sums: parse stops after the documents are ready, ours after the
    // objects are made too. If parsing takes 20 ms and creating 60 ms, ours is 80 ms and vs_parse
    // is 4, so a value near 1 would mean creation costs almost nothing.
    auto start = std::chrono::steady_clock::now();
    auto documents = parse_all();
    parse += seconds_since(start);
    // The documents are kept until the end of the pass, so the entries remain readable while
    // objects are made from them.
    for (const auto& document : documents) benchmark::DoNotOptimize(Engine::create_from_json(document));
    ours += seconds_since(start);
    // Resetting is not part of the measured work. Both registries are cleared so that the next
    // pass does not meet tile_0 to tile_9999 again, and the archetypes are created anew so that
    // its objects can inherit from them.
    state.PauseTiming();
    get_registry<Entity>()->clear("");
    get_registry<Component>()->clear("");
    for (const char* text : archetype_entries) Engine::create_from_json(json::parse(text));
    state.ResumeTiming();
  }
  set_per_object(state);
  // The ratio comes from the hand-taken clock sums, not from the library's timer; the guard avoids
  // dividing by zero.
  state.counters["vs_parse"] = parse > 0.0 ? ours / parse : 0.0;
  end_bench(engine);
}
BENCHMARK(BM_CreateFromEntries)->Unit(benchmark::kMillisecond);

void BM_CondenseObjects(benchmark::State& state) {
  auto engine = bench_engine();
  auto documents = parse_all();
  for (const auto& document : documents) Engine::create_from_json(document);
  auto registry = get_registry<Entity>();
  std::vector<std::shared_ptr<Object>> objects;
  // Collecting the pointers beforehand keeps the registry walk out of the timing.
  registry->for_each([&](const std::shared_ptr<Object>& object) { objects.push_back(object); });
  double ours = 0.0, parse = 0.0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // Reset in each pass, so after the loop it holds the size of one full pass and not a sum over
    // all of them.
    bytes = 0;
    for (const auto& object : objects) {
      json::Tokens tokens;
      registry->serialize(tokens, object, false);
      // Joining the tokens into text is deliberately inside the timing, so ours covers the whole
      // way from object to finished string.
      bytes += join_tokens(tokens).size();
    }
    ours += seconds_since(start);
    state.PauseTiming();
    // The parse is timed by hand while the library's timer is paused, so it counts in vs_parse but
    // not in per_object. Running it in the same pass exposes both sides to similar machine
    // conditions.
    start = std::chrono::steady_clock::now();
    // The temporary vector lives until the end of this statement, so this parse time also includes
    // freeing the documents.
    benchmark::DoNotOptimize(parse_all().data());
    parse += seconds_since(start);
    state.ResumeTiming();
  }
  set_per_object(state);
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(objects.size());
  state.counters["vs_parse"] = parse > 0.0 ? ours / parse : 0.0;
  // These pointers share ownership of the objects, so they are dropped before the engine goes;
  // otherwise they would keep the objects alive past its destruction.
  objects.clear();
  end_bench(engine);
}
BENCHMARK(BM_CondenseObjects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Corvale
