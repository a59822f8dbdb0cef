// The credits roll and the ending with its stickers.
#include "components/movement_target_component.hpp"
#include "components/sprite_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/lookup.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/systems/behavior_system.hpp"
#include "game/systems/ending_stickers.hpp"
#include "game/systems/flow_support.hpp"
#include "systems/movement_system.hpp"
#include "systems/transition_system.hpp"

namespace Corvale::game {

namespace {

// World units per second of game time.
constexpr float credits_speed = 0.05f;
constexpr const char* credits_text = "credits_text";
constexpr const char* credits_destination = "credits_text_destination";

}  // namespace

void BehaviorSystem::open_credits(const Composition& from, const Composition& credits, bool from_pause) {
  if (Engine::existing().expired()) return;
  auto flow = Engine::get_system<BehaviorSystem>().lock();
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!flow || !transitions) return;
  const bool accepted = transitions->transition(from, credits, flow_interstitial(2.0f, 2.0f),
                                                TransitionSystem::Duration(1.5f), set_up_credits_roll);
  if (accepted && from_pause) flow->flags.insert(credits_pause_flag);
}

// Every entry starts the roll again from below the window.
void BehaviorSystem::set_up_credits_roll() {
  if (Engine::existing().expired() || Engine::get_system<MovementSystem>().expired()) return;
  auto text = lookup::entity(credits_text);
  auto destination = lookup::entity(credits_destination);
  if (!text || !destination) return;
  auto sprite = text->get_component<SpriteComponent>();
  auto target = text->get_component<MovementTargetComponent>();
  auto transform = text->get_component<TransformComponent>();
  if (!sprite || !target || !transform) return;
  const float height = sprite->scale.y;
  if (auto end = destination->get_component<TransformComponent>()) end->position = Vector2D(0.0f, 0.5f * height - 0.5f);
  // The text's upper edge on the window's lower edge.
  transform->position = Vector2D(0.0f, -0.5f * height - 0.5f);
  target->initialMoveSpeed = credits_speed;
  target->targetPosition = destination->name;
}

void BehaviorSystem::skip_credits(const Composition& credits, const Composition& title, const Composition& pause) {
  if (Engine::existing().expired()) return;
  auto flow = Engine::get_system<BehaviorSystem>().lock();
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!flow || !transitions) return;
  const bool to_pause = flow->flags.erase(credits_pause_flag) != 0;
  const bool accepted = transitions->transition(credits, to_pause ? pause : title, flow_interstitial(1.5f, 1.5f),
                                                TransitionSystem::Duration(2.0f));
  // A later skip must still lead back to the pause menu.
  if (!accepted && to_pause) flow->flags.insert(credits_pause_flag);
}

void BehaviorSystem::end_game(const Composition& garden_with_ui, const Composition& ending) {
  if (Engine::existing().expired()) return;
  if (auto flow = Engine::get_system<BehaviorSystem>().lock()) flow->game_running = false;
  if (auto achievements = lookup::system("achievement")) show_ending_stickers(earned_achievements(achievements));
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!transitions) return;
  if (transitions->transition(garden_with_ui, ending, flow_interstitial(2.5f, 3.0f), TransitionSystem::Duration(4.0f),
                              raising("on_arrive_sky"))) {
    // A menu opened in the very frame in which the days ran out belongs to the game
    // that ended: it does not stay over the ending.
    close_garden_menus(*transitions);
    raise_flow_event("on_exit_garden");
  }
}

void BehaviorSystem::return_from_ending(const Composition& ending, const Composition& title) {
  if (Engine::existing().expired()) return;
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!transitions) return;
  // The ending took the garden's music away; the title brings its own again.
  if (transitions->transition(ending, title, flow_interstitial(2.0f, 2.0f), TransitionSystem::Duration(3.0f),
                              raising("on_arrive_sky"), raising("on_enter_title_menu"))) {
    raise_flow_event("on_exit_ending_menu");
  }
}

}  // namespace Corvale::game
