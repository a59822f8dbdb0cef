/*
 * Stages the drobble's arrival in the garden as a chain of events and engine timers.
 * begin_appearance raises the first events, sets the garden's shake to a rumble and queues the
 * particle bursts and the thud. thud resets the shake, switches on the garden's own drobble object
 * and gives it the idle sheet through switch_sheet, which the achievement system also uses for
 * blinking. Since the later steps run from timers, they look up the engine, scene and object again
 * instead of relying on what existed at the start.
 */
#include "components/animation_component.hpp"
#include "components/shake_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/systems/achievement_system.hpp"
#include "systems/animation_system.hpp"
#include "utility/log.hpp"

namespace Corvale::game::drobble {

namespace {

constexpr float shake_frequency = 8.5f;
constexpr float rumble_decay_rate = 2.5f;
constexpr float rumble_target = 0.4f;
constexpr float thud_decay_rate = 2.3f;
constexpr float thud_target = 0.0f;
// Seconds after the appearance at which the particle event is raised again. With the one raised at
// once that makes four bursts, the last of them a second before the thud at 4 seconds.
constexpr float particle_bursts[] = {1.0f, 2.0f, 3.0f};

void add_timer(Engine& engine, float seconds, std::function<void()> callback) {
  engine.timers.push_back(Timer{seconds, false, std::move(callback)});
}

void trigger(const std::string& name, const Event& event = {}) {
  if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger(name, event);
}

// Null when the garden scene is not found; callers then leave out the shake and its event but
// carry on with the rest.
std::shared_ptr<ShakeComponent> garden_shake(Engine& engine) {
  auto scene = engine.get_scene(AchievementSystem::garden_scene).lock();
  return scene ? scene->get_component<ShakeComponent>() : nullptr;
}

}  // namespace

void begin_appearance(const AchievementData& record) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  // No registry holds it: it only gives the particles a place, and lives as long as
  // the events and timers that carry it.
  auto appearance = std::make_shared<GameObject>();
  auto transform = std::make_shared<TransformComponent>();
  transform->position = record.position;
  appearance->components[TransformComponent::type_key] = transform;

  log_info(log_category(), "The drobble appears in the garden");
  trigger("on_zidedid_appear");
  trigger("on_zidedid_appear_particles", Event(appearance, nullptr));
  if (auto shake = garden_shake(*engine)) {
    // The rumble starts from zero trauma whatever shake was under way. The thud does not touch
    // trauma, so it carries on from the level the rumble left.
    shake->trauma = 0.0f;
    shake->frequency = shake_frequency;
    shake->decay_rate = rumble_decay_rate;
    shake->target = rumble_target;
    shake->decay = true;
    trigger("on_shake_rumble");
  }
  for (float seconds : particle_bursts) {
    add_timer(*engine, seconds, [appearance] { trigger("on_zidedid_appear_particles", Event(appearance, nullptr)); });
  }
  add_timer(*engine, AchievementSystem::thud_delay, [] { thud(); });
}

// Does nothing once the garden scene is gone. A scene without a shake component still gets its
// drobble, only without the shake and its event.
void thud() {
  auto engine = Engine::existing().lock();
  if (!engine || !engine->get_scene(AchievementSystem::garden_scene).lock()) return;
  if (auto shake = garden_shake(*engine)) {
    shake->frequency = shake_frequency;
    shake->decay_rate = thud_decay_rate;
    shake->target = thud_target;
    shake->decay = true;
    trigger("on_shake_thud");
  }
  auto zidedid = engine->get_game_object(AchievementSystem::drobble_object).lock();
  if (!zidedid) return;
  // Only its own flag: the garden may have been left by now, and must stay off.
  if (!zidedid->active) {
    // The change is announced only when the flag flips, so a thud that finds the drobble already
    // active does not announce it twice.
    zidedid->active = true;
    zidedid->on_activity_change();
  }
  // From here on the object carries a sprite sheet in place of its single sprite.
  zidedid->remove_component<SpriteComponent>();
  switch_sheet(AchievementSystem::idle_sheet_name, AchievementSystem::idle_sheet_archetype);
}

void switch_sheet(const std::string& name, const std::string& archetype) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  auto zidedid = engine->get_game_object(AchievementSystem::drobble_object).lock();
  if (!zidedid) return;
  // The new sheet is made before the object is touched, so if that fails the drobble keeps its
  // current one. Components are keyed by type, so the assignment below replaces the old sheet.
  auto sheet = Engine::create<SpriteSheetComponent>(name, archetype).lock();
  if (!sheet) return;
  zidedid->components[SpriteSheetComponent::type_key] = sheet;
  // The old sheet's frame and frame timer would start the new animation part-way
  // through (or past its end): start it afresh.
  if (auto animation = zidedid->get_component<AnimationComponent>()) animation->currentFrame = sheet->start_frame;
  if (auto animations = Engine::get_system<AnimationSystem>().lock()) {
    // Looked up with find so that a drobble without a frame timer does not get an entry here.
    if (auto timer = animations->frame_timers.find(zidedid); timer != animations->frame_timers.end()) {
      timer->second = 0.0f;
    }
  }
}

}  // namespace Corvale::game::drobble
