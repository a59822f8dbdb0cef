#pragma once

#include "core/ecs/entity.hpp"
#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"

#include <functional>
#include <memory>

namespace Corvale {

class Graphics;

// Turns the scenes' entity trees into draws: every scene draws in its own depth band,
// its entities shifted against its camera offset (and shake) by their parallax factor.
// Objects need not subscribe; the system finds them through the scenes.
class RenderSystem : public Type<System, RenderSystem> {
 public:
  static constexpr const char* type_key_text = "render";
  static const Schema schema;

  // Accepts an entity the caller wants drawn whatever its activity.
  using Filter = std::function<bool(std::shared_ptr<Entity>)>;

  // Connects the renderer's day value to the game's day system.
  void initialize() override;
  // Lets every scene's shake trauma decay and advances its noise.
  void update(float step) override;
  // Draws every scene, in name order.
  void render() override;
  void shutdown() override {}

  // Draws the entity and its subtree. Without a filter only what is active in the
  // hierarchy is drawn; the editor passes its own filter to show hidden parts.
  void render_entity(const std::shared_ptr<Entity>& entity, const Filter& filter = {});

 private:
  struct Frame;
  struct WalkParent;
  // Draws one entity of the walk; false when it and its subtree are skipped. `here` is
  // what its children's walk knows of it.
  // What a draw read of the entity's components, for the next frame's cache hints.
  struct Drawn {
    CacheSpan transform;
    CacheSpan picture;
  };
  static bool render_one(Entity& entity, const std::weak_ptr<Entity>& owner, const Filter& filter, Frame& frame,
                         const WalkParent* parent, WalkParent& here, Drawn& drawn);
  // Queues the entity's sprite and sprite sheet, placed by its root.
  static Drawn draw_entity(const Entity& entity, const Entity* top, Frame& frame);
};

}  // namespace Corvale
