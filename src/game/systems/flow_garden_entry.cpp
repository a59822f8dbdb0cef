// The title's start button, the intro letter, the way into the garden and the
// tutorial's reveal of the water button and the inventory.
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/systems/behavior_system.hpp"
#include "game/systems/flow_support.hpp"
#include "game/systems/flow_visibility.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/plant_system.hpp"
#include "systems/transition_system.hpp"

namespace Corvale::game {

namespace {

// Counted from the garden's arrival, in game time: a pause holds it.
constexpr float game_start_delay = 1.0f;
// Harvests after which each tutorial button comes back.
constexpr int water_button_harvests = 1;
constexpr int inventory_harvests = 3;

// Runs from the timer set in `garden_arrived`. Until then the pause button does nothing, because
// its switch needs both `game_running` and an active "level_garden_ui", and both are set here.
void start_game() {
  if (Engine::existing().expired() || Engine::get_system<EventSystem>().expired()) return;
  if (auto flow = Engine::get_system<BehaviorSystem>().lock()) flow->game_running = true;
  raise_flow_event("on_game_start");
  if (auto transitions = Engine::get_system<TransitionSystem>().lock()) transitions->activate_scene("level_garden_ui");
}

void garden_interstitial() {
  if (Engine::existing().expired()) return;
  if (!Engine::get_system<EventSystem>().expired()) {
    raise_flow_event("on_arrive_sky");
    raise_flow_event("on_reset_garden");
  }
  // The events above go out in either case; only the hiding depends on the tutorial. It is done
  // before `start_game` activates the garden's UI scene, and `reveal_tutorial_buttons` undoes it.
  auto garden = Engine::get_system<GardenSystem>().lock();
  if (!garden || !garden->tutorial) return;
  hide_entity("inventory");
  hide_entity("water_button");
}

void garden_arrived() {
  if (Engine::existing().expired() || Engine::get_system<EventSystem>().expired()) return;
  GardenSystem::add_timer(game_start_delay, [] { start_game(); });
}

}  // namespace

// The result of the transition is not looked at: nothing else has been changed here that a refusal
// would have to undo.
void BehaviorSystem::open_letter(const Composition& title, const Composition& letter) {
  if (Engine::existing().expired()) return;
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!transitions) return;
  transitions->transition(title, letter, flow_interstitial(2.0f, 2.0f), TransitionSystem::Duration(2.0f));
}

// Only asks for the transition. The game itself starts later, along the chain of the two
// callbacks: `garden_interstitial` prepares the garden, then `garden_arrived` sets the timer that
// calls `start_game`.
void BehaviorSystem::enter_garden(const Composition& letter, const Composition& garden) {
  if (Engine::existing().expired()) return;
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!transitions) return;
  transitions->transition(letter, garden, flow_interstitial(2.0f, 2.0f), TransitionSystem::Duration(2.0f),
                          garden_interstitial, garden_arrived);
}

// Compares the running harvest count with both thresholds on each call, so it may be called
// repeatedly. A count of 1 or 2 reveals the water button alone, 3 reveals both, and a jump from 0
// to 3 reveals both in one call.
void BehaviorSystem::reveal_tutorial_buttons() {
  if (Engine::existing().expired()) return;
  auto plants = Engine::get_system<PlantSystem>().lock();
  auto garden = Engine::get_system<GardenSystem>().lock();
  if (!plants || !garden || !garden->tutorial) return;
  if (plants->harvest_count >= water_button_harvests) reveal_entity("water_button");
  if (plants->harvest_count >= inventory_harvests) reveal_entity("inventory");
}

}  // namespace Corvale::game
