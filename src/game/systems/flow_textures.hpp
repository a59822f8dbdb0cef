#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace Corvale {
class Component;
class Entity;
class Graphics;
}  // namespace Corvale

namespace Corvale::game {

// The texture names the game can show, in loading order, each name once: a name the
// renderer already holds or has queued is left out, since every queued name costs a
// loading frame.
class FlowTextures {
 public:
  explicit FlowTextures(const Graphics& graphics);

  // Sprite image, sprite hover, sheet image, plant image.
  void add_entity(const Entity& entity);
  // An archetype component on its own: a sprite, else a sheet, else a plant.
  void add_component(const Component& component);
  void add(const std::string& name);

  const std::vector<std::string>& names() const { return names_; }

 private:
  std::set<std::string> known_;
  std::vector<std::string> names_;
};

// Queues every texture that entity instances, entity archetypes and component
// archetypes name, in that order, and returns how many names were queued. When none
// is left to load the renderer is still marked as loading, so that it announces the
// end of loading in its next frame instead of leaving the loading screen up for good.
std::size_t queue_flow_textures(Graphics& graphics);

}  // namespace Corvale::game
