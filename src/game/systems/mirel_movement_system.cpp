/*
 * Takes requests to walk Mirel to a garden corner, follows the walk and settles her on arrival.
 * Event handlers registered in initialize feed request_corner, arrive and reset; each looks the
 * system up again when its event comes. request_corner writes the target name into her
 * MovementTargetComponent, update compares her distances from frame to frame, and arrive closes
 * the walk. GardenSystem's active_corner is the state they share: it decides which requests pass,
 * names the corner being left and is set to unknown by a reset. initialize must run while Mirel
 * stands at her starting place, which reset restores.
 */
#include "game/systems/mirel_movement_system.hpp"

#include "components/movement_target_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/object_handle.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/binding.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/mirel_conditions_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/movement_event_data.hpp"
#include "systems/movement_system.hpp"
#include "utility/log.hpp"

#include <cmath>

namespace Corvale::game {

// The start position and target are not bound here, because initialize reads them from Mirel's own
// components.
const Schema MirelMovementSystem::schema{3, {
    bind<&MirelMovementSystem::mappings>("mappings"),
}};

namespace {

constexpr const char* mirel_name = MirelConditionsSystem::mirel_name;

// Mirel, her corners and the corner she heads for are asked for every frame while she
// walks: handles, not name look-ups.
std::shared_ptr<GameObject> game_object_named(const std::string& name) {
  static HandleCache<GameObject> objects("entity");
  return objects.get(name);
}

// A name outside the table gives Corner::unknown, so a walk to an object that is no corner still
// has a value to compare and store.
Corner corner_named(const std::string& name) {
  auto found = corner_from_name.find(name);
  return found == corner_from_name.end() ? Corner::unknown : found->second;
}

std::string name_of(Corner corner) {
  auto found = corner_to_name.find(corner);
  return found == corner_to_name.end() ? std::string() : found->second;
}

// Corner buttons act only while the garden's interface is shown (or has no scene).
bool interface_hidden() {
  static TypedHandle<Scene> handle("entity", "level_garden_ui");
  auto ui = handle.get();
  return ui && !ui->is_active_in_hierarchy();
}

// North and south face each other across the garden, and so do east and west.
bool same_axis(Corner a, Corner b) {
  // Requests use this to refuse both the active corner and the one opposite. North gives 1 and
  // east 2, so from north a request for south (1 and 1) is refused and one for east (1 and 2)
  // passes. Unknown gives 0 and matches nothing, not even itself, which leaves all four corners
  // open after a reset.
  auto axis = [](Corner c) {
    if (c == Corner::cornerNorth || c == Corner::cornerSouth) return 1;
    if (c == Corner::cornerEast || c == Corner::cornerWest) return 2;
    return 0;
  };
  return axis(a) != 0 && axis(a) == axis(b);
}

// The transform of the object named so, when it is a game object with one.
std::shared_ptr<TransformComponent> transform_of(const std::string& name) {
  auto object = game_object_named(name);
  return object ? object->get_component<TransformComponent>() : nullptr;
}

// Fetches the system when the event arrives instead of holding a pointer in the subscription; with
// no engine or no such system the event is dropped.
template <class Handler>
void on_self(Handler handler) {
  if (Engine::existing().expired()) return;
  if (auto self = Engine::get_system<MirelMovementSystem>().lock()) handler(*self);
}

}  // namespace

const char* mirel_enter_event(Corner corner) {
  switch (corner) {
    case Corner::cornerNorth: return "on_mirel_enter_north";
    case Corner::cornerSouth: return "on_mirel_enter_south";
    case Corner::cornerEast: return "on_mirel_enter_east";
    case Corner::cornerWest: return "on_mirel_enter_west";
    default: return "";
  }
}

void MirelMovementSystem::initialize() {
  if (Engine::existing().expired()) return;
  static TypedHandle<Entity> mirel_entity("entity", mirel_name);
  // Whatever is missing here leaves start_position or start_target at its default, and reset would
  // then restore that default.
  if (auto mirel = mirel_entity.get()) {
    if (auto transform = mirel->get_component<TransformComponent>()) start_position = transform->position;
    if (auto movement = mirel->get_component<MovementTargetComponent>()) start_target = movement->targetPosition;
  }
  if (auto events = Engine::get_system<EventSystem>().lock()) {
    for (const auto& [suffix, corner] : mappings) {
      // The handler runs after the loop is over, so it captures its own copy of the corner.
      const Corner target = corner;
      handles.push_back(events->subscribe("on_" + suffix, [target](const Event&) {
        on_self([target](MirelMovementSystem& self) { self.request_corner(target); });
      }));
    }
    handles.push_back(events->subscribe(MovementSystem::movement_finished_event, [](const Event& event) {
      on_self([&event](MirelMovementSystem& self) { self.arrive(event); });
    }));
    handles.push_back(events->subscribe("on_reset_garden", [](const Event&) {
      on_self([](MirelMovementSystem& self) { self.reset(); });
    }));
  }
  if (auto input = Engine::get_system<InputSystem>().lock()) {
    handles.push_back(input->listen_to_button_state(Button::f2, ButtonState::PRESSED, [](const Event&) {
      // Debug mode is tested at each press, so switching it needs no new subscription. Nothing
      // here clears debug_draw when debug mode ends.
      if (Engine::existing().expired() || !debug_mode_on()) return;
      on_self([](MirelMovementSystem& self) { self.debug_draw = !self.debug_draw; });
    }));
  }
}

void MirelMovementSystem::request_corner(Corner target) {
  if (Engine::existing().expired() || interface_hidden()) return;
  auto mirel = game_object_named(mirel_name);
  auto movement = mirel ? mirel->get_component<MovementTargetComponent>() : nullptr;
  auto conditions = Engine::get_system<MirelConditionsSystem>().lock();
  if (!movement || !conditions) return;
  if (auto garden = Engine::get_system<GardenSystem>().lock(); garden && same_axis(garden->active_corner, target)) {
    return;
  }
  const std::string target_name = name_of(target);
  auto here = mirel->get_component<TransformComponent>();
  auto there = transform_of(target_name);
  // Equal positions leave no distance to cover, so the speed does not matter and arrive_if_there
  // reports the arrival at the end.
  const bool already_there = here && there && here->position == there->position;
  // At no speed the chase never arrives, and she would stay "walking" for good.
  if (!already_there && !(movement->initialMoveSpeed > 0.0f && std::isfinite(movement->initialMoveSpeed))) {
    log_warn(log_category(), "Walk to {} refused: Mirel's move speed is {}, it must be above 0", target_name,
             movement->initialMoveSpeed);
    return;
  }

  // The target is already written when the state change is asked for, so a refusal has to put the
  // old name back; otherwise she would head for a corner in a state that does not allow the walk.
  const std::string old_target = movement->targetPosition;
  movement->targetPosition = target_name;
  if (!conditions->setMirelState("walking")) {
    movement->targetPosition = old_target;
    return;
  }
  // A walk north or south takes its drawing depth at departure. East and west leave the depth as
  // it is until arrive sets it.
  if (auto sheet = mirel->get_component<SpriteSheetComponent>()) {
    if (target == Corner::cornerNorth) sheet->depth_offset = north_depth;
    if (target == Corner::cornerSouth) sheet->depth_offset = south_depth;
  }
  if (already_there) arrive_if_there(*mirel);
}

void MirelMovementSystem::arrive(const Event& event) {
  auto* sender = dynamic_cast<GameObject*>(event.sender.get());
  auto* payload = dynamic_cast<MovementEventData*>(event.data.get());
  // The event's name does not tell who moved, so the sender's name decides; another object's
  // arrival must not change the garden's active corner.
  if (!sender || sender->name != mirel_name || !payload) return;
  const std::string reached = payload->target ? payload->target->name : std::string();
  if (!Engine::existing().expired()) {
    if (auto garden = Engine::get_system<GardenSystem>().lock()) {
      // Usually repeats the switch that update made on the way. It is what sets the corner when
      // update could not, for instance when she set out from unknown.
      garden->active_corner = corner_named(reached);
      if (auto conditions = Engine::get_system<MirelConditionsSystem>().lock()) conditions->setMirelState("idle");
      if (auto sheet = sender->get_component<SpriteSheetComponent>()) {
        // South gets depth 4 and the other three corners 1. For a target that is no corner the
        // depth stays.
        if (garden->active_corner == Corner::cornerSouth) {
          sheet->depth_offset = south_depth;
        } else if (garden->active_corner != Corner::unknown) {
          sheet->depth_offset = north_depth;
        }
      }
    }
  }
  log_trace(log_category(), "Corner Target Reached: {}", reached);
}

void MirelMovementSystem::arrive_if_there(GameObject& mirel) {
  auto movement = mirel.get_component<MovementTargetComponent>();
  auto here = mirel.get_component<TransformComponent>();
  if (!movement || !here || movement->targetPosition.empty()) return;
  auto target = game_object_named(movement->targetPosition);
  auto there = target ? target->get_component<TransformComponent>() : nullptr;
  if (!there || !(here->position == there->position)) return;
  auto events = Engine::get_system<EventSystem>().lock();
  auto self = game_object_named(mirel.name);
  if (!events || !self) return;
  // Clearing the target first makes update and a second call of this method return early, so one
  // stand on the target yields one arrival.
  movement->targetPosition.clear();
  events->trigger(MovementSystem::movement_finished_event,
                  Event(self, std::make_shared<MovementEventData>(target)));
}

void MirelMovementSystem::update(float) {
  if (Engine::existing().expired()) return;
  auto mirel = game_object_named(mirel_name);
  auto movement = mirel ? mirel->get_component<MovementTargetComponent>() : nullptr;
  if (!movement || movement->targetPosition.empty()) return;
  auto target = game_object_named(movement->targetPosition);
  auto garden = Engine::get_system<GardenSystem>().lock();
  if (!target || !garden) return;
  const Corner left = garden->active_corner;
  const Corner heading = corner_named(target->name);
  // After the switch below the two corners are equal and this test ends the work, so the enter
  // event is raised once per walk.
  if (left == heading) return;
  // With "unknown" no corner object bears the name looked for: it stays until arrival.
  auto left_transform = transform_of(left == Corner::unknown ? std::string("unknown") : name_of(left));
  auto here = mirel->get_component<TransformComponent>();
  auto there = target->get_component<TransformComponent>();
  if (!left_transform || !here || !there) return;
  const Vector2D p = here->position;
  const float to_left = std::hypot(p.x - left_transform->position.x, p.y - left_transform->position.y);
  const float to_target = std::hypot(p.x - there->position.x, p.y - there->position.y);
  // She must be strictly nearer to the target. With corners at (0, 0) and (4, 0), x = 2 compares 2
  // > 2 and nothing happens, while x = 2.5 compares 2.5 > 1.5 and the corner switches. The negated
  // form also returns when a distance is NaN.
  if (!(to_left > to_target)) return;
  garden->active_corner = heading;
  const std::string entered = mirel_enter_event(heading);
  // A target that is no corner makes the active corner unknown and raises nothing.
  if (entered.empty()) return;
  if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger(entered, Event(mirel, nullptr));
}

void MirelMovementSystem::render() {
  if (!debug_draw || Engine::existing().expired()) return;
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  for (const auto& subscriber : subscribers) {
    auto* object = dynamic_cast<GameObject*>(subscriber.get());
    if (!object) continue;
    if (auto transform = object->get_component<TransformComponent>()) {
      graphics->draw_ellipse(transform->position, Vector2D(debug_marker_size, debug_marker_size));
    }
  }
}

void MirelMovementSystem::reset() {
  // The reset's walk takes its direction from the corner she stands on; the corner
  // where the last game ended is not where she starts.
  if (auto garden = Engine::get_system<GardenSystem>().lock()) garden->active_corner = Corner::unknown;
  auto mirel = game_object_named(mirel_name);
  if (!mirel) return;
  // The position is set before the target is handled, because arrive_if_there reads the live
  // transform and must already find her at the start.
  if (auto transform = mirel->get_component<TransformComponent>()) transform->position = start_position;
  auto movement = mirel->get_component<MovementTargetComponent>();
  if (!movement) return;
  movement->targetPosition = start_target;
  if (start_target.empty()) return;
  auto there = transform_of(start_target);
  if (there && there->position == start_position) {
    arrive_if_there(*mirel);
  } else if (!(movement->initialMoveSpeed > 0.0f && std::isfinite(movement->initialMoveSpeed))) {
    // A bad speed is reported but not refused as in request_corner: the restored target stays set.
    log_warn(log_category(), "Mirel's move speed is {}: the walk to {} at the start of the game cannot arrive",
             movement->initialMoveSpeed, start_target);
  }
}

}  // namespace Corvale::game
