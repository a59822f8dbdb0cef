/*
 * Flips an entity's own active flag and calls on_activity_change only when the value really
 * changes, so repeated calls stay silent. Revealing by name also rewinds the entity's fade. Names
 * that find no entity are ignored.
 */
#include "game/systems/flow_visibility.hpp"

#include "components/fade_component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/lookup.hpp"

namespace Corvale::game {

namespace {

void set_own_flag(Entity& entity, bool active) {
  if (entity.active == active) return;
  entity.active = active;
  entity.on_activity_change();
}

}  // namespace

void show_entity(Entity& entity) { set_own_flag(entity, true); }

void hide_entity(Entity& entity) { set_own_flag(entity, false); }

void hide_entity(const std::string& name) {
  if (auto entity = lookup::entity(name)) hide_entity(*entity);
}

void reveal_entity(const std::string& name) {
  auto entity = lookup::entity(name);
  if (!entity) return;
  if (auto fade = entity->get_component<FadeComponent>()) {
    // Read before show_entity sets the flag below, while it still tells whether the entity was
    // hidden.
    fade->is_active = !entity->active;
    fade->elapsed = Seconds(0.0f);
  }
  show_entity(*entity);
}

}  // namespace Corvale::game
