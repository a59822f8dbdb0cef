/*
 * Carries seeds from harvest to inventory and from inventory to the player's hand. A harvested
 * tile leads to one "on_spawn_plant_seed" event per seed, and a count rises only when
 * "on_seed_collect" comes in, so seeds on their way are not yet in the quantities. Each frame the
 * counts are copied to the text targets and the buttons are dimmed to match. The inventory buttons
 * pick or drop a type, and the selection and its cursor icon change together through select_seed
 * and clear_selection. The plant definitions must be loaded before initialize, which takes the
 * button events from them.
 */
#include "game/systems/inventory_system.hpp"

#include "components/sprite_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/object_handle.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/reflection/binding.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/plant_seed_event_data.hpp"
#include "game/systems/plant_system.hpp"
#include "systems/cursor_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/text_system.hpp"
#include "systems/ui_system.hpp"

#include <chrono>
#include <cmath>
#include <optional>
#include <random>

namespace Corvale::game {

const Schema InventorySystem::schema{3, {
    bind<&InventorySystem::quantities>("quantities"),
}};

// Repeats act as weights: starfruit fills 3 of the 8 places, mangosteen and dragonfruit 2 each,
// pumpkin 1. The draw in drop_seeds is fixed to the indices 0 to 7, so a change of length must be
// made there too.
const std::array<const char*, 8> InventorySystem::random_seed_table = {
    "mangosteen_plant", "dragonfruit_plant", "starfruit_plant", "starfruit_plant",
    "starfruit_plant",  "pumpkin_plant",     "dragonfruit_plant", "mangosteen_plant",
};

namespace {

// The listeners below look the system up at each event instead of keeping a pointer, and get
// nothing once the engine is gone.
std::shared_ptr<InventorySystem> inventory() {
  if (Engine::existing().expired()) return nullptr;
  return Engine::get_system<InventorySystem>().lock();
}

void clear_inventory_selection(const Event&) {
  if (auto self = inventory()) self->clear_selection();
}

// A type without a cursor icon can still be selected; the pointer then just shows no icon for it.
std::optional<CursorIconState> icon_of(const std::string& type) {
  auto found = cursor_icon_state_from_name.find(type);
  if (found == cursor_icon_state_from_name.end()) return std::nullopt;
  return found->second;
}

// std::random_device may throw where no source of randomness exists, hence the fallback.
uint32_t device_or_clock_seed() {
  try {
    std::random_device device;
    return device();
  } catch (const std::exception&) {
    // No random device here: the clock is random enough for seed drops.
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

void toggle(const std::string& type, const Event& action) {
  auto self = inventory();
  if (!self) return;
  // A seed button pressed in the frame in which the game ended picks nothing.
  if (auto ui = Engine::get_system<UISystem>().lock(); ui && !ui->still_live(action)) return;
  // A second press on the selected type puts it back. A press on a type with no seeds drops
  // whatever was held, even another type.
  if (self->selected == type || self->quantity(type) <= 0) {
    self->clear_selection();
    return;
  }
  self->select_seed(type);
  // Raised after the selection is made, so a listener finds the new type in `selected`.
  // select_seed itself announces nothing.
  if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger("on_seed_select", Event());
}

// The event's sender must be the harvested tile; an event from anything else, or from a tile
// without a plant, drops nothing.
void drop_seeds(const Event& event) {
  auto tile = std::dynamic_pointer_cast<GameObject>(event.sender);
  if (!tile) return;
  auto plant = tile->get_component<PlantComponent>();
  auto events = Engine::get_system<EventSystem>().lock();
  auto self = inventory();
  if (!plant || !events || !self) return;
  const auto send = [&](const std::string& type) {
    events->trigger("on_spawn_plant_seed", Event(tile, std::make_shared<PlantSeedEventData>(type)));
  };
  // A new generator for each harvest: a replaced seed_source that returns a fixed number makes the
  // draws repeatable.
  std::mt19937 generator(InventorySystem::seed_source()());
  // The count can be 0 in the tutorial; the random seeds of an ensorcellated plant are sent even
  // then.
  for (int32_t sent = 0; sent < self->seeds_per_harvest(); ++sent) send(plant->plant_name);
  if (!plant->ensorcellated) return;
  std::uniform_int_distribution<int> draw(0, 7);
  // Two random seeds for each type listed in the quantities, whatever its count: four entries give
  // eight seeds. The entry itself does not decide which seeds are drawn.
  for (std::size_t entry = 0; entry < self->quantities.size(); ++entry) {
    for (int seed = 0; seed < 2; ++seed) send(InventorySystem::random_seed_table[static_cast<std::size_t>(draw(generator))]);
  }
}

void seed_arrived(const Event& event) {
  const auto* seed = dynamic_cast<const PlantSeedEventData*>(event.data.get());
  auto self = inventory();
  if (!seed || !self) return;
  // A type not yet listed starts at 0 and so becomes 1. The new entry also raises the number of
  // random seeds in drop_seeds.
  ++self->quantities[seed->plant_type];
}

}  // namespace

// Returns a reference to the one shared source, so assigning to it changes the seeding of all
// later harvests.
std::function<uint32_t()>& InventorySystem::seed_source() {
  static std::function<uint32_t()> source = &device_or_clock_seed;
  return source;
}

int32_t InventorySystem::quantity(const std::string& type) const {
  // Indexing with [] would add an entry, and drop_seeds counts entries.
  auto found = quantities.find(type);
  return found == quantities.end() ? 0 : found->second;
}

void InventorySystem::initialize() {
  if (Engine::existing().expired()) return;
  auto plants = Engine::get_system<PlantSystem>().lock();
  auto events = Engine::get_system<EventSystem>().lock();
  if (plants && events) {
    auto input = Engine::get_system<InputSystem>().lock();
    for (const auto& [type, definition] : plants->definitions) {
      // The listener outlives this loop, so it captures its own copy of the name.
      const std::string plant_type = type;
      handles.push_back(events->subscribe("on_" + plant_type + "_inventory_button",
                                          [plant_type](const Event& event) { toggle(plant_type, event); }));
      if (input) {
        handles.push_back(
            input->listen_to_button_state(Button::mouse_right, ButtonState::PRESSED, &clear_inventory_selection));
      }
      handles.push_back(events->subscribe("on_drop_held_item", &clear_inventory_selection));
    }
  }
  if (events) {
    handles.push_back(events->subscribe("on_plant_harvest", &drop_seeds));
    handles.push_back(events->subscribe("on_seed_collect", &seed_arrived));
    // A seed in hand belongs to the game that ended: the pointer lets go of it too.
    handles.push_back(events->subscribe("on_game_stop", &clear_inventory_selection));
  }
}

void InventorySystem::update(float) {
  if (Engine::existing().expired()) return;
  auto text = Engine::get_system<TextSystem>().lock();
  auto plants = Engine::get_system<PlantSystem>().lock();
  if (!text || !plants) return;
  for (const auto& [type, count] : quantities) {
    // A quantity whose type has no plant definition gets neither a text target nor a button
    // update.
    if (plants->definitions.find(type) == plants->definitions.end()) continue;
    text->targets[type + "_inventory"] = static_cast<float>(count);
    // Every frame for every seed type: handles, not name look-ups.
    static HandleCache<GameObject> buttons("entity");
    auto button = buttons.get(type + "_inventory_button");
    if (!button) continue;
    // The dimming is only a look; toggle checks the quantity for itself.
    if (auto sprite = button->get_component<SpriteComponent>()) sprite->alpha = count != 0 ? 1.0f : 0.5f;
  }
}

void InventorySystem::select_seed(const std::string& type) {
  // Comes before the quantity check, so asking for a type that is not held leaves nothing
  // selected. It also takes the old icon off the cursor while its name is still known.
  if (!selected.empty()) clear_selection();
  // Only seeds that are there: a negative quantity holds none.
  if (quantity(type) <= 0) return;
  // The selection holds even without an engine; only the icon needs one.
  selected = type;
  if (Engine::existing().expired()) return;
  auto cursor = Engine::get_system<CursorSystem>().lock();
  auto icon = icon_of(type);
  if (cursor && icon) cursor->add_icon_state(*icon);
}

void InventorySystem::clear_selection() {
  if (selected.empty()) return;
  if (!Engine::existing().expired()) {
    auto cursor = Engine::get_system<CursorSystem>().lock();
    // The icon is found through `selected`, so the name may be cleared only after this.
    auto icon = icon_of(selected);
    if (cursor && icon) cursor->remove_icon_state(*icon);
  }
  selected.clear();
}

int32_t InventorySystem::seeds_per_harvest() const {
  auto engine = Engine::existing().lock();
  if (!engine) return 2;
  auto garden = Engine::get_system<GardenSystem>().lock();
  auto plants = Engine::get_system<PlantSystem>().lock();
  // The tutorial gives no seeds of the plant's own type while harvest_count is below 3.
  if (garden && plants && garden->tutorial && plants->harvest_count < 3) return 0;
  // Only the fraction of the game time counts: 12.3 s leaves 0.3 and gives 3 seeds, 12.7 s leaves
  // 0.7 and gives 2, and exactly 0.5 gives 2.
  return std::fmod(engine->game_time, 1.0f) < 0.5f ? 3 : 2;
}

}  // namespace Corvale::game
