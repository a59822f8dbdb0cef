#pragma once

#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/garden_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/inventory_system.hpp"
#include "game/systems/mirel_seam.hpp"
#include "game/systems/plant_system.hpp"
#include "support/debug_stand_in.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "systems/cursor_system.hpp"
#include "systems/text_system.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Corvale {

namespace testing {

// Stands in for the UI system: the big pumpkin subscribes to "ui" and leaves it when clicked.
class UiStandIn : public Type<System, UiStandIn> {
 public:
  static constexpr const char* type_key_text = "ui";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
};

// Stands in for Mirel's state machine behind the garden's seam: a state, and whether
// requests are granted (a granted request takes the state).
class MirelStandIn : public Type<System, MirelStandIn>, public game::MirelStates {
 public:
  static constexpr const char* type_key_text = "mirel_conditions";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
  std::string mirel_state() const override { return state; }
  bool request_mirel_state(const std::string& wanted) override {
    requests.push_back(wanted);
    if (!grant) return false;
    state = wanted;
    return true;
  }

  std::string state = "idle";
  bool grant = true;
  std::vector<std::string> requests;
};

// One delivered event: its name and the name of its sender ("" for none or unnamed).
struct SeenEvent {
  std::string name;
  std::string sender;
  friend bool operator==(const SeenEvent&, const SeenEvent&) = default;
};
std::ostream& operator<<(std::ostream& out, const SeenEvent& event);

// Every event that the garden's systems raise, for the recorder.
const std::vector<std::string>& garden_event_names();

// The garden fixture (tests/fixtures/garden/garden.json) on a fresh engine in a
// temporary home: every layer's types registered as the program registers them, the
// event, text and cursor systems, the plant, garden, inventory and day systems made
// from the fixture in that load order and initialised, then its scenes and objects,
// which build the 5 x 5 grid. Every garden event is recorded.
class GardenTest : public ::testing::Test {
 protected:
  GardenTest();
  ~GardenTest() override;

  // One engine update (timers, then every system in load order), then the events
  // that it left queued are delivered.
  void frame(float step);
  // Delivers what is queued.
  void deliver();
  // What was recorded since the last call.
  std::vector<SeenEvent> seen();
  // Only the names, of the events in the list given.
  std::vector<std::string> seen_names();
  int count(const std::vector<SeenEvent>& events, const std::string& name) const;

  std::shared_ptr<GameObject> tile(int number) const;
  std::shared_ptr<GameObject> tile(game::Corner quadrant, game::Corner place) const;
  std::shared_ptr<game::PlantComponent> plant_of(const std::shared_ptr<GameObject>& tile) const;
  std::shared_ptr<game::DirtComponent> dirt_of(const std::shared_ptr<GameObject>& tile) const;
  // Plants the type silently and puts the plant at the stage.
  void sow(const std::shared_ptr<GameObject>& tile, const std::string& type, int stage);
  // The middle of the diamond below a cell's tile.
  Vector2D cell_centre(int column, int row) const;
  // A click of the cursor on the garden object at the position.
  void click_at(Vector2D position);
  std::shared_ptr<MirelStandIn> make_mirel();

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<EventSystem> events_;
  std::shared_ptr<TextSystem> text_;
  std::shared_ptr<CursorSystem> cursor_;
  std::shared_ptr<game::PlantSystem> plants_;
  std::shared_ptr<game::GardenSystem> garden_;
  std::shared_ptr<game::InventorySystem> inventory_;
  std::shared_ptr<game::DaySystem> day_;
  std::shared_ptr<GameObject> grid_;
  std::shared_ptr<game::GardenComponent> layout_;

 private:
  std::vector<EventSystem::Handle> recorders_;
  std::vector<SeenEvent> seen_;
};

// The fixture document.
json::Document garden_fixture();

}  // namespace testing
}  // namespace Corvale
