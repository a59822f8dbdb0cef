#pragma once

#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "game/systems/behavior_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/plant_system.hpp"
#include "platform/window.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "systems/input/input_system.hpp"
#include "systems/movement_system.hpp"
#include "systems/transition_system.hpp"
#include "systems/ui_system.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Corvale {

namespace testing {

// One delivered event: its name, its sender's name and the real time of the frame
// that delivered it.
struct FlowEvent {
  std::string name;
  std::string sender;
  float time = 0.0f;
};
std::ostream& operator<<(std::ostream& out, const FlowEvent& event);

// The flow fixture (tests/fixtures/flow/flow.json) on a fresh engine in a temporary
// home: every layer's types registered as the program registers them; the systems
// event, input, ui, movement, transition, plant, garden and behavior made in that
// load order and initialised; then the screens' scenes and objects, the splash
// showing. A renderer without a context takes the queued textures, and a window
// without a screen takes the full-screen switch. Every event the flow raises or
// listens to is recorded.
class FlowTest : public ::testing::Test {
 protected:
  FlowTest();
  ~FlowTest() override;

  // One engine update of real seconds.
  void frame(float step = default_step);
  // Frames until the real time has grown by the seconds.
  void run_for(float seconds, float step = default_step);
  // Frames until the event has been recorded (true), at most for the seconds.
  bool run_until(const std::string& event, float seconds = 30.0f, float step = default_step);
  // Queues an event and delivers it (with whatever it queues) at once.
  void send(const std::string& name, const Event& event = Event());
  void deliver();
  // Presses and releases a key over two frames.
  void tap(Button key);
  void press(Button key);
  void release(Button key);

  // Scene and entity states.
  void set_scenes(const std::map<std::string, bool>& states);
  bool active(const std::string& scene) const;
  std::shared_ptr<Entity> entity(const std::string& name) const;

  // The recorded events, and their names, since the start or the last forget().
  std::vector<std::string> names() const;
  int count(const std::string& name) const;
  const FlowEvent* first(const std::string& name) const;
  void forget() { seen_.clear(); }
  const std::vector<FlowEvent>& seen() const { return seen_; }

  // Straight to the garden: the splash done, the garden scenes on, a game running.
  void place_in_garden();

  static constexpr float default_step = 0.02f;

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<Graphics> graphics_;
  std::shared_ptr<EventSystem> events_;
  std::shared_ptr<InputSystem> input_;
  std::shared_ptr<UISystem> ui_;
  std::shared_ptr<MovementSystem> movement_;
  std::shared_ptr<TransitionSystem> transition_;
  std::shared_ptr<game::PlantSystem> plants_;
  std::shared_ptr<game::GardenSystem> garden_;
  std::shared_ptr<game::BehaviorSystem> flow_;
  float clock = 0.0f;

 private:
  std::vector<EventSystem::Handle> recorders_;
  std::vector<FlowEvent> seen_;
};

// Every scene of the fixture.
const std::vector<std::string>& flow_scenes();

json::Document flow_fixture(const std::string& file);

}  // namespace testing
}  // namespace Corvale
