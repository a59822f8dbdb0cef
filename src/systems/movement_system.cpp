#include "systems/movement_system.hpp"

#include "components/movement_target_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "systems/input/input_system.hpp"
#include "systems/movement_event_data.hpp"
#include "utility/log.hpp"

#include <cmath>
#include <vector>

namespace Corvale {

const Schema MovementSystem::schema{3, {}};

namespace {

bool finite(Vector2D v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// 3t^2 - 2t^3: starts and ends at rest.
float smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

void MovementSystem::initialize() {
  auto engine = Engine::existing().lock();
  auto input = Engine::get_system<InputSystem>().lock();
  if (!engine || !input) return;
  handles.push_back(input->listen_to_button_state(Button::f2, ButtonState::PRESSED, [](const Event&) {
    if (Engine::existing().expired() || !debug_mode_on()) return;
    if (auto self = Engine::get_system<MovementSystem>().lock()) self->debug_draw = !self->debug_draw;
  }));
}

void MovementSystem::move_scene(const std::string& scene_name, Vector2D offset, float duration) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  auto scene = engine->get_scene(scene_name).lock();
  if (!scene) return;
  if (duration > 0.0f && std::isfinite(duration)) {
    move_starts[scene_name] = scene->camera_offset;
    move_targets[scene_name] = scene->camera_offset + offset;
    move_durations[scene_name] = duration;
    move_elapsed[scene_name] = 0.0f;
    return;
  }
  // At once: a slide of no length, or of a length that is no time at all (negative,
  // not a number, endless), which would otherwise never reach its end.
  scene->camera_offset += offset;
  forget_slide(scene_name);
  if (duration == 0.0f) return;
  if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger(movement_finished_event, Event(scene, nullptr));
}

bool MovementSystem::chase(GameObject& mover, const std::string& target, float speed) {
  auto movement = mover.get_component<MovementTargetComponent>();
  if (!movement) return false;
  if (speed >= 0.0f) movement->initialMoveSpeed = speed;
  movement->targetPosition = target;
  return true;
}

void MovementSystem::forget_slide(const std::string& scene) {
  move_starts.erase(scene);
  move_targets.erase(scene);
  move_elapsed.erase(scene);
  move_durations.erase(scene);
}

void MovementSystem::update(float step) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  update_slides(engine->last_step, *events);
  update_chases(step, *events);
}

void MovementSystem::update_slides(float real_step, EventSystem& events) {
  if (move_targets.empty()) return;
  auto engine = Engine::existing().lock();
  std::vector<std::string> ended;
  for (const auto& [name, target] : move_targets) {
    auto scene = engine->get_scene(name).lock();
    if (!scene) continue;  // the slide stays recorded
    float& elapsed = move_elapsed[name];
    elapsed += real_step;
    const float t = elapsed / move_durations[name];
    if (t >= 1.0f) {
      // Exactly on the target, however far the last step overshot.
      scene->camera_offset = target;
      ended.push_back(name);
      events.trigger(movement_finished_event, Event(scene, nullptr));
      continue;
    }
    const Vector2D start = move_starts[name];
    const float s = smoothstep(t);
    scene->camera_offset = Vector2D(start.x + (target.x - start.x) * s, start.y + (target.y - start.y) * s);
  }
  for (const std::string& name : ended) forget_slide(name);
}

void MovementSystem::update_chases(float step, EventSystem& events) {
  if (subscribers.empty()) return;
  auto entities = std::dynamic_pointer_cast<Registry<Entity>>(lookup::registry("entity"));
  if (!entities) return;
  auto graphics = debug_draw ? Graphics::existing().lock() : nullptr;
  // Nothing below subscribes or unsubscribes (events are only queued), so the walk
  // runs over the set itself.
  for (const auto& subscriber : subscribers) {
    auto* mover = dynamic_cast<GameObject*>(subscriber.get());
    if (!mover) continue;
    auto* movement = mover->find_component<MovementTargetComponent>();
    if (!movement || movement->targetPosition.empty()) continue;
    auto* transform = mover->find_component<TransformComponent>();
    if (!transform) continue;
    // The target: the subscribed game object of that name.
    // The target's name is data that a chase may change at any time, so it is looked
    // up while the chase runs (and counted as a look-up like any other).
    auto target = std::dynamic_pointer_cast<GameObject>(entities->get(movement->targetPosition).lock());
    if (!target) continue;
    if (!subscribers.count(std::static_pointer_cast<Object>(target))) continue;
    auto* target_transform = target->find_component<TransformComponent>();
    if (!target_transform) continue;

    const Vector2D from = transform->position;
    const Vector2D to = target_transform->position;
    const float reach = step * movement->initialMoveSpeed;
    if (!finite(from) || !finite(to) || !std::isfinite(reach)) {
      // Such a chase could never arrive, and would spread its NaN to the mover.
      if (unsound_chases_.insert(mover->name).second) {
        log_warn(log_category(), "Chase of {} to {} skipped: position or speed is not a finite number", mover->name,
                 target->name);
      }
      continue;
    }
    if (!unsound_chases_.empty()) unsound_chases_.erase(mover->name);
    if (from.x == to.x && from.y == to.y) continue;

    if (graphics) graphics->draw_line(from, to);
    // Wide, so that a distance below the float range still has a length and a direction.
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (!(reach > 0.0f)) continue;  // paused, or no speed: no step
    if (distance <= reach) {
      // Within one step: onto the target.
      transform->position = to;
      movement->targetPosition.clear();
      events.trigger(movement_finished_event,
                     Event(subscriber, std::make_shared<MovementEventData>(target)));
      continue;
    }
    const double scale = reach / distance;
    transform->position = Vector2D(static_cast<float>(from.x + dx * scale), static_cast<float>(from.y + dy * scale));
  }
}

void MovementSystem::render() {
  if (!debug_draw || Engine::existing().expired()) return;
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  for (const auto& subscriber : subscribers) {
    auto* game_object = dynamic_cast<GameObject*>(subscriber.get());
    if (!game_object) continue;
    if (auto transform = game_object->get_component<TransformComponent>()) {
      graphics->draw_ellipse(transform->position, Vector2D(debug_marker_size, debug_marker_size));
    }
  }
}

}  // namespace Corvale
