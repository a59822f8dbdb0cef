#include "systems/render_system.hpp"

#include "components/shake_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/graphics/graphics.hpp"
#include "systems/day_clock.hpp"
#include "utility/noise.hpp"

#include <algorithm>
#include <limits>

namespace Corvale {

const Schema RenderSystem::schema{3, {}};

namespace {

// Where a root puts its entities: its depth band and the offset they move against.
struct Placement {
  int64_t band = 0;
  Vector2D offset;
};

Placement placement_of(const Entity* root) {
  const auto* scene = dynamic_cast<const Scene*>(root);
  if (!scene) return {};
  Placement placement{static_cast<int64_t>(scene->layer) * 100, scene->camera_offset};
  if (auto shake = scene->get_component<ShakeComponent>()) {
    const float strength = shake->trauma * shake->trauma;
    placement.offset.x += perlin_noise({0.0f, shake->seed}) * strength * shake->radius.x;
    placement.offset.y += perlin_noise({shake->seed, 0.0f}) * strength * shake->radius.y;
  }
  return placement;
}

// Depth offsets come from data; a sum outside 32 bits is pinned rather than wrapped,
// so such a picture stays at the front or back instead of jumping across the queue.
int32_t depth_of(const Placement& placement, int32_t depth_offset) {
  const int64_t depth = placement.band + depth_offset;
  return static_cast<int32_t>(std::clamp<int64_t>(depth, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// One top-level draw: the renderer, and the placement of the root met last, since
// siblings share their root and the shake noise need not be sampled per entity.
struct RenderSystem::Frame {
  std::shared_ptr<Graphics> graphics;
  const Entity* root = nullptr;
  Placement placement;

  const Placement& placement_for(const Entity& entity) {
    const Entity* found = &entity;
    entity.for_each_ancestor([&found](const std::shared_ptr<Entity>& ancestor) { found = ancestor.get(); });
    if (found != root) {
      root = found;
      placement = placement_of(found);
    }
    return placement;
  }
};

void RenderSystem::initialize() { install_day_value_hook(); }

void RenderSystem::update(float step) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  engine->for_each_scene([step](const std::shared_ptr<Scene>& scene) {
    if (auto shake = scene->get_component<ShakeComponent>()) shake->advance(step);
  });
}

void RenderSystem::render() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  engine->for_each_scene([this](const std::shared_ptr<Scene>& scene) { render_entity(scene); });
}

void RenderSystem::render_entity(const std::shared_ptr<Entity>& entity, const Filter& filter) {
  if (!entity) return;
  // Only an existing renderer draws: a headless run makes none just for this.
  Frame frame;
  frame.graphics = Graphics::existing().lock();
  render_tree(entity, filter, frame);
}

void RenderSystem::render_tree(const std::shared_ptr<Entity>& entity, const Filter& filter, Frame& frame) {
  const bool accepted = filter && filter(entity);
  if (!accepted && !entity->is_active_in_hierarchy()) return;

  auto transform = entity->get_component<TransformComponent>();
  if (frame.graphics && transform) {
    const Placement& placement = frame.placement_for(*entity);
    const Vector2D position{transform->position.x - transform->p * placement.offset.x,
                            transform->position.y - transform->p * placement.offset.y};
    Graphics& graphics = *frame.graphics;
    if (auto sprite = entity->get_component<SpriteComponent>(); sprite && sprite->is_visible) {
      graphics.draw_textured(sprite->image_file, wrap_from_name(sprite->edge), filter_from_name(sprite->scaling_mode),
                             position, sprite->scale, sprite->alpha, depth_of(placement, sprite->depth_offset),
                             sprite->uv_scale, sprite->time_scroll, sprite->day_scroll, transform->r, sprite->hue,
                             sprite->sat, sprite->val);
    }
    if (auto sheet = entity->get_component<SpriteSheetComponent>(); sheet && sheet->is_visible) {
      graphics.draw_sprite(sheet->image_file, wrap_from_name(sheet->edge), filter_from_name(sheet->scaling_mode),
                           position, {sheet->scale, sheet->scale}, sheet->start_frame, sheet->frame_columns,
                           sheet->total_frames, depth_of(placement, sheet->depth_offset), transform->r, sheet->hue,
                           sheet->sat, sheet->val);
    }
  }

  entity->for_each_child([&](const std::shared_ptr<Entity>& child) { render_tree(child, filter, frame); });
}

}  // namespace Corvale
