#pragma once

#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "platform/window.hpp"
#include "support/debug_stand_in.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "systems/animation_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/movement_system.hpp"
#include "systems/transition_system.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace Corvale {

namespace testing {

// The game's debug system, stood in for by the shared stand-in.
using DebugModeStandIn = DebugStandIn;

// One delivered event (or a test's marker): its name, the sender's name and the real
// time at the start of the update that delivered it.
struct Seen {
  std::string name;
  std::string sender;
  float time = 0.0f;
  friend bool operator==(const Seen&, const Seen&) = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& seen);

// A fresh engine per test with the engine's types registered and the systems event,
// input, animation, movement and transition made (in that load order) and initialised,
// beside a window without a screen whose queues feed the input system.
class MotionTest : public ::testing::Test {
 protected:
  MotionTest();
  ~MotionTest() override;

  template <class T>
  std::shared_ptr<T> add(const std::shared_ptr<Entity>& entity) {
    auto component = Engine::create<T>().lock();
    entity->add_component(component);
    return component;
  }
  std::shared_ptr<Scene> make_scene(const std::string& name, bool active = true);
  // A game object in the scene (none: a root) listing the systems, made active when
  // asked (which also activates its scene).
  std::shared_ptr<GameObject> make_object(const std::string& name, const std::shared_ptr<Scene>& scene = nullptr,
                                          const std::set<std::string>& systems = {}, bool active = true);

  // One pass of the engine's update with this real step; `clock` is the real time at
  // its start, so events carry the time of the update that delivered them.
  void update(float step);
  // Updates until the condition holds, at most `limit` times; whether it held.
  bool update_until(const std::function<bool()>& condition, float step, int limit);
  // Presses and releases the button over two updates of 0.016 s.
  void tap(Button button);

  // Records every delivery of the event.
  void watch(const std::string& name);
  void mark(const std::string& name) { seen.push_back({name, "", clock}); }
  std::vector<std::string> seen_names() const;
  bool logged(const std::string& text) const;
  int count_logged(const std::string& text) const;

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<EventSystem> events_;
  std::shared_ptr<InputSystem> input_;
  std::shared_ptr<AnimationSystem> animation_;
  std::shared_ptr<MovementSystem> movement_;
  std::shared_ptr<TransitionSystem> transition_;
  std::vector<Seen> seen;
  float clock = 0.0f;

 private:
  std::vector<EventSystem::Handle> watches_;
};

}  // namespace testing
}  // namespace Corvale
