/*
 * Builds a small running game for each garden test, takes it down again, and gives the tests
 * helpers to step it, click in it and read its events. Construction clears the global state,
 * registers the types and subscribes the recorders before the fixture's systems exist, so events
 * delivered during the set-up are recorded too. From then on triggered events wait in the event
 * system until a frame or a delivery passes them on, and the recorders append them to seen_.
 */
#include "garden/garden_fixture.hpp"

#include "components/transform_component.hpp"
#include "core/ecs/lookup.hpp"
#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "core/reflection/register_type.hpp"
#include "editor/type_lists.hpp"
#include "game/systems/special_patterns.hpp"
#include "systems/cursor_event_data.hpp"
#include "utility/json.hpp"

#include <filesystem>

namespace Corvale::testing {

const Schema UiStandIn::schema{3, {}};
const Schema MirelStandIn::schema{3, {}};

// GoogleTest uses this operator to print events when an expectation fails.
std::ostream& operator<<(std::ostream& out, const SeenEvent& event) {
  return out << event.name << " from '" << event.sender << "'";
}

// An event whose name is not in this list is never recorded, so a test that expects no events
// cannot notice it.
const std::vector<std::string>& garden_event_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {
        "on_mirel_cast_harvest", "on_mirel_cast_sow", "on_cloud_appear", "on_rainfall", "on_watering",
        "on_mythical_plants_appear", "on_mythical_plants_harvested", "on_special_plants_appear",
        "on_special_plants_harvested", "on_shake_rumble", "on_biggus_pumpus", "on_shake_thud", "on_big_pumpy",
        "on_pumpkin_appear", "on_harvest_biggus_pumpus", "on_pumpkin_explosion", "on_big_pumpy_harvest",
        "on_starfruit_meteor_shower", "on_mangosteen_shower", "on_dragonfruit_flame", "on_mythicality",
        "on_sparkles", "on_plant_grow_stage_early", "on_plant_grow_stage_late", "on_plant_grow",
        "on_plant_mature", "on_starfruit_open", "on_starfruit_retract", "on_seed_plant", "on_plant_harvest",
        "on_lotta_starfruit", "on_mangosteen_corners", "on_dragonfruit_center", "on_seed_select",
        "on_spawn_plant_seed", "on_daylight", "on_sunset", "on_evening", "on_sunrise", "on_game_stop"};
    // Days and nights are recorded up to number 4; a test of a longer game needs a higher bound.
    for (int n = 1; n <= 4; ++n) {
      list.push_back("on_day_" + std::to_string(n));
      list.push_back("on_night_" + std::to_string(n));
    }
    return list;
  }();
  return names;
}

json::Document garden_fixture() {
  return json::read((std::filesystem::path(CORVALE_FIXTURES_DIR) / "garden" / "garden.json").string());
}

namespace {

// Creates the entries in document order. The returned handles are dropped, as the engine keeps the
// objects.
void make_all(const json::Value& document, const char* list) {
  json::for_each(document, list, [](const json::Value& entry) { Engine::create_from_json(entry); });
}

// These pumpkins are held outside the engine and would outlive it, so they are let go both before
// and after a test.
void empty_big_pumpies() {
  for (auto& [corner, pumpkin] : game::big_pumpies()) pumpkin.reset();
}

}  // namespace

