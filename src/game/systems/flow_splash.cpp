// Splash logos, the skip, texture loading and the way to the title.
#include "components/sprite_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "game/systems/behavior_system.hpp"
#include "game/systems/flow_support.hpp"
#include "game/systems/flow_textures.hpp"
#include "game/systems/flow_visibility.hpp"
#include "systems/transition_system.hpp"

namespace Corvale::game {

namespace {

constexpr float logo_seconds = 2.0f;
constexpr float automatic_skip_seconds = 6.0f;

void add_scaled_timer(float seconds, std::function<void()> call) {
  if (auto engine = Engine::existing().lock()) engine->timers.push_back(Timer{seconds, false, std::move(call)});
}

// Hides one logo and shows the next; false when the splash or either logo is missing.
bool swap_logos(const char* shown, const char* next) {
  if (Engine::existing().expired() || Engine::get_system<EventSystem>().expired()) return false;
  if (!lookup::scene("menu_splash_orva")) return false;
  auto first = lookup::entity(shown);
  auto second = lookup::entity(next);
  auto first_sprite = first ? first->get_component<SpriteComponent>() : nullptr;
  auto second_sprite = second ? second->get_component<SpriteComponent>() : nullptr;
  if (!first_sprite || !second_sprite) return false;
  first_sprite->alpha = 0.0f;
  second_sprite->alpha = 1.0f;
  return true;
}

// After a skip the logos still change, but their sounds no longer play.
void announce_logo(const char* event) {
  auto flow = Engine::get_system<BehaviorSystem>().lock();
  if (flow && flow->splash_state == BehaviorSystem::splash_showing) raise_flow_event(event);
}

}  // namespace

void BehaviorSystem::start_splash() {
  if (Engine::existing().expired() || Engine::get_system<EventSystem>().expired()) return;
  raise_flow_event("on_logo_orvane");
  if (Engine::get_system<TransitionSystem>().expired()) return;
  add_scaled_timer(logo_seconds, [] { show_second_logo(); });
  add_scaled_timer(automatic_skip_seconds, [] { skip_splash(); });
}

void BehaviorSystem::show_second_logo() {
  if (!swap_logos("orvane_logo", "wwise_logo")) return;
  announce_logo("on_logo_wwise");
  add_scaled_timer(logo_seconds, [] { show_third_logo(); });
}

void BehaviorSystem::show_third_logo() {
  if (!swap_logos("wwise_logo", "qqz_logo")) return;
  announce_logo("on_logo_velks");
}

void BehaviorSystem::skip_splash() {
  if (Engine::existing().expired()) return;
  auto flow = Engine::get_system<BehaviorSystem>().lock();
  if (flow && flow->splash_state == splash_showing) flow->splash_state = splash_skip_requested;
}

void BehaviorSystem::begin_loading() {
  if (Engine::existing().expired()) return;
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  if (auto flow = Engine::get_system<BehaviorSystem>().lock()) flow->loading_started_ = true;
  queue_flow_textures(*graphics);
}

void BehaviorSystem::finish_loading(const Composition& loading, const Composition& title) {
  if (Engine::existing().expired()) return;
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  auto flow = Engine::get_system<BehaviorSystem>().lock();
  if (!transitions || !flow) return;
  // The renderer announces the end of every load, also of a texture queued mid-game.
  if (!flow->loading_started_ || flow->title_requested_) return;
  const bool accepted =
      transitions->transition(loading, title, flow_interstitial(0.0f, 3.0f), TransitionSystem::Duration(0.0f), {}, [] {
        if (auto cloud = lookup::game_object("loading_cloud")) hide_entity(*cloud);
        // The first visit to the title is an entry like the later ones: its music starts.
        raise_flow_event("on_enter_title_menu");
      });
  if (accepted) flow->title_requested_ = true;
}

}  // namespace Corvale::game
