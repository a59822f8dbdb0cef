/*
 * Swaps Mirel's sprite sheet whenever her state changes. The change event brings the states left
 * and entered; play_transition finds their table, picks the sheet by direction and puts a fresh
 * sheet in her component map. The direction depends on the garden's active corner and on her
 * movement target, so both must be up to date before the state change is requested. Both tables
 * must be loaded before initialize, which checks them and logs the gaps.
 */
#include "game/systems/mirel_animation_system.hpp"

#include "components/animation_component.hpp"
#include "components/movement_target_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/reflection/binding.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/mirel_conditions_system.hpp"
#include "game/systems/mirel_state_event.hpp"
#include "systems/animation_system.hpp"
#include "utility/log.hpp"

#include <set>
#include <utility>

namespace Corvale::game {

const Schema MirelAnimationSystem::schema{3, {
    bind<&MirelAnimationSystem::state_transitions>("state_transitions"),
    bind<&MirelAnimationSystem::direction_map>("direction_map"),
}};

namespace {

constexpr const char* mirel_name = MirelConditionsSystem::mirel_name;

std::shared_ptr<SpriteSheetComponent> sheet_archetype(const std::string& name) {
  auto components = lookup::registry("component");
  if (!components) return nullptr;
  // Empty when the registry is missing, the name is unknown or the archetype is another kind of
  // component.
  return std::dynamic_pointer_cast<SpriteSheetComponent>(components->get_archetype(name).lock());
}

// The component registry lets go of a sheet nothing uses any more, so that every
// state change does not leave one more sheet behind.
void forget(const std::shared_ptr<Component>& sheet) {
  if (!sheet || sheet->name.empty()) return;
  auto components = lookup::registry("component");
  // Compares the object as well as the name, so a different component registered under the same
  // name stays.
  if (components && components->get(sheet->name).lock() == sheet) components->remove(sheet->name);
}

bool ends_spell(const SpriteSheetComponent& sheet) {
  for (const auto& [frame, names] : sheet.frame_events) {
    // An event counts only on a frame the sheet has: with 6 frames, one on frame 5 ends the spell,
    // one on frame 6 does not.
    if (frame >= 0 && frame < sheet.total_frames && names.count(MirelAnimationSystem::spell_end_frame_event)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void MirelAnimationSystem::initialize() {
  if (Engine::existing().expired()) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  handles.push_back(events->subscribe("on_reset_garden", [](const Event&) {
    if (Engine::existing().expired()) return;
    // Sets the walking sheet directly, whether or not the state machine grants the walk on the
    // same reset.
    if (auto self = Engine::get_system<MirelAnimationSystem>().lock()) self->play_transition("idle", "walking");
  }));
  handles.push_back(events->subscribe(MirelConditionsSystem::change_event, [](const Event& event) {
    if (Engine::existing().expired()) return;
    auto self = Engine::get_system<MirelAnimationSystem>().lock();
    // An event with no payload, or with another type of payload, is ignored.
    auto* change = dynamic_cast<MirelStateEvent*>(event.data.get());
    if (self && change) self->play_transition(change->from, change->to);
  }));
  // Only logs; the subscriptions above stay in place even when the tables have gaps.
  check_transitions();
}

// An unlisted corner or heading gives "", which the callers then look up like any other direction
// and normally do not find.
std::string MirelAnimationSystem::direction(Corner corner, const std::string& heading) const {
  auto at = direction_map.find(corner);
  if (at == direction_map.end()) return {};
  auto found = at->second.find(heading);
  return found == at->second.end() ? std::string() : found->second;
}

// Everything that can fail is tried before her components are touched, so an early return leaves
// her with a complete old sheet.
void MirelAnimationSystem::play_transition(const std::string& from, const std::string& to) {
  if (Engine::existing().expired()) return;
  auto left = state_transitions.find(from);
  // A pair without a table is passed over silently here; check_transitions has logged the needed
  // ones at start-up.
  if (left == state_transitions.end()) return;
  auto entered = left->second.find(to);
  if (entered == left->second.end()) return;
  const Directions& sheets = entered->second;

  auto mirel = lookup::game_object(mirel_name);
  auto movement = mirel ? mirel->get_component<MovementTargetComponent>() : nullptr;
  auto garden = Engine::get_system<GardenSystem>().lock();
  if (!movement || !garden) return;
  // For a standing Mirel targetPosition is "", which picks the corner's standing direction.
  auto chosen = sheets.find(direction(garden->active_corner, movement->targetPosition));
  if (chosen == sheets.end()) return;
  // A name that is no sheet archetype would give her a blank default sheet.
  if (!sheet_archetype(chosen->second)) return;
  auto animation = Engine::get_system<AnimationSystem>().lock();
  if (!animation) return;
  auto sheet = Engine::create<SpriteSheetComponent>("", chosen->second).lock();
  if (!sheet) return;

  auto held = mirel->components.find(SpriteSheetComponent::type_key);
  // Holds on to the old sheet past its replacement, because its depth offset and its registry name
  // are still needed.
  const std::shared_ptr<Component> old_sheet = held == mirel->components.end() ? nullptr : held->second;
  auto* old = dynamic_cast<SpriteSheetComponent*>(old_sheet.get());
  // Carried over so that the new sheet does not fall back to its archetype's offset and change her
  // drawing depth; 0 when she had no sheet.
  const int32_t depth_offset = old ? old->depth_offset : 0;
  mirel->components[SpriteSheetComponent::type_key] = sheet;
  if (auto playback = mirel->get_component<AnimationComponent>()) {
    // The old frame number may not exist in the new sheet, so playback begins again at the new
    // sheet's first frame.
    playback->currentFrame = sheet->start_frame;
    sheet->depth_offset = depth_offset;
  }
  // Time counted on the old sheet must not carry over into the new one's first frame. The find
  // adds no timer where she has none.
  if (auto timer = animation->frame_timers.find(mirel); timer != animation->frame_timers.end()) timer->second = 0.0f;
  // Comes last, when she no longer uses the old sheet.
  if (old_sheet != sheet) forget(old_sheet);
}

void MirelAnimationSystem::check_transitions() const {
  // The same four changes are listed in MirelConditionsSystem::check_needed_changes; a new one
  // belongs in both.
  static const std::pair<const char*, const char*> used[] = {
      {"idle", "walking"}, {"walking", "idle"}, {"idle", "spellcasting"}, {"spellcasting", "idle"}};
  const Directions* casting = nullptr;
  for (const auto& [from, to] : used) {
    auto left = state_transitions.find(from);
    const bool found = left != state_transitions.end() && left->second.count(to);
    if (!found) {
      log_error(log_category(), "No sheets for Mirel's change from \"{}\" to \"{}\"", from, to);
    } else if (std::string(to) == "spellcasting") {
      // Points into state_transitions, which this const method does not change, so it stays valid
      // to the end.
      casting = &left->second.at(to);
    }
  }
  // Without casting sheets there is nothing more to check, and the gap is already logged above.
  if (!casting) return;
  // She casts standing on a corner, so the direction is the corner's standing one.
  std::set<std::string> standing;
  for (Corner corner : {Corner::cornerNorth, Corner::cornerSouth, Corner::cornerEast, Corner::cornerWest}) {
    // The set merges corners that share a direction: if two of the four do, three directions are
    // checked and no error is logged twice. A corner missing from direction_map adds "".
    standing.insert(direction(corner, ""));
  }
  for (const auto& facing : standing) {
    auto entry = casting->find(facing);
    if (entry == casting->end()) {
      log_error(log_category(), "No casting sheet for the direction \"{}\": a spell cast there never ends", facing);
      continue;
    }
    // The three errors follow the path of play_transition: an entry for the direction, a sheet
    // archetype behind it, and an end event on one of its frames.
    auto sheet = sheet_archetype(entry->second);
    if (!sheet) {
      log_error(log_category(), "The casting sheet \"{}\" is no sprite sheet archetype: a spell cast facing \"{}\" never ends",
                entry->second, facing);
    } else if (!ends_spell(*sheet)) {
      log_error(log_category(), "The casting sheet \"{}\" has no frame event \"{}\": its spell never ends",
                entry->second, spell_end_frame_event);
    }
  }
}

}  // namespace Corvale::game
