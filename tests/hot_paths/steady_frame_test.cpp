// A steady frame of the engine's systems must not find anything by name: every
// system, the cursor and the debug switch are reached through handles. The handles
// must still answer what a fresh look-up would once a system is made anew.
#include "components/collider_component.hpp"
#include "components/sprite_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "game/systems/debug_system.hpp"
#include "platform/window.hpp"
#include "support/engine_probe.hpp"
#include "support/fresh_engine.hpp"
#include "support/queued_input.hpp"
#include "support/temp_home.hpp"
#include "systems/cursor_system.hpp"
#include "systems/framerate.hpp"
#include "systems/movement_system.hpp"
#include "utility/json.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Corvale::testing {
namespace {

// The engine's systems in the shipped load order, with the debug system the game adds.
// The frame rate is worked out every other frame, so counted frames include that too.
constexpr const char* system_entries = R"([
  { "class": "system", "type": "event" },
  { "class": "system", "type": "input" },
  { "class": "system", "type": "cursor" },
  { "class": "system", "type": "ui" },
  { "class": "system", "type": "movement" },
  { "class": "system", "type": "transition" },
  { "class": "system", "type": "animation" },
  { "class": "system", "type": "framerate", "data": {
      "refresh_seconds": 0.03,
      "button": { "class": "component", "type": "button", "data": { "purpose": "fps_toggle", "button": "f3" } } } },
  { "class": "system", "type": "render" },
  { "class": "system", "type": "text" },
  { "class": "system", "type": "particle" },
  { "class": "system", "type": "debug" }
])";

constexpr int idle_objects = 50;

class SteadyFrames : public ::testing::Test {
 protected:
  SteadyFrames() {
    engine_ = fresh_engine(home_);
    register_every_type();
    window_ = Window::get().lock();
    window_->platform = std::make_unique<PlatformWindow>(window_.get(), EngineMode::play);
    const json::Document entries = json::parse(system_entries);
    for (const auto& entry : entries.GetArray()) Engine::create_from_json(entry);

    auto level = Engine::create<Scene>("level").lock();
    level->set_active(true);
    for (int i = 0; i < idle_objects; ++i) {
      auto object = object_in(level, "idle_" + std::to_string(i), {"render", "cursor"});
      object->add_component(Engine::create<SpriteComponent>().lock());
      object->add_component(Engine::create<ColliderComponent>().lock());
    }
    cursor_ = object_in(level, "cursor", {"render"});
    cursor_->add_component(Engine::create<ColliderComponent>().lock());
    EngineProbe::on_init(*engine_);
  }
  ~SteadyFrames() override {
    engine_.reset();
    Engine::destroy_instance();
    Window::destroy_instance();
  }

  static std::shared_ptr<GameObject> object_in(const std::shared_ptr<Scene>& scene, const std::string& name,
                                              const std::set<std::string>& systems) {
    auto object = Engine::create<GameObject>(name).lock();
    object->systems = systems;
    object->add_component(Engine::create<TransformComponent>().lock());
    object->assign_parent(scene);
    object->set_active(true);
    return object;
  }

  // One pass as the main loop makes it: the update, then every system's render in load
  // order (the engine draws nothing without a window of its own).
  void frame() {
    EngineProbe::on_update(*engine_, 0.016f);
    get_registry<System>()->for_each([](std::shared_ptr<Object> object) {
      if (auto system = std::dynamic_pointer_cast<System>(object)) system->render();
    });
  }
  void tap(Button button) {
    queue_button(*window_->platform, button, ButtonState::PRESSED);
    frame();
    queue_button(*window_->platform, button, ButtonState::RELEASED);
    frame();
  }
  // Names looked up by the frames that the function runs.
  static uint64_t lookups_during(const std::function<void()>& frames) {
    const uint64_t before = lookup::lookups();
    frames();
    return lookup::lookups() - before;
  }
  std::shared_ptr<game::DebugSystem> debug() const { return Engine::get_system<game::DebugSystem>().lock(); }

  TempHome home_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<GameObject> cursor_;
};

TEST_F(SteadyFrames, LookNothingUpByName) {
  // The first frames find what the systems ask for (and may file objects of their own).
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(lookups_during([&] {
              for (int i = 0; i < 10; ++i) frame();
            }),
            0u)
      << "idle";

  // The cursor moving over the objects, hovering them, with the debug mode and its
  // drawings on.
  ASSERT_TRUE(debug());
  debug()->enabled = true;
  tap(Button::f2);
  tap(Button::f3);
  frame();
  EXPECT_EQ(lookups_during([&] {
              for (int i = 0; i < 10; ++i) {
                queue_cursor(*window_->platform, 100.0f + i, 100.0f);
                frame();
              }
            }),
            0u)
      << "cursor moving in debug mode";
  EXPECT_TRUE(Engine::get_system<CursorSystem>().lock()->show_debug_cross);
}

// The readers of the debug switch follow the system filed under "debug", not the one
// they saw first: a new debug system with its switch off silences them, and switching
// it on lets them act again.
TEST_F(SteadyFrames, DebugReadersFollowANewDebugSystem) {
  const struct {
    const char* reader;
    Button button;
    std::function<bool()> flag;
  } readers[] = {
      {"cursor cross", Button::f2, [] { return Engine::get_system<CursorSystem>().lock()->show_debug_cross; }},
      {"movement drawing", Button::f2, [] { return Engine::get_system<MovementSystem>().lock()->debug_draw; }},
      {"frame rate display", Button::f3, [] { return Engine::get_system<Framerate>().lock()->show; }},
  };
  frame();
  debug()->enabled = true;
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    const bool before = r.flag();
    tap(r.button);
    ASSERT_NE(r.flag(), before) << "the first debug system is on";
  }

  const auto first = debug();
  auto second = Engine::create<game::DebugSystem>("debug").lock();
  ASSERT_TRUE(second);
  ASSERT_NE(second, first);
  ASSERT_EQ(debug(), second);
  first->enabled = true;  // still on, but no longer filed: must not count
  second->enabled = false;
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    const bool before = r.flag();
    tap(r.button);
    EXPECT_EQ(r.flag(), before) << "the new debug system is off";
  }

  second->enabled = true;
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    const bool before = r.flag();
    tap(r.button);
    EXPECT_NE(r.flag(), before) << "the new debug system is on";
  }

  get_registry<System>()->remove("debug");
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    const bool before = r.flag();
    tap(r.button);
    EXPECT_EQ(r.flag(), before) << "no debug system: off";
  }
}

}  // namespace
}  // namespace Corvale::testing
