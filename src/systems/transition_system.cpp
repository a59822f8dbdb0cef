#include "systems/transition_system.hpp"

#include "components/fade_component.hpp"
#include "components/scale_component.hpp"
#include "components/sprite_component.hpp"
#include "components/transform_component.hpp"
#include "components/translate_component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "systems/movement_system.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Corvale {

const Schema TransitionSystem::schema{3, {}};

namespace {

using Group = std::shared_ptr<TransitionGroup>;

float usable_slide(float seconds) {
  return seconds > 0.0f && std::isfinite(seconds) ? seconds : TransitionSystem::shortest_slide;
}

void raise(const std::string& name) {
  if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger(name, Event());
}

// The overlay's fade, when the overlay has a sprite and a fade component.
std::shared_ptr<FadeComponent> overlay_fade(std::shared_ptr<SpriteComponent>* sprite_out = nullptr) {
  auto engine = Engine::existing().lock();
  if (!engine) return nullptr;
  auto overlay = engine->get_entity(TransitionSystem::overlay_name).lock();
  if (!overlay) return nullptr;
  auto sprite = overlay->get_component<SpriteComponent>();
  auto fade = overlay->get_component<FadeComponent>();
  if (!sprite || !fade) return nullptr;
  if (sprite_out) *sprite_out = sprite;
  return fade;
}

// Before the middle step: from the overlay's opacity now to opaque.
void fade_overlay_in(const TransitionGroup& group) {
  std::shared_ptr<SpriteComponent> sprite;
  auto fade = overlay_fade(&sprite);
  if (!fade) return;
  fade->start_alpha = sprite->alpha;
  fade->end_alpha = 1.0f;
  fade->duration = Seconds(group.interstitial.fade);
  fade->elapsed = Seconds(0.0f);
  fade->is_active = true;
}

// From the middle step: opaque, then clear over the fade time.
void fade_overlay_out(const TransitionGroup& group) {
  if (!(group.interstitial.fade > 0.0f)) return;
  auto fade = overlay_fade();
  if (!fade) return;
  fade->duration = Seconds(group.interstitial.fade);
  fade->start_alpha = 1.0f;
  fade->end_alpha = 0.0f;
  fade->elapsed = Seconds(0.0f);
  fade->is_active = true;
}

// Switches the arriving scenes on at the interstitial's position and slides them to
// their own. A scene that is gone by now is no longer waited for.
void bring_in(TransitionGroup& group, MovementSystem& movement, float seconds) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  for (const std::string& name : group.to_scenes) {
    auto scene = engine->get_scene(name).lock();
    if (!scene) {
      group.pending_to.erase(name);
      continue;
    }
    scene->set_active(true);
    scene->camera_offset = group.interstitial.position;
    movement.move_scene(name, group.to.position - group.interstitial.position, seconds);
  }
}

void raise_interstitial(const TransitionGroup& group) {
  raise("on_interstitial");
  raise("on_interstitial_" + group.from.name + "_" + group.to.name);
}

void end_step(TransitionGroup& group) {
  if (group.on_arrive) group.on_arrive();
  raise("on_arrive_transition");
  raise("on_arrive_" + group.to.name);
}

// After the middle step, whether the group is done: nothing arrives (no end step), or
// every arrival has already been reported (its end step runs now).
bool settle_after_middle(TransitionGroup& group) {
  if (group.to_scenes.empty()) return true;
  if (!group.pending_to.empty()) return false;
  end_step(group);
  return true;
}

// The last leaving scene has reached the interstitial's position.
void middle_step_with_exits(TransitionGroup& group) {
  group.interstitial_reached = true;
  if (group.on_interstitial) group.on_interstitial();
  if (group.cancelled) return;  // the call reset the system
  fade_overlay_out(group);
  raise_interstitial(group);
  auto engine = Engine::existing().lock();
  if (!engine) return;
  for (const std::string& name : group.from_scenes) {
    if (group.to_scenes.count(name)) continue;  // on both sides: stays on
    auto scene = engine->get_scene(name).lock();
    if (!scene) continue;
    scene->set_active(false);
    scene->camera_offset = group.from.position;
  }
  auto movement = Engine::get_system<MovementSystem>().lock();
  if (movement) bring_in(group, *movement, usable_slide(group.interstitial.arrive));
}

