// One update of the animation system over 2,000 animated sheets among 8,000 plain
// objects (10,000 game objects in one scene), and one update of the movement system
// over 500 chasing objects (with their 500 targets), each beside a plain loop that does
// the same arithmetic over a vector of plain records in the same run. The "ratio"
// counter is the system's time over the plain loop's; "system_us" and "plain_us" are
// the times of one update.
#include "components/animation_component.hpp"
#include "components/component_types.hpp"
#include "components/movement_target_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/event_system.hpp"
#include "systems/animation_system.hpp"
#include "systems/movement_system.hpp"
#include "systems/system_types.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvale {
namespace {

constexpr int animated_count = 2000;
constexpr int plain_count = 8000;
constexpr int chaser_count = 500;
constexpr float step = 0.016f;

using Clock = std::chrono::steady_clock;

// An engine with the event system and the engine's types, in one scene.
struct MotionWorld {
  MotionWorld() {
    initialize_logging();  // first, or it would set the level back to trace
    spdlog::set_level(spdlog::level::warn);  // a trace line per frame step would swamp the timing
    Engine::destroy_instance();
    engine = Engine::get().lock();
    register_engine_types("engine");
    register_system_types("engine");
    register_component_types("engine");
    events = Engine::create<EventSystem>().lock();
    scene = Engine::create<Scene>("level").lock();
    scene->set_active(true);
  }
  ~MotionWorld() {
    scene.reset();
    events.reset();
    engine.reset();
    Engine::destroy_instance();
    spdlog::set_level(spdlog::level::trace);
  }

  std::shared_ptr<GameObject> object(const std::string& name, const std::set<std::string>& systems = {}) {
    auto made = Engine::create<GameObject>(name).lock();
    made->systems = systems;
    made->assign_parent(scene);
    made->set_active(true);
    return made;
  }
  template <class T>
  std::shared_ptr<T> add(const std::shared_ptr<Entity>& entity) {
    auto component = Engine::create<T>().lock();
    entity->add_component(component);
    return component;
  }
  // The event queue would grow with every finished chase; the update empties it.
  void drain() { events->queue.clear(); }

  std::shared_ptr<Engine> engine;
  std::shared_ptr<EventSystem> events;
  std::shared_ptr<Scene> scene;
};

// What the animation step computes per object, as plain records.
struct PlainSheet {
  bool animated;
  float timer;
  int32_t frame;
  int32_t total;
  float duration;
};

void report(benchmark::State& state, std::chrono::duration<double> system_total, std::chrono::duration<double> plain_total,
            int items) {
  state.counters["system_us"] = benchmark::Counter(system_total.count() * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["plain_us"] = benchmark::Counter(plain_total.count() * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = plain_total.count() > 0 ? system_total.count() / plain_total.count() : 0.0;
  state.SetItemsProcessed(state.iterations() * items);
}

void animation_update(benchmark::State& state) {
  MotionWorld world;
  auto animation = Engine::create<AnimationSystem>().lock();
  std::vector<PlainSheet> plain;
  plain.reserve(animated_count + plain_count);
  for (int i = 0; i < animated_count + plain_count; ++i) {
    // Every fifth object animates; the names interleave them in the registry's order.
    const bool animated = i % 5 == 0;
    auto object = world.object("object_" + std::to_string(i));
    world.add<TransformComponent>(object)->position = {0.001f * static_cast<float>(i % 100), 0.0f};
    const int32_t frames = 4 + i % 5;
    const float duration = i % 2 ? 0.0f : 0.05f;
    if (animated) {
      auto sheet = world.add<SpriteSheetComponent>(object);
      sheet->total_frames = frames;
      sheet->frame_columns = frames;
      sheet->start_frame = i % frames;
      sheet->duration = Seconds(duration);
      sheet->image_file = "sheet.png";
      world.add<AnimationComponent>(object);
    }
    plain.push_back({animated, 0.0f, i % frames, frames, duration});
  }
  animation->update(step);  // every sheet gets its timer

  std::chrono::duration<double> system_total{0}, plain_total{0};
  int64_t checksum = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    animation->update(step);
    const auto middle = Clock::now();
    for (PlainSheet& sheet : plain) {
      if (!sheet.animated) continue;
      sheet.timer += step;
      if (sheet.timer < sheet.duration) continue;
      sheet.frame = static_cast<int32_t>((static_cast<int64_t>(sheet.frame) + 1) % sheet.total);
      sheet.timer = 0.0f;
    }
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    system_total += middle - start;
    plain_total += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  for (const PlainSheet& sheet : plain) checksum += sheet.frame;
  benchmark::DoNotOptimize(checksum);
  state.counters["animated"] = animated_count;
  state.counters["objects"] = animated_count + plain_count;
  report(state, system_total, plain_total, animated_count + plain_count);
}
BENCHMARK(animation_update)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What the chase computes per mover, as plain records.
struct PlainChase {
  Vector2D position;
  Vector2D target;
  float speed;
};

void movement_update(benchmark::State& state) {
  MotionWorld world;
  auto movement = Engine::create<MovementSystem>().lock();
  std::vector<PlainChase> plain;
  plain.reserve(chaser_count);
  std::vector<std::shared_ptr<TransformComponent>> movers;
  for (int i = 0; i < chaser_count; ++i) {
    const Vector2D from{0.001f * static_cast<float>(i), -0.5f};
    const Vector2D to{0.5f - 0.001f * static_cast<float>(i), 0.5f};
    auto target = world.object("target_" + std::to_string(i), {"movement"});
    world.add<TransformComponent>(target)->position = to;
    auto mover = world.object("mover_" + std::to_string(i), {"movement"});
    movers.push_back(world.add<TransformComponent>(mover));
    movers.back()->position = from;
    auto chase = world.add<MovementTargetComponent>(mover);
    chase->initialMoveSpeed = 0.01f;
    chase->targetPosition = target->name;
    plain.push_back({from, to, 0.01f});
  }

  std::chrono::duration<double> system_total{0}, plain_total{0};
  int64_t iteration = 0;
  for (auto _ : state) {
    // Far enough that no chase arrives in a run; put back now and then all the same.
    if (++iteration % 4096 == 0) {
      state.PauseTiming();
      for (int i = 0; i < chaser_count; ++i) {
        movers[i]->position = {0.001f * static_cast<float>(i), -0.5f};
        plain[i].position = movers[i]->position;
      }
      world.drain();
      state.ResumeTiming();
    }
    const auto start = Clock::now();
    movement->update(step);
    const auto middle = Clock::now();
    for (PlainChase& chase : plain) {
      const double dx = static_cast<double>(chase.target.x) - chase.position.x;
      const double dy = static_cast<double>(chase.target.y) - chase.position.y;
      const double distance = std::sqrt(dx * dx + dy * dy);
      const float reach = step * chase.speed;
      if (distance <= reach) {
        chase.position = chase.target;
        continue;
      }
      const double scale = reach / distance;
      chase.position = Vector2D(static_cast<float>(chase.position.x + dx * scale),
                                static_cast<float>(chase.position.y + dy * scale));
    }
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    system_total += middle - start;
    plain_total += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  state.counters["chasers"] = chaser_count;
  report(state, system_total, plain_total, chaser_count);
}
BENCHMARK(movement_update)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Corvale
