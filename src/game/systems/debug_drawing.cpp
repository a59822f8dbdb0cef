/*
 * Outlines colliders and draws growth and hydration bars for the debug system's subscribers, one
 * object at a time. Positions are first made relative to the scene's camera offset; the bars are
 * then placed from the transform, and the collider from the same point plus its own origin.
 * Nothing is stored between frames.
 */
#include "components/collider_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/graphics/graphics.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/debug_system.hpp"

namespace Corvale::game {

namespace {

// World units, beside the tile's position.
constexpr Vector2D growth_bar_size{0.02f, 0.08f};
constexpr Vector2D growth_bar_offset{0.05f, -0.03f};
constexpr float hydration_bar_length = 0.1f;
constexpr float hydration_bar_height = 0.09f;
constexpr Vector2D point_collider_size{0.1f, 0.1f};

void draw_plant_bars(Graphics& graphics, const DebugSystem& debug, const GameObject& object, Vector2D base,
                     const PlantComponent& plant) {
  const int32_t stages = plant.stage_count();
  const int32_t stage = plant.current_stage;
  if (debug.show_growth_bars) {
    const Vector2D centre = base + growth_bar_offset;
    graphics.draw_rect(centre, growth_bar_size);
    // Without stages there is no share of growth to show.
    if (stages > 0) {
      const float fill = static_cast<float>(stage) / static_cast<float>(stages);
      // Shifts the fill so that its low edge stays on that of the frame. At stage 1 of 4 the fill
      // is 0.02 high and the drop is 0.375 * 0.08 = 0.03, so it ends 0.04 below the centre, just
      // as the 0.08 frame does.
      const float drop = (0.5f - 0.5f * fill) * growth_bar_size.y;
      graphics.draw_rect({centre.x, centre.y - drop}, {growth_bar_size.x, growth_bar_size.y * fill});
    }
  }
  if (debug.show_hydration_bars && stages > 0) {
    auto dirt = object.get_component<DirtComponent>();
    if (dirt && dirt->planted) {
      // Whole stages only: below the last it is a flat line as long as the hydration.
      const float height = hydration_bar_height * static_cast<float>(stage / stages);
      graphics.draw_rect(base, {dirt->hydration * hydration_bar_length, height});
    }
  }
}

void draw_collider(Graphics& graphics, const ColliderComponent& collider, Vector2D centre) {
  // The collider's radius is half its extent, while the draw calls take full sizes around the
  // centre.
  const Vector2D full = collider.radius * 2.0f;
  switch (collider.shape) {
    case ColliderShape::point:
      graphics.draw_ellipse(centre, point_collider_size);
      break;
    case ColliderShape::circle:
      graphics.draw_ellipse(centre, full);
      break;
    case ColliderShape::aabb:
      graphics.draw_rect(centre, full);
      break;
    default:
      // Ovals and polygons have no outline of their own here.
      break;
  }
}

}  // namespace

void DebugSystem::render() {
  if (!debug_drawing) return;
  for_each_object([this](std::shared_ptr<Object> subscriber) {
    auto object = std::dynamic_pointer_cast<GameObject>(subscriber);
    if (!object) return;
    auto graphics = Graphics::get().lock();
    if (!graphics) return;
    // Stays at zero for an object without a scene, which is then drawn at its plain world
    // position.
    Vector2D offset;
    if (auto scene = object->get_scene()) offset = scene->camera_offset;
    auto transform = object->get_component<TransformComponent>();
    // Without a transform this stays at the origin: a collider is still drawn from there, but the
    // plant bars are left out.
    Vector2D position;
    if (transform) {
      position = transform->position;
      if (auto plant = object->get_component<PlantComponent>()) {
        draw_plant_bars(*graphics, *this, *object, position - offset, *plant);
      }
    }
    if (auto collider = object->get_component<ColliderComponent>()) {
      draw_collider(*graphics, *collider, position - offset + collider->origin);
    }
  });
}

}  // namespace Corvale::game
