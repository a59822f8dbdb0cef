// The cursor system's update over 2,000 colliders under the cursor's scene, and the
// input system draining 10,000 queued window events in one update.
#include "components/collider_component.hpp"
#include "components/component_types.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/event_system.hpp"
#include "platform/axis_event_data.hpp"
#include "platform/button_event_data.hpp"
#include "platform/platform_window.hpp"
#include "platform/window.hpp"
#include "systems/cursor_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/system_types.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvale {
namespace {

// An engine with the event, input and cursor systems and a window without a screen.
struct InputWorld {
  InputWorld() {
    initialize_logging();  // first, or it would set the level back to trace
    spdlog::set_level(spdlog::level::warn);  // a trace line per button change would swamp the timing
    Window::destroy_instance();
    Engine::destroy_instance();
    engine = Engine::get().lock();
    register_engine_types("engine");
    register_system_types("engine");
    register_component_types("engine");
    events = Engine::create<EventSystem>().lock();
    input = Engine::create<InputSystem>().lock();
    cursor_system = Engine::create<CursorSystem>().lock();
    window = Window::get().lock();
    window->platform = std::make_unique<PlatformWindow>(window.get(), EngineMode::play);
  }
  ~InputWorld() {
    cursor_system.reset();
    input.reset();
    events.reset();
    engine.reset();
    Engine::destroy_instance();
    Window::destroy_instance();
    spdlog::set_level(spdlog::level::trace);
  }

  template <class T>
  std::shared_ptr<T> add(const std::shared_ptr<Entity>& entity) {
    auto component = Engine::create<T>().lock();
    entity->add_component(component);
    return component;
  }

  std::shared_ptr<Engine> engine;
  std::shared_ptr<EventSystem> events;
  std::shared_ptr<InputSystem> input;
  std::shared_ptr<CursorSystem> cursor_system;
  std::shared_ptr<Window> window;
};

// 2,000 boxes on a 50 x 40 grid in one scene; the cursor either rests over a few of
// them or jumps between two places every update, so objects enter and leave.
void cursor_update(benchmark::State& state, bool moving) {
  InputWorld world;
  auto scene = Engine::create<Scene>("level").lock();
  scene->camera_offset = {0.05f, 0.0f};
  for (int i = 0; i < 2000; ++i) {
    auto object = Engine::create<GameObject>("tile_" + std::to_string(i)).lock();
    world.add<TransformComponent>(object)->position = {-1.0f + 0.04f * static_cast<float>(i % 50),
                                                       -0.5f + 0.025f * static_cast<float>(i / 50)};
    auto collider = world.add<ColliderComponent>(object);
    collider->shape = i % 2 ? ColliderShape::aabb : ColliderShape::circle;
    collider->radius = {0.03f, 0.03f};
    object->assign_parent(scene);
    world.cursor_system->subscribe(object);
  }
  auto cursor = Engine::create<GameObject>("cursor").lock();
  auto transform = world.add<TransformComponent>(cursor);
  world.add<ColliderComponent>(cursor)->shape = ColliderShape::point;
  world.cursor_system->initialize();

  const Vector2D places[] = {{0.01f, 0.02f}, {-0.6f, 0.31f}};
  int frame = 0;
  transform->position = places[0];
  for (auto _ : state) {
    if (moving) transform->position = places[++frame % 2];
    world.cursor_system->update(0.016f);
    world.events->update(0.016f);
  }
  state.counters["colliders"] = 2000;
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK_CAPTURE(cursor_update, resting, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cursor_update, moving, true)->Unit(benchmark::kMicrosecond);

// 10,000 events queued between two updates: presses and releases over the key table
// and mouse moves, handed to a few listeners.
void input_drain(benchmark::State& state) {
  InputWorld world;
  int calls = 0;
  std::vector<InputSystem::Handle> handles;
  for (Button button : {Button::A, Button::mouse_left, Button::spacebar, Button::enter}) {
    handles.push_back(world.input->listen_to_button(button, [&calls](const Event&) { ++calls; }));
  }
  handles.push_back(world.input->listen_to_axis(Axis::cursor, [&calls](const Event&) { ++calls; }));
  PlatformWindow& platform = *world.window->platform;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 10000; ++i) {
      if (i % 4 == 3) {
        platform.axis_events.push_back(std::make_shared<AxisEventData>(Axis::cursor, 0.0001f * i, -0.0001f * i));
      } else {
        const auto button = static_cast<Button>(1 + (i / 2) % 89);
        const auto button_state = (i / 178) % 2 ? ButtonState::RELEASED : ButtonState::PRESSED;
        platform.button_events.push_back(std::make_shared<ButtonEventData>(button, button_state));
      }
    }
    state.ResumeTiming();
    world.input->update(0.016f);
  }
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(input_drain)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Corvale
