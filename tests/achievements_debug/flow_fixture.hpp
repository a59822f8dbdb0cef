#pragma once

#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "systems/input/input_system.hpp"
#include "utility/json.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Corvale {

namespace testing {

// One delivered event: its name and the name of its sender ("" for none or unnamed).
struct SeenEvent {
  std::string name;
  std::string sender;
  friend bool operator==(const SeenEvent&, const SeenEvent&) = default;
};
std::ostream& operator<<(std::ostream& out, const SeenEvent& event);

// A fresh engine in a temporary home with every layer's types registered as the
// program registers them, the event and input systems, a hand-set clock, and the
// watched events recorded. load() makes a fixture file's archetypes, systems (each
// initialised as it is made) and entities, in that order.
class FlowTest : public ::testing::Test {
 protected:
  FlowTest();
  ~FlowTest() override;

  void load(const std::string& fixture_file);
  // One engine update (timers, then every system in load order), then the events it
  // left queued are delivered.
  void frame(float step);
  // Frames of `step` until `seconds` have passed.
  void run_for(float seconds, float step = 0.05f);
  void deliver();
  void raise(const std::string& name, const Event& event = {});
  // The listeners of the key's PRESSED state, as the input system calls them.
  void press(Button button);
  void watch(const std::string& name);
  std::vector<SeenEvent> seen();
  std::vector<std::string> seen_names();
  int count(const std::string& name) const;

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<EventSystem> events_;
  std::shared_ptr<InputSystem> input_;
  // The engine's clock, in nanoseconds; starts well past the epoch.
  int64_t clock_ns = 1'000'000'000'000;

 private:
  std::vector<EventSystem::Handle> recorders_;
  std::vector<SeenEvent> seen_;
};

json::Document fixture_document(const std::string& file);

}  // namespace testing
}  // namespace Corvale
