#include "systems/animation_system.hpp"

#include "components/animation_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "utility/log.hpp"

#include <vector>

namespace Corvale {

const Schema AnimationSystem::schema{3, {}};

namespace {

// The object the data's authors once traced by name.
const std::string traced_object_name = "garden_zidedid";


// What the update can step: a game object with an animation and a sprite sheet. The
// registry keeps the objects that pass, so the walk touches no other.
bool animatable(const Entity& entity) {
  return dynamic_cast<const GameObject*>(&entity) && entity.find_component<AnimationComponent>() &&
         entity.find_component<SpriteSheetComponent>();
}

}  // namespace

std::optional<int32_t> AnimationSystem::step_frame(int32_t frame, int32_t total_frames, int32_t step) {
  if (total_frames <= 0) return std::nullopt;
  // 64 bits hold any 32-bit frame plus a step, and the remainder is made non-negative,
  // so frames out of the sheet (from data or other code) come back into it.
  const int64_t total = total_frames;
  const int64_t next = (static_cast<int64_t>(frame) + step) % total;
  return static_cast<int32_t>(next < 0 ? next + total : next);
}

void AnimationSystem::update(float step) {
  for (auto& [object, seconds] : frame_timers) seconds += step;

  auto engine = Engine::existing().lock();
  if (!engine) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  auto registry = std::dynamic_pointer_cast<Registry<Entity>>(lookup::registry("entity"));
  if (!registry) return;

  // The registry's animatable objects, in its name order: the objects of a walk over
  // the whole registry that would not be skipped. Nothing below files or removes
  // entities (events are only queued), and deletions wait until the walk is over.
  std::vector<std::weak_ptr<GameObject>> finished;
  std::size_t timers_seen = 0;
  for (const auto& [name, entity] : registry->members(&animatable)) step_object(entity, *events, timers_seen, finished);

  for (const auto& weak : finished) {
    auto object = weak.lock();
    if (!object) continue;
    if (frame_timers.erase(object)) --timers_seen;
    if (!object->name.empty()) engine->remove_entity(object->name);
  }

  // Every entry whose object was stepped is filed; only when some were not (inactive
  // objects, or objects taken out of the registry some other way) are the rest checked,
  // and those no longer filed under their name are let go.
  if (timers_seen == frame_timers.size()) return;
  for (auto it = frame_timers.begin(); it != frame_timers.end();) {
    const bool filed = it->first && registry->files_under_own_name(*it->first);
    it = filed ? std::next(it) : frame_timers.erase(it);
  }
}

void AnimationSystem::step_object(const std::shared_ptr<Entity>& entity, EventSystem& events, std::size_t& timers_seen,
                                  std::vector<std::weak_ptr<GameObject>>& finished) {
  // Nothing changes the components during the step.
  const auto [animation, sheet] = entity->find_components<AnimationComponent, SpriteSheetComponent>();
  if (!animation || !sheet) return;
  auto* game_object = dynamic_cast<GameObject*>(entity.get());
  if (!game_object || !game_object->is_active_in_hierarchy()) return;
  const std::shared_ptr<GameObject> object(entity, game_object);

  if (object->name == traced_object_name) log_info(log_category(), "animating drobble animation");

  auto [timer, created] = frame_timers.try_emplace(object, 0.0f);
  ++timers_seen;
  // The animation starts on the frame that the sheet shows.
  if (created) animation->currentFrame = sheet->start_frame;

  if (timer->second < sheet->duration.count()) return;

  const auto next = step_frame(animation->currentFrame, sheet->total_frames, animation->reverse ? -1 : 1);
  if (!next) {
    // The timer is kept, so this repeats on every update while the sheet has no frames.
    log_error(log_category(), no_frames_message);
    return;
  }
  animation->currentFrame = *next;
  sheet->start_frame = *next;
  log_trace(log_category(), "Animation {} on frame {}", sheet->image_file, *next);

  if (object->is_active_in_hierarchy()) {
    if (auto frame = sheet->frame_events.find(*next); frame != sheet->frame_events.end()) {
      // A set: the names come in ascending order.
      for (const std::string& event_name : frame->second) events.trigger("on_" + event_name, Event(object, nullptr));
    }
  }

  // What ran over the frame time is dropped: at most one frame per update.
  timer->second = 0.0f;
  if (animation->deleteWhenDone && animation->currentFrame == 0) finished.push_back(object);
}

void AnimationSystem::spawn_effect(Vector2D position, const std::string& archetype) {
  if (Engine::existing().expired()) return;
  const std::string name = generate_unique_id("CVID");
  auto object = Engine::create<GameObject>(name, archetype).lock();
  if (!object) return;
  auto transform = object->get_component<TransformComponent>();
  if (!transform) {
    // Inactive and unnamed by anyone, it would stay in the registry for the whole run.
    log_warn(log_category(), "Effect archetype {} gives no transform; the effect {} is removed", archetype, name);
    lookup::remove_entity(object->name);
    return;
  }
  transform->position += position;
  object->set_active(true);
}

}  // namespace Corvale