GardenTest::GardenTest() {
  // Whatever engine an earlier test left must go before Engine::get() makes the one used here.
  Engine::destroy_instance();
  Persistent::reset_instance();
  std::filesystem::create_directories(home_.save_folder());
  empty_big_pumpies();
  engine_ = Engine::get().lock();
  install_type_lists();
  register_all_types();
  register_type<DebugStandIn>("game");
  register_type<UiStandIn>("engine");
  register_type<MirelStandIn>("game");

  events_ = Engine::create<EventSystem>().lock();
  text_ = Engine::create<TextSystem>().lock();
  cursor_ = Engine::create<CursorSystem>().lock();
  Engine::create<UiStandIn>().lock();
  for (const auto& name : garden_event_names()) {
    // The sender's name is copied at delivery, because the object may be gone by the time a test
    // reads the record.
    recorders_.push_back(events_->subscribe(name, [this, name](const Event& event) {
      seen_.push_back({name, event.sender ? event.sender->name : std::string()});
    }));
  }

  const json::Document fixture = garden_fixture();
  // Archetypes come before the systems, and the entities wait until the systems are initialised,
  // since creating them builds the grid.
  make_all(fixture, "component_archetypes");
  make_all(fixture, "entity_archetypes");
  make_all(fixture, "systems");
  plants_ = Engine::get_system<game::PlantSystem>().lock();
  garden_ = Engine::get_system<game::GardenSystem>().lock();
  inventory_ = Engine::get_system<game::InventorySystem>().lock();
  day_ = Engine::get_system<game::DaySystem>().lock();
  cursor_->initialize();
  plants_->initialize();
  garden_->initialize();
  inventory_->initialize();
  day_->initialize();
  make_all(fixture, "entities");
  grid_ = lookup::game_object("center_grid");
  // Without the grid the layout is null here, but cell_centre reads it unchecked, so tests that
  // click cells need a fixture with center_grid.
  layout_ = grid_ ? grid_->get_component<game::GardenComponent>() : nullptr;
  // The cursor, so that the cursor system's update reaches the garden hint.
  if (auto cursor = Engine::create<GameObject>("cursor").lock()) {
    cursor->add_component(Engine::create<TransformComponent>().lock());
  }
}

GardenTest::~GardenTest() {
  // The recorders' callbacks point to this object, so they are unsubscribed first. The shared
  // pointers are then released, the engine's last, so that none of them keeps a system or the
  // engine alive beyond destroy_instance.
  recorders_.clear();
  empty_big_pumpies();
  grid_.reset();
  layout_.reset();
  plants_.reset();
  garden_.reset();
  inventory_.reset();
  day_.reset();
  cursor_.reset();
  text_.reset();
  events_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Persistent::reset_instance();
}

void GardenTest::frame(float step) {
  EngineProbe::on_update(*engine_, step);
  // The event system was created first and so updates before the garden's systems; events they
  // raise in this frame would otherwise show only in the next.
  deliver();
}

// A step of 0 passes on the queue without letting time pass.
void GardenTest::deliver() { events_->update(0.0f); }

// Hands the record over and leaves it empty, so a caller that needs it twice must keep the result.
// seen_names empties it as well.
std::vector<SeenEvent> GardenTest::seen() { return std::exchange(seen_, {}); }

std::vector<std::string> GardenTest::seen_names() {
  std::vector<std::string> names;
  for (const auto& event : seen()) names.push_back(event.name);
  return names;
}

int GardenTest::count(const std::vector<SeenEvent>& events, const std::string& name) const {
  int n = 0;
  for (const auto& event : events) n += event.name == name ? 1 : 0;
  return n;
}

std::shared_ptr<GameObject> GardenTest::tile(int number) const {
  return lookup::game_object("plant_" + std::to_string(number));
}

std::shared_ptr<GameObject> GardenTest::tile(game::Corner quadrant, game::Corner place) const {
  return garden_->tile_in(quadrant, place);
}

std::shared_ptr<game::PlantComponent> GardenTest::plant_of(const std::shared_ptr<GameObject>& tile) const {
  return tile ? tile->get_component<game::PlantComponent>() : nullptr;
}

std::shared_ptr<game::DirtComponent> GardenTest::dirt_of(const std::shared_ptr<GameObject>& tile) const {
  return tile ? tile->get_component<game::DirtComponent>() : nullptr;
}

void GardenTest::sow(const std::shared_ptr<GameObject>& tile, const std::string& type, int stage) {
  plants_->place_seed(tile, type, false);
  // Writing the stage directly spares the test the growing time.
  if (auto plant = plant_of(tile)) plant->current_stage = stage;
}

Vector2D GardenTest::cell_centre(int column, int row) const {
  // The cell's position is moved down by the scaled spread: with a scale of 0.5 and a spread.y of
  // 0.2, by 0.1.
  const Vector2D top = game::cell_position(*layout_, column, row);
  return Vector2D(top.x, top.y - layout_->scale * layout_->spread.y);
}

void GardenTest::click_at(Vector2D position) {
  // The grid is the sender because the garden ignores clicks reported for other objects.
  events_->trigger("on_cursor_click", Event(grid_, std::make_shared<CursorEventData>(position)));
  deliver();
}

std::shared_ptr<MirelStandIn> GardenTest::make_mirel() { return Engine::create<MirelStandIn>().lock(); }

}  // namespace Corvale::testing
