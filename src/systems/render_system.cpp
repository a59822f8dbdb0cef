#include "systems/render_system.hpp"

#include "components/shake_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/ecs/system_handle.hpp"
#include "core/graphics/graphics.hpp"
#include "core/graphics/graphics_hooks.hpp"
#include "systems/day_clock.hpp"
#include "utility/noise.hpp"

#include <algorithm>
#include <cmath>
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

// The bytes from a component's start to the end of a member, as a cache hint. The
// member is named by pointer so that a missing component is never dereferenced.
template <class T, class Owner, class Member>
CacheSpan span_to(const T* component, Member Owner::*last) {
  if (!component) return {};
  return {component, static_cast<std::size_t>(reinterpret_cast<const char*>(&(component->*last) + 1) -
                                              reinterpret_cast<const char*>(component))};
}

}  // namespace

// One top-level draw: the renderer, and the placement of the root met last, since
// siblings share their root and the shake noise need not be sampled per entity.
struct RenderSystem::Frame {
  std::shared_ptr<Graphics> graphics;
  const Entity* root = nullptr;
  Placement placement;

  const Placement& placement_for(const Entity* top) {
    if (top != root) {
      root = top;
      placement = placement_of(top);
    }
    return placement;
  }
};

// The entity whose children are being walked, with what the walk already knows of
// it: a child linked to it needs neither its own climb to the root nor its own
// activity check through every ancestor.
struct RenderSystem::WalkParent {
  std::weak_ptr<Entity> owner;
  bool active_in_hierarchy = false;
  const Entity* top = nullptr;

  // Whether the child's parent link points at this entity (the same owner: no lock).
  bool links(const Entity& child) const {
    return !child.parent_obs.owner_before(owner) && !owner.owner_before(child.parent_obs);
  }
};

void RenderSystem::initialize() {
  // The day system is found through a handle, not by name on every frame.
  auto& hook = graphics_hooks().day_value;
  if (!hook) {
    hook = [day = std::make_shared<SystemHandle>("day")]() -> std::optional<float> {
      std::shared_ptr<System> system = day->get();
      const auto* clock = dynamic_cast<const DayClock*>(system.get());
      if (!clock) return std::nullopt;
      return std::floor(static_cast<float>(clock->phase_changes()) * 0.25f) + clock->day_progress();
    };
  }
}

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
  // Each entity before its children, the children in name order, as a recursive walk
  // would take them; the walk keeps its own stack, so no depth of the tree can
  // overflow the thread's stack. Only entities with children take a level.
  struct Level {
    Entity::ChildCursor children;
    WalkParent parent;
    // A child that had to be asked by name is held while its subtree is walked.
    std::shared_ptr<Entity> held;
  };
  std::vector<Level> stack;
  WalkParent here;
  std::shared_ptr<Entity> held;
  auto descend = [&stack, &here, &held](Entity& parent) {
    if (Entity::ChildCursor::childless(parent)) return;
    Entity::ChildCursor children(parent, Entity::ChildCursor::Mode::reading);
    if (!children.done()) stack.push_back({std::move(children), std::move(here), std::move(held)});
  };
  const std::weak_ptr<Entity> owner = entity;
  Drawn drawn;
  if (render_one(*entity, owner, filter, frame, nullptr, here, drawn)) descend(*entity);
  const std::weak_ptr<Entity>* link = nullptr;
  while (!stack.empty()) {
    Level& level = stack.back();
    held.reset();
    Entity* child = level.children.next(link, held);
    if (!child) {
      level.children.finish();
      stack.pop_back();
      continue;
    }
    if (!render_one(*child, *link, filter, frame, &level.parent, here, drawn)) continue;
    // The next frame fetches what this draw read a few children ahead.
    if (frame.graphics) level.children.remember(drawn.transform, drawn.picture);
    descend(*child);
  }
}

bool RenderSystem::render_one(Entity& entity, const std::weak_ptr<Entity>& owner, const Filter& filter, Frame& frame,
                              const WalkParent* parent, WalkParent& here, Drawn& drawn) {
  // The filter takes an owning pointer; only the editor passes one.
  const bool accepted = filter && filter(owner.lock());
  const bool linked = parent && parent->links(entity);
  const bool active = linked ? parent->active_in_hierarchy && entity.active : entity.is_active_in_hierarchy();
  if (!accepted && !active) return false;
  const Entity* top = linked ? parent->top : entity.top_ancestor();
  if (frame.graphics) drawn = draw_entity(entity, top, frame);
  here.active_in_hierarchy = active;
  here.top = top;
  if (!entity.children.empty()) here.owner = owner;
  return true;
}

RenderSystem::Drawn RenderSystem::draw_entity(const Entity& entity, const Entity* top, Frame& frame) {
  const auto [transform, sprite, sheet] =
      entity.find_components<TransformComponent, SpriteComponent, SpriteSheetComponent>();
  if (!transform) return {};
  // What a draw reads: the transform, and the picture up to its binding.
  const Drawn drawn{span_to(transform, &TransformComponent::r),
                    sprite ? span_to(sprite, &SpriteComponent::binding) : span_to(sheet, &SpriteSheetComponent::binding)};
  const Placement& placement = frame.placement_for(top);
  const Vector2D position{transform->position.x - transform->p * placement.offset.x,
                          transform->position.y - transform->p * placement.offset.y};
  Graphics& graphics = *frame.graphics;
  if (sprite && sprite->is_visible) {
    graphics.draw_textured(TexturedDraw{.texture = sprite->image_file,
                                        .wrap = sprite->binding.wrap_for(sprite->edge),
                                        .filter = sprite->binding.filter_for(sprite->scaling_mode),
                                        .position = position,
                                        .scale = sprite->scale,
                                        .alpha = sprite->alpha,
                                        .depth = depth_of(placement, sprite->depth_offset),
                                        .uv_scale = sprite->uv_scale,
                                        .time_scroll = sprite->time_scroll,
                                        .day_scroll = sprite->day_scroll,
                                        .rotation = transform->r,
                                        .hue = sprite->hue,
                                        .saturation = sprite->sat,
                                        .value = sprite->val,
                                        .binding = &sprite->binding});
  }
  if (sheet && sheet->is_visible) {
    graphics.draw_sprite(SheetDraw{.texture = sheet->image_file,
                                   .wrap = sheet->binding.wrap_for(sheet->edge),
                                   .filter = sheet->binding.filter_for(sheet->scaling_mode),
                                   .position = position,
                                   .scale = {sheet->scale, sheet->scale},
                                   .frame = sheet->start_frame,
                                   .columns = sheet->frame_columns,
                                   .total_frames = sheet->total_frames,
                                   .depth = depth_of(placement, sheet->depth_offset),
                                   .rotation = transform->r,
                                   .hue = sheet->hue,
                                   .saturation = sheet->sat,
                                   .value = sheet->val,
                                   .binding = &sheet->binding});
  }
  return drawn;
}

}  // namespace Corvale
