#include "flow_playback/flow_invariants.hpp"

#include "components/action_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/inventory_system.hpp"
#include "systems/cursor_system.hpp"
#include "utility/enums.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>

namespace Corvale::testing {

namespace {

// The scene of the garden itself holds buttons too (the drobble, the big pumpkins),
// and the debug buttons lie over every screen: neither is a menu.
const std::set<std::string>& not_menus() {
  static const std::set<std::string> names = {"level_garden", "debug_overlay"};
  return names;
}

// The menus that open over the garden and pause it.
const std::vector<std::string>& garden_menus() {
  static const std::vector<std::string> names = {"menu_pause", "menu_audio", "menu_controls", "menu_confirm_quit"};
  return names;
}

// The window is 16:9; a button whose middle lies outside cannot be seen.
constexpr float half_width = 0.5f * 16.0f / 9.0f;
constexpr float half_height = 0.5f;
// "on_game_start" comes one second of game time after the garden arrived.
constexpr float game_start_delay = 1.0f;

bool shows_a_picture(const GameObject& button) {
  if (auto sprite = button.get_component<SpriteComponent>(); sprite && sprite->is_visible && sprite->alpha > 0.0f) {
    return true;
  }
  auto sheet = button.get_component<SpriteSheetComponent>();
  return sheet && sheet->is_visible && sheet->alpha > 0.0f;
}

}  // namespace

void FlowInvariants::find_menus(ShippedGame& game) {
  if (!menus_.empty()) return;
  game.engine().for_each_game_object([this](std::shared_ptr<GameObject> object) {
    if (!object->get_component<ActionComponent>()) return;
    if (auto scene = object->get_scene(); scene && !not_menus().count(scene->name)) menus_.insert(scene->name);
  });
}

void FlowInvariants::read_new_events(ShippedGame& game) {
  const auto& events = game.events();
  for (; events_read_ < events.size(); ++events_read_) {
    const std::string& event = events[events_read_];
    if (event == "on_reset_garden") {
      entering_ = true;
      arrived_ = false;
      starts_ = 0;
      since_arrival_ = 0.0f;
    } else if (event == "on_arrive_garden" && entering_) {
      arrived_ = true;
    } else if (event == "on_game_start") {
      ++starts_;
      entering_ = false;
      game_running_ = true;
      game_stopped_ = false;
    } else if (event == "on_game_stop") {
      game_running_ = false;
      game_stopped_ = true;
      entering_ = false;
    }
  }
}

std::vector<std::string> FlowInvariants::check(ShippedGame& game) {
  std::vector<std::string> broken;
  const auto fail = [&broken](std::string text) { broken.push_back(std::move(text)); };
  find_menus(game);
  Engine& engine = game.engine();
  const bool transition = game.transition_running();
  const float scaled_factor = engine.scaled_timers_run ? engine.time_scale : 0.0f;
  if (arrived_) since_arrival_ += engine.last_step * scaled_factor;
  read_new_events(game);

  // One menu at a time.
  std::vector<std::string> live_menus;
  if (!transition) {
    for (const std::string& menu : menus_) {
      if (game.scene_on(menu)) live_menus.push_back(menu);
    }
  }
  if (live_menus.size() > 1) fail(fmt::format("{} menus are live at once: {}", live_menus.size(), fmt::join(live_menus, ", ")));

  // Live buttons can be seen.
  if (!transition) {
    engine.for_each_game_object([&](std::shared_ptr<GameObject> object) {
      if (!object->get_component<ActionComponent>() || !object->is_active_in_hierarchy()) return;
      auto scene = object->get_scene();
      if (!scene || scene->name == "level_garden") return;
      const auto at = game.place_of(*object);
      const bool inside = !at || (std::fabs(at->x) <= half_width && std::fabs(at->y) <= half_height);
      if (!shows_a_picture(*object) || !inside) fail(fmt::format("the live button {} cannot be seen", object->name));
    });
  }

  // Pause is a menu over the garden, and only that.
  bool garden_menu = false;
  const bool garden_shows = game.scene_on("level_garden");
  if (garden_shows) {
    for (const std::string& menu : garden_menus()) garden_menu = garden_menu || game.scene_on(menu);
  }
  // The garden shows only as a screen of its own: with its interface, a menu over it,
  // the ending, or while a game is entering it.
  if (!transition && garden_shows && !garden_menu && !game.scene_on("level_garden_ui") && !game.scene_on("menu_end") &&
      !entering_) {
    fail("the garden shows, but none of its screens");
  }
  if (!transition) {
    if (garden_menu && (engine.time_scale != 0.0f || engine.scaled_timers_run)) {
      fail(fmt::format("a menu over the garden is open, yet the time scale is {} and scaled timers {}",
                       engine.time_scale, engine.scaled_timers_run ? "run" : "are held"));
    }
    if (!garden_menu && engine.time_scale <= 0.0f) {
      fail(fmt::format("no menu over the garden is open, yet the time scale is {}", engine.time_scale));
    }
  }

  auto day = Engine::get_system<game::DaySystem>().lock();
  auto inventory = Engine::get_system<game::InventorySystem>().lock();
  auto cursor = Engine::get_system<CursorSystem>().lock();

  // A stopped game is over: no interface, no days, no seed in hand.
  if (game_stopped_) {
    if (day && !day->paused) fail("the day cycle runs after \"on_game_stop\"");
    if (!transition && game.scene_on("level_garden_ui")) fail("the garden's interface is on after \"on_game_stop\"");
    if (inventory && !inventory->selected.empty()) {
      fail(fmt::format("the seed {} is still picked after \"on_game_stop\"", inventory->selected));
    }
    if (cursor) {
      for (const auto state : cursor->icon_states) {
        const auto name = cursor_icon_state_to_name.find(state);
        if (name != cursor_icon_state_to_name.end() && name->second.find("_plant") != std::string::npos) {
          fail(fmt::format("the cursor still shows the seed {} after \"on_game_stop\"", name->second));
        }
      }
    }
  }

  // A game that enters the garden starts once, on time, and can be played.
  if (starts_ > 1) fail(fmt::format("\"on_game_start\" came {} times in one game", starts_));
  if (entering_ && arrived_ && starts_ == 0 && since_arrival_ > game_start_delay + 3.0f * ShippedGame::frame_step) {
    fail(fmt::format("the garden arrived {}s of game time ago and \"on_game_start\" has not come", since_arrival_));
  }
  if (game_running_ && !transition && game.scene_on("level_garden") && !garden_menu) {
    if (!game.scene_on("level_garden_ui")) fail("a game runs in the garden without its interface");
    if (day && day->paused) fail("a game runs in the garden but its day cycle stands still");
  }

  // The title can always start a game.
  if (!transition && game.scene_on("menu_title_ui")) {
    auto start = game.object("start_button");
    if (!start || !start->is_active_in_hierarchy() || !shows_a_picture(*start)) {
      fail("the title's menu is on without a start button to press");
    }
  }
  return broken;
}

}  // namespace Corvale::testing
