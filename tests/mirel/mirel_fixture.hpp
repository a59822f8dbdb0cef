#pragma once

#include "components/animation_component.hpp"
#include "components/movement_target_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "game/components/mirel_conditions_component.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/mirel_action_system.hpp"
#include "game/systems/mirel_animation_system.hpp"
#include "game/systems/mirel_conditions_system.hpp"
#include "game/systems/mirel_movement_system.hpp"
#include "platform/window.hpp"
#include "support/debug_stand_in.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "systems/animation_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/movement_system.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Corvale {

namespace testing {

// One delivered event: its name, its sender's name, and for Mirel's state events the
// states left and entered ("from>to").
struct SeenEvent {
  std::string name;
  std::string sender;
  std::string change;
  friend bool operator==(const SeenEvent&, const SeenEvent&) = default;
};
std::ostream& operator<<(std::ostream& out, const SeenEvent& event);

// Every event that Mirel's systems raise or answer, for the recorder.
const std::vector<std::string>& mirel_event_names();

// The Mirel fixture (tests/fixtures/mirel/mirel.json) on a fresh engine in a temporary
// home, loaded as the engine loads: every layer's types, the systems event, input,
// animation and movement, then the fixture's archetypes, its systems (garden and
// Mirel's four) and its scenes and objects, then every system initialised in load
// order. Mirel stands at (0, 2) heading for "cornerNorth" (0, 1); east is (1, 0),
// south (0, -1), west (-1, 0). The active corner starts "unknown".
class MirelTest : public ::testing::Test {
 protected:
  MirelTest();
  ~MirelTest() override;

  // One engine update, then the events it left queued are delivered.
  void frame(float step);
  // Frames of the step until the condition holds, at most limit; whether it held.
  bool frames_until(const std::function<bool()>& condition, float step, int limit);
  void deliver() { events_->update(0.0f); }
  // Queues the event (no sender, no payload) and delivers it.
  void raise(const std::string& name);
  // What was recorded since the last call.
  std::vector<SeenEvent> seen();
  std::vector<std::string> seen_names();
  // Presses and releases the button over two frames.
  void tap(Button button);

  // Puts Mirel on the corner as if she had arrived there: position, active corner,
  // "idle", no target; nothing is recorded.
  void stand_at(game::Corner corner);
  Vector2D position_of(const std::string& name) const;
  std::string state() const { return conditions_->getMirelState(); }
  std::shared_ptr<SpriteSheetComponent> sheet() const;
  std::shared_ptr<MovementTargetComponent> movement() const;
  std::size_t registered_components() const;
  bool logged(const std::string& text) const;

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<EventSystem> events_;
  std::shared_ptr<InputSystem> input_;
  std::shared_ptr<AnimationSystem> animation_;
  std::shared_ptr<MovementSystem> movement_system_;
  std::shared_ptr<game::GardenSystem> garden_;
  std::shared_ptr<game::MirelMovementSystem> walks_;
  std::shared_ptr<game::MirelConditionsSystem> conditions_;
  std::shared_ptr<game::MirelActionSystem> actions_;
  std::shared_ptr<game::MirelAnimationSystem> looks_;
  std::shared_ptr<GameObject> mirel_;

 private:
  std::vector<EventSystem::Handle> recorders_;
  std::vector<SeenEvent> seen_;
};

json::Document mirel_fixture();

}  // namespace testing
}  // namespace Corvale