// Nothing leaves: at the update after the start, the arriving scenes come in over the
// transition's duration. The overlay fades out as on the other path, or it would stay
// opaque.
void middle_step_without_exits(const Group& group, float duration) {
  if (group->cancelled || Engine::existing().expired()) return;
  auto movement = Engine::get_system<MovementSystem>().lock();
  if (!movement) return;
  group->interstitial_reached = true;
  if (group->on_interstitial) group->on_interstitial();
  if (group->cancelled) return;
  fade_overlay_out(*group);
  raise_interstitial(*group);
  bring_in(*group, *movement, usable_slide(duration));
  if (!settle_after_middle(*group)) return;
  if (auto self = Engine::get_system<TransitionSystem>().lock()) self->groups.erase(group);
}

// Linear, and not clamped before the end test, so the last frame lands on the end
// value. An effect whose times are no numbers (or endless) could never end: it ends at
// once instead.
template <class Effect>
bool advance(Effect& effect, float step) {
  effect.elapsed += Seconds(step);
  return effect.finished() || !std::isfinite(effect.duration.count()) || !std::isfinite(effect.elapsed.count());
}

}  // namespace

void TransitionSystem::initialize() {
  if (Engine::existing().expired()) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  handles.push_back(events->subscribe(MovementSystem::movement_finished_event, [](const Event& event) {
    if (auto self = Engine::get_system<TransitionSystem>().lock()) self->on_movement_finished(event);
  }));
}

bool TransitionSystem::transition(const Composition& from, const Composition& to, const Interstitial& interstitial,
                                  Duration duration, const Call& on_interstitial, const Call& on_arrive) {
  // A length that is no time (0, negative, not a number, endless) would leave the
  // slides unfinished and the scenes pending for good.
  const float seconds = usable_slide(duration.count());

  auto engine = Engine::existing().lock();
  if (!engine) return false;
  auto events = Engine::get_system<EventSystem>().lock();
  auto movement = Engine::get_system<MovementSystem>().lock();
  if (!events || !movement) return false;

  auto group = std::make_shared<TransitionGroup>();
  for (const std::string& name : from.scenes) {
    if (is_pending(name)) return false;
    if (!engine->get_scene(name).expired()) {
      group->from_scenes.insert(name);
      group->pending_from.insert(name);
    }
  }
  for (const std::string& name : to.scenes) {
    if (is_pending(name)) return false;
    if (!engine->get_scene(name).expired()) {
      group->to_scenes.insert(name);
      group->pending_to.insert(name);
    }
  }
  if (group->from_scenes.empty() && group->to_scenes.empty()) return false;

  group->from = from;
  group->to = to;
  group->interstitial = interstitial;
  group->on_interstitial = on_interstitial;
  group->on_arrive = on_arrive;

  if (!group->from_scenes.empty()) {
    for (const std::string& name : group->from_scenes) {
      if (auto scene = engine->get_scene(name).lock()) scene->camera_offset = from.position;
      movement->move_scene(name, interstitial.position - from.position, seconds);
    }
  } else {
    engine->deferred_calls.push_back([group, seconds] { middle_step_without_exits(group, seconds); });
  }
  groups.insert(group);

  events->trigger("on_exit_transition", Event());
  events->trigger("on_exit_" + from.name, Event());

  // Compared in double: a zero duration, raised to 0.001 s in single precision, passes.
  if (interstitial.fade > 0.0f && static_cast<double>(seconds) > 0.001) {
    // With an arrival time of 0 the ratio is endless and the delay 0.
    const float delay = std::max(0.0f, seconds * (1.0f - interstitial.fade / interstitial.arrive));
    engine->timers.push_back(Timer{std::isfinite(delay) ? delay : 0.0f, true, [group] {
                                     if (group->cancelled || group->interstitial_reached) return;
                                     fade_overlay_in(*group);
                                   }});
  }
  return true;
}

void TransitionSystem::on_movement_finished(const Event& event) {
  auto* scene = dynamic_cast<Scene*>(event.sender.get());
  if (!scene) return;
  if (Engine::existing().expired() || Engine::get_system<MovementSystem>().expired()) return;
  const std::string name = scene->name;
  // A copy: the calls of a step may start (or reset) transitions.
  const std::vector<Group> current(groups.begin(), groups.end());
  std::vector<Group> finished;
  for (const Group& group : current) {
    if (group->cancelled || !group->is_pending(name)) continue;
    bool done = false;
    if (group->pending_from.erase(name) && group->pending_from.empty()) {
      middle_step_with_exits(*group);
      // Nothing arrives: the group is over, without an end step.
      done = group->to_scenes.empty();
    }
    // A scene on both sides stops being pending when its exit slide ends.
    group->pending_to.erase(name);
    // The end waits for the middle step, also when every arriving scene leaves too and
    // so stopped being pending before it.
    if (!done && !group->cancelled && group->interstitial_reached && group->pending_to.empty()) {
      end_step(*group);
      done = true;
    }
    if (done) finished.push_back(group);
  }
  for (const Group& group : finished) groups.erase(group);
}

