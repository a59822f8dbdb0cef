/*
 * Turns the spell buttons into casts and ends each cast when the casting sheet reports its finish.
 * Both buttons pass through begin_spell, which asks MirelConditionsSystem for "spellcasting"; only
 * a granted request raises the cast event, and water also queues the delayed watering. No state is
 * kept here: whether a spell is running is read from Mirel's conditions.
 */
#include "game/systems/mirel_action_system.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/mirel_conditions_system.hpp"

#include <memory>
#include <string>

namespace Corvale::game {

const Schema MirelActionSystem::schema{3, {}};

namespace {

bool interface_hidden() {
  // A scene that is not found counts as shown, so the buttons work without it.
  auto ui = lookup::scene("level_garden_ui");
  return ui && !ui->is_active_in_hierarchy();
}

// The handler is a template argument, so the listener captures nothing and finds the system anew
// at each event.
template <void (MirelActionSystem::*handler)()>
EventSystem::Listener on_self() {
  return [](const Event&) {
    if (Engine::existing().expired()) return;
    if (auto self = Engine::get_system<MirelActionSystem>().lock()) ((*self).*handler)();
  };
}

// The start of every button spell: the interface shown, Mirel idle and granted
// "spellcasting". A refusal has raised "on_mirel_frustrated" already.
bool begin_spell() {
  if (Engine::existing().expired() || interface_hidden()) return false;
  auto conditions = Engine::get_system<MirelConditionsSystem>().lock();
  // A press while she walks or casts ends here without asking for a change, so it raises no
  // "on_mirel_frustrated".
  if (!conditions || conditions->getMirelState() != "idle") return false;
  return conditions->setMirelState("spellcasting");
}

void raise(const char* name) {
  if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger(name, Event());
}

}  // namespace

void MirelActionSystem::initialize() {
  if (Engine::existing().expired()) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  handles.push_back(events->subscribe("on_mirel_spellcasting_finish", on_self<&MirelActionSystem::finish_spell>()));
  handles.push_back(events->subscribe("on_water_button", on_self<&MirelActionSystem::water_button>()));
  handles.push_back(events->subscribe("on_harvest_button", on_self<&MirelActionSystem::harvest_button>()));
}

void MirelActionSystem::finish_spell() {
  auto conditions = Engine::get_system<MirelConditionsSystem>().lock();
  // A garden reset in the middle of a spell may already have her walking; without this check a
  // late finish event would ask for "idle" and could stop the walk.
  if (conditions && conditions->getMirelState() == "spellcasting") conditions->setMirelState("idle");
}

void MirelActionSystem::water_button() {
  if (!begin_spell()) return;
  raise("on_mirel_cast_rain");
  // The garden is looked up when the timer fires, and the corner is not captured: the one active
  // at that moment gets the water. The timer belongs to the garden, so leaving the garden drops
  // it.
  GardenSystem::add_timer(spell_delay, [] {
    if (Engine::existing().expired()) return;
    if (auto garden = Engine::get_system<GardenSystem>().lock()) garden->water_active_corner();
  });
}

void MirelActionSystem::harvest_button() {
  // She is already "spellcasting" when the event goes out.
  if (begin_spell()) raise("on_mirel_cast_harvest");
}

}  // namespace Corvale::game
