/*
 * Collects the texture names that entities and archetypes refer to and queues those the graphics
 * object does not know yet. `queue_flow_textures` drives it: the constructor records what is
 * loaded or queued, the visits add names, and the remaining list is queued in the order found.
 */
#include "game/systems/flow_textures.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/graphics/graphics.hpp"
#include "game/components/plant_component.hpp"

#include <memory>

namespace Corvale::game {

FlowTextures::FlowTextures(const Graphics& graphics) {
  for (const auto& [name, texture] : graphics.textures) known_.insert(name);
  known_.insert(graphics.texture_queue.begin(), graphics.texture_queue.end());
}

void FlowTextures::add(const std::string& name) {
  // One set answers both questions, already known to the graphics and already found here, so an
  // image shared by ten sprites is queued once.
  if (name.empty() || !known_.insert(name).second) return;
  names_.push_back(name);
}

void FlowTextures::add_entity(const Entity& entity) {
  if (auto sprite = entity.get_component<SpriteComponent>()) {
    add(sprite->image_file);
    add(sprite->hover);
  }
  if (auto sheet = entity.get_component<SpriteSheetComponent>()) add(sheet->image_file);
  if (auto plant = entity.get_component<PlantComponent>()) add(plant->image_file);
}

// An archetype is a single component, so one branch is enough; an entity can hold several of
// these, which is why `add_entity` tests each.
void FlowTextures::add_component(const Component& component) {
  if (const auto* sprite = dynamic_cast<const SpriteComponent*>(&component)) {
    add(sprite->image_file);
    add(sprite->hover);
  } else if (const auto* sheet = dynamic_cast<const SpriteSheetComponent*>(&component)) {
    add(sheet->image_file);
  } else if (const auto* plant = dynamic_cast<const PlantComponent*>(&component)) {
    add(plant->image_file);
  }
}

std::size_t queue_flow_textures(Graphics& graphics) {
  FlowTextures textures(graphics);
  if (auto entities = lookup::registry("entity")) {
    const auto visit = [&textures](const std::shared_ptr<Object>& object) {
      if (const auto* entity = dynamic_cast<const Entity*>(object.get())) textures.add_entity(*entity);
    };
    entities->for_each(visit);
    // Archetypes are visited too, as they can name images that no present entity uses.
    entities->for_each_archetype(visit);
  }
  // Component instances belong to the entities above.
  if (auto components = lookup::registry("component")) {
    components->for_each_archetype([&textures](const std::shared_ptr<Object>& object) {
      if (const auto* component = dynamic_cast<const Component*>(object.get())) textures.add_component(*component);
    });
  }
  for (const std::string& name : textures.names()) graphics.queue_texture(name);
  // With nothing to queue, the flag is set by hand, because the way to the title waits for the
  // renderer to announce the end of a load.
  if (textures.names().empty()) graphics.loading = true;
  return textures.names().size();
}

}  // namespace Corvale::game
