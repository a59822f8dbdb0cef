/*
 * Turns achievement events into stickers or the drobble's appearance. initialize subscribes one
 * handler per achievement, and each leads to earn, which lets an achievement through once and
 * hands it to place_sticker or prepare_drobble. Both finish later through engine timers: a sticker
 * is shown by reveal_sticker, the drobble by drobble::begin_appearance. The sticker count and the
 * click flag are static, so they are shared by all instances of the system.
 */
#include "game/systems/achievement_system.hpp"

#include "components/action_component.hpp"
#include "components/collider_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/reflection/binding.hpp"

namespace Corvale::game {

const Schema AchievementSystem::schema{3, {
    bind<&AchievementSystem::achievements>("achievements"),
    bind<&AchievementSystem::achievements_list>("achievements_list"),
}};

namespace {

// The share of the scene's camera and shake offsets that moves a sticker.
constexpr float sticker_parallax = 1.5f;

void add_timer(float seconds, std::function<void()> callback) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  engine->timers.push_back(Timer{seconds, false, std::move(callback)});
}

}  // namespace

// Needs the achievements already read, since an entry added to the map after this call gets no
// handler.
void AchievementSystem::initialize() {
  auto engine = Engine::existing().lock();
  auto events = Engine::get_system<EventSystem>().lock();
  if (!engine || !events) return;
  for (const auto& [key, record] : achievements) {
    // The handler holds copies of key and record, so it does not depend on the map entry staying
    // in place.
    handles.push_back(events->subscribe("on_" + key, [key = key, record = record](const Event& event) {
      earn(key, record, event);
    }));
  }
  // The click only sets the flag. The blink event is ignored until then, and the switch back to
  // idle clears the flag, so another click is needed before the next blink.
  handles.push_back(events->subscribe("on_zidedid_click", [](const Event&) { zidedid_clicked = true; }));
  handles.push_back(events->subscribe("on_switch_zidedid_idle", [](const Event&) {
    zidedid_clicked = false;
    drobble::switch_sheet(idle_sheet_name, idle_sheet_archetype);
  }));
  handles.push_back(events->subscribe("on_switch_zidedid_blink", [](const Event&) {
    if (!zidedid_clicked) return;
    // The blink belongs to the drobble in the garden.
    auto engine = Engine::existing().lock();
    if (!engine || !engine->get_scene(garden_scene).lock()) return;
    drobble::switch_sheet(blink_sheet_name, blink_sheet_archetype);
  }));
}

void AchievementSystem::earn(const std::string& key, const AchievementData& record, const Event& incoming) {
  auto engine = Engine::existing().lock();
  auto events = Engine::get_system<EventSystem>().lock();
  auto self = Engine::get_system<AchievementSystem>().lock();
  if (!engine || !events || !self) return;
  // The earned flag is read from the system found now, not from the captured record, which would
  // still say what it said at initialisation. A key that the map no longer has is added here with
  // a default entry.
  AchievementData& entry = self->achievements[key];
  if (entry.achievement) return;
  if (record.is_drobble()) {
    prepare_drobble(key, record);
  } else {
    place_sticker(key, record, incoming);
  }
  // Whatever became of the sticker, the achievement is earned.
  events->trigger("on_" + entry.event, Event(incoming.sender, incoming.data));
  entry.achievement = true;
}

// Makes the object, its transform and its sprite first and gives up if one of them fails, so a
// sticker that lacks a part is neither counted nor shown.
void AchievementSystem::place_sticker(const std::string& key, const AchievementData& record, const Event& incoming) {
  auto sticker = Engine::create<GameObject>(key + "_prop", std::string()).lock();
  if (!sticker) return;
  auto transform = Engine::create<TransformComponent>(key + "_transform", std::string()).lock();
  if (!transform) return;
  auto sprite = Engine::create<SpriteComponent>(key + "_sprite", std::string()).lock();
  if (!sprite) return;
  ++sticker_count;
  transform->position = record.position;
  transform->p = sticker_parallax;
  sprite->image_file = record.image;
  // Hidden until reveal_sticker runs from the timer below.
  sprite->is_visible = false;
  sprite->scale = record.scale;
  sprite->depth_offset = record.depth;
  sticker->components[TransformComponent::type_key] = transform;
  sticker->components[SpriteComponent::type_key] = sprite;
  // The callback holds the sticker by shared pointer, which keeps it alive until the reveal.
  add_timer(sticker_reveal_delay, [sticker] { reveal_sticker(sticker); });
  if (auto engine = Engine::existing().lock()) {
    // If the record's scene is not found the sticker stays without a parent, and reveal_sticker
    // then shows it without waiting for a scene.
    if (auto scene = engine->get_scene(record.scene).lock()) sticker->assign_parent(scene);
  }
  // Compared for equality, so a fifth sticker does not announce completion again.
  if (sticker_count == stickers_for_completion) {
    if (auto events = Engine::get_system<EventSystem>().lock()) {
      events->trigger("on_achievements_complete", Event(incoming.sender, incoming.data));
    }
  }
}

// Each part must be made before the timer is queued; one failure ends the preparation and the
// drobble does not appear. The timer keeps its own copy of the record.
void AchievementSystem::prepare_drobble(const std::string& key, const AchievementData& record) {
  // The prop and its parts are made as the button archetype expects them; the
  // drobble that appears is the garden's own object.
  if (!Engine::create<GameObject>(key + "_prop", std::string(drobble_archetype)).lock()) return;
  if (!Engine::create<TransformComponent>(key + "_transform", std::string()).lock()) return;
  if (!Engine::create<SpriteComponent>(key + "_sprite", std::string()).lock()) return;
  if (!Engine::create<SpriteSheetComponent>(key + "_spriteSheet", std::string()).lock()) return;
  if (!Engine::create<ColliderComponent>(key + "_collider", std::string()).lock()) return;
  if (!Engine::create<ActionComponent>(key + "_action", std::string()).lock()) return;
  add_timer(drobble_start_delay, [record] { drobble::begin_appearance(record); });
}

void reveal_sticker(const std::shared_ptr<GameObject>& sticker) {
  if (!sticker) return;
  auto parent = sticker->get_parent().lock();
  // While the parent is off the function queues itself again and leaves the sticker untouched. If
  // the first call comes at 3 seconds and the scene is switched on at 3.6, the checks at about
  // 3.25 and 3.5 still wait and the one at about 3.75 shows the sticker.
  if (parent && !parent->is_active_in_hierarchy()) {
    add_timer(AchievementSystem::held_reveal_poll, [sticker] { reveal_sticker(sticker); });
    return;
  }
  // Only the sticker's own flag: switching its ancestors on would bring a scene that
  // has been left back over the current one.
  if (!sticker->active) {
    // Announced only when the flag really changes; the sprite below is made visible either way.
    sticker->active = true;
    sticker->on_activity_change();
  }
  if (auto sprite = sticker->get_component<SpriteComponent>()) sprite->is_visible = true;
}

}  // namespace Corvale::game
