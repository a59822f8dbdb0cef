#include "game/systems/debug_system.hpp"

#include "core/ecs/entity.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "systems/input/input_system.hpp"

#include <functional>
#include <utility>

namespace Corvale::game {

const Schema DebugSystem::schema{3, {}};

namespace {

// The debug system when the mode is on; every cheat and the drawing toggle go
// through it, so that they stay inert while it is off.
std::shared_ptr<DebugSystem> enabled_debug_system() {
  if (!Engine::existing().lock()) return nullptr;
  auto debug = Engine::get_system<DebugSystem>().lock();
  return debug && debug->enabled ? debug : nullptr;
}

void stamp(int64_t DebugSystem::*field) {
  auto engine = Engine::existing().lock();
  auto debug = Engine::get_system<DebugSystem>().lock();
  if (engine && debug) (*debug).*field = engine->now();
}

}  // namespace

void DebugSystem::initialize() {
  auto engine = Engine::existing().lock();
  auto events = Engine::get_system<EventSystem>().lock();
  auto input = Engine::get_system<InputSystem>().lock();
  if (!engine || !events || !input) return;

  const auto toggle = [](const Event&) {
    if (auto debug = enabled_debug_system()) debug->toggle_drawing();
  };
  handles.push_back(input->listen_to_button_state(drawing_key, ButtonState::PRESSED, toggle));

  // One guard for every cheat: none of them acts while the mode is off.
  const auto cheat = [](std::function<void(const Event&)> body) {
    return [body = std::move(body)](const Event& event) {
      if (enabled_debug_system()) body(event);
    };
  };
  const std::pair<const char*, std::function<void(const Event&)>> buttons[] = {
      {"on_debug_toggle_colliders_button", toggle},
      {"on_debug_seed_button", cheat(cheats::seeds)},
      {"on_debug_skip_tutorial_button", cheat(cheats::skip_tutorial)},
      {"on_debug_water_all_button", cheat(cheats::water_all)},
      {"on_debug_reset_game_button", cheat(cheats::reset_game)},
      {"on_debug_harvest_button", cheat(cheats::harvest)},
      {"on_debug_pumpkin_button", cheat([](const Event&) { cheats::sow_everywhere(cheats::pumpkin); })},
      {"on_debug_mangosteen_button", cheat([](const Event&) { cheats::sow_pattern(cheats::mangosteen, true); })},
      {"on_debug_dragonfruit_button", cheat([](const Event&) { cheats::sow_pattern(cheats::dragonfruit, false); })},
      {"on_debug_starfruit_button", cheat([](const Event&) { cheats::sow_everywhere(cheats::starfruit); })},
  };
  for (const auto& [name, handler] : buttons) handles.push_back(events->subscribe(name, handler));

  handles.push_back(input->listen_to_button_state(sequence_first_key, ButtonState::PRESSED, [](const Event&) {
    stamp(&DebugSystem::sequence_first_time);
  }));
  handles.push_back(input->listen_to_button_state(sequence_second_key, ButtonState::PRESSED, [](const Event&) {
    stamp(&DebugSystem::sequence_second_time);
  }));
}

void DebugSystem::update(float) {
  const int64_t gap = sequence_second_time - sequence_first_time;
  if (gap <= 0 || gap >= sequence_window_ns) return;
  // Moving the first press out of the window keeps this pair from toggling again.
  sequence_first_time -= sequence_window_ns;
  enabled = !enabled;
  auto engine = Engine::existing().lock();
  if (!engine) return;
  if (auto panel = engine->get_entity(panel_entity).lock()) {
    // Only the panel's own flag: its ancestors are left as they are.
    if (panel->active != enabled) {
      panel->active = enabled;
      panel->on_activity_change();
    }
  }
}

void DebugSystem::toggle_drawing() {
  if (enabled) debug_drawing = !debug_drawing;
}

}  // namespace Corvale::game