bool TransitionSystem::is_pending(const std::string& scene) const {
  return std::any_of(groups.begin(), groups.end(), [&](const Group& group) { return group->is_pending(scene); });
}

void TransitionSystem::reset() {
  for (const Group& group : groups) group->cancelled = true;
  groups.clear();
}

void TransitionSystem::activate_scene(const std::string& scene_name, bool, Duration delay) {
  auto engine = Engine::existing().lock();
  if (engine) {
    if (auto scene = engine->get_scene(scene_name).lock()) scene->set_active(true);
  }
  if (engine && delay.count() > 0.0f) {
    engine->timers.push_back(Timer{delay.count(), false, [scene_name] {
                                     if (auto self = Engine::get_system<TransitionSystem>().lock()) {
                                       self->extract_scene(scene_name);
                                     }
                                   }});
    return;
  }
  extract_scene(scene_name);
}

void TransitionSystem::deactivate_scene(const std::string& scene_name, bool, Duration delay) {
  unload_scene(scene_name);
  auto engine = Engine::existing().lock();
  if (!engine) return;
  if (delay.count() > 0.0f) {
    engine->timers.push_back(Timer{delay.count(), false, [scene_name] {
                                     auto later = Engine::existing().lock();
                                     if (!later) return;
                                     if (auto scene = later->get_scene(scene_name).lock()) scene->set_active(false);
                                   }});
    return;
  }
  if (auto scene = engine->get_scene(scene_name).lock()) scene->set_active(false);
}

namespace {

void activate_scene_objects(System& system, const std::string& scene_name, const std::string& activation) {
  system.for_each_object([&](const std::shared_ptr<Object>& subscriber) {
    auto* game_object = dynamic_cast<GameObject*>(subscriber.get());
    if (!game_object) return;
    auto scene = game_object->get_scene();
    if (scene && scene->name == scene_name) TransitionSystem::activate_components(*game_object, activation);
  });
}

}  // namespace

void TransitionSystem::extract_scene(const std::string& scene) { activate_scene_objects(*this, scene, extract_activation); }

void TransitionSystem::unload_scene(const std::string& scene) { activate_scene_objects(*this, scene, unload_activation); }

void TransitionSystem::activate_components(GameObject& object, const std::string& activation) {
  if (auto translate = object.get_component<TranslateComponent>(); translate && translate->activate_event == activation) {
    translate->is_active = true;
  }
  if (auto fade = object.get_component<FadeComponent>(); fade && fade->activate_event == activation) {
    fade->is_active = true;
  }
  if (auto scale = object.get_component<ScaleComponent>(); scale && scale->activate_event == activation) {
    scale->is_active = true;
  }
}

void TransitionSystem::update(float) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  const float step = engine->last_step;
  for (const auto& subscriber : subscribers) {
    auto* object = dynamic_cast<GameObject*>(subscriber.get());
    if (!object) continue;
    if (auto translate = object->get_component<TranslateComponent>(); translate && translate->is_active) {
      if (auto transform = object->get_component<TransformComponent>()) {
        const bool over = advance(*translate, step);
        transform->position = translate->current_position();
        if (over) {
          transform->position = translate->end_pos;
          translate->is_active = false;
          translate->elapsed = Seconds(0.0f);
        }
      }
    }
    if (auto fade = object->get_component<FadeComponent>(); fade && fade->is_active) {
      if (auto sprite = object->get_component<SpriteComponent>()) {
        const bool over = advance(*fade, step);
        sprite->alpha = fade->current_alpha();
        if (over) {
          sprite->alpha = fade->end_alpha;
          fade->is_active = false;
          fade->elapsed = Seconds(0.0f);
        }
      }
    }
    if (auto scale = object->get_component<ScaleComponent>(); scale && scale->is_active) {
      if (auto sprite = object->get_component<SpriteComponent>()) {
        const bool over = advance(*scale, step);
        const float size = scale->current_scale();
        sprite->scale = Vector2D(size, size);
        if (over) {
          sprite->scale = Vector2D(scale->end_scale, scale->end_scale);
          scale->is_active = false;
          scale->elapsed = Seconds(0.0f);
        }
      }
    }
  }
}

}  // namespace Corvale
