/*
 * Drives the running game along set routes by sending keys and clicks and playing frames until an
 * event or a state shows that the step has worked. The routes build on each other: the title leads
 * to a started game, and the debug mode has to be on before the cheats and the Tab routes are
 * used. Clicks and waits play frames themselves, so game state read before one may be out of date
 * after it. The soil searches play no frames and return points that can be clicked.
 */
#include "flow_playback/player_routes.hpp"

#include "components/collider_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/engine_flags.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/garden_component.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/inventory_system.hpp"
#include "game/systems/garden_system.hpp"

#include <array>

namespace Corvale::testing::route {

namespace {

// Played after each arrow key before the quadrant is read again, so the 12 attempts of walk_to
// take at most about 36 seconds.
constexpr float walk_seconds = 3.0f;
constexpr std::array<Button, 4> arrows{Button::up_arrow, Button::right_arrow, Button::down_arrow, Button::left_arrow};

std::shared_ptr<game::GardenSystem> garden_system() { return Engine::get_system<game::GardenSystem>().lock(); }

std::shared_ptr<game::GardenComponent> garden_grid(ShippedGame& game) {
  auto grid = game.object("center_grid");
  return grid ? grid->get_component<game::GardenComponent>() : nullptr;
}

// The empty soil tile of that cell, if it is one.
std::shared_ptr<game::DirtComponent> free_soil(int32_t column, int32_t row) {
  // Searches the tiles of all quadrants, as the caller knows just the cell. A planted tile gives
  // null, the same answer as a cell without soil.
  auto garden = garden_system();
  if (!garden) return nullptr;
  for (const auto& [quadrant, places] : garden->tiles) {
    for (const auto& [place, tile] : places) {
      auto dirt = tile ? tile->get_component<game::DirtComponent>() : nullptr;
      if (dirt && dirt->column == column && dirt->row == row && !dirt->planted) return dirt;
    }
  }
  return nullptr;
}

}  // namespace

bool to_title(ShippedGame& game) {
  game.play_for(1.0f);
  game.tap(Button::spacebar);
  // The wait counts deliveries from this call on, so an earlier arrival at the title does not
  // satisfy it.
  return game.play_until_event("on_arrive_title", 40.0f);
}

bool start_a_game(ShippedGame& game) {
  // The letter has to arrive before its continue button is clicked, hence the wait between the two
  // clicks.
  if (!game.click("start_button") || !game.play_until_event("on_arrive_letter", 10.0f)) return false;
  return game.click("letter_continue_button") && game.play_until_event("on_game_start", 10.0f);
}

bool to_garden(ShippedGame& game) { return to_title(game) && start_a_game(game); }

bool switch_debug_on(ShippedGame& game) {
  game.tap(Button::f9);
  game.play_for(0.2f);
  game.tap(Button::f10);
  game.play_for(0.3f);
  return debug_mode_on();
}

bool skip_tutorial(ShippedGame& game) {
  if (!game.click("debug_skip_tutorial_button")) return false;
  game.play_for(1.0f);
  // A click answers true once the button was found and pressed, so the inventory's own state tells
  // whether the cheat worked.
  auto inventory = lookup::entity("inventory");
  return inventory && inventory->is_active_in_hierarchy();
}

bool open_pause_menu(ShippedGame& game) {
  game.tap(Button::esc);
  return game.play_until([&] { return game.scene_on("menu_pause"); }, 2.0f);
}

bool quit_to_title(ShippedGame& game) {
  if (!game.click("pause_menu_quit_button")) return false;
  if (!game.play_until([&] { return game.scene_on("menu_confirm_quit"); }, 2.0f)) return false;
  return game.click("confirm_quit_yes") && game.play_until_event("on_arrive_title", 15.0f);
}

void fast_forward(ShippedGame& game, float seconds) {
  game.press(Button::tab);
  // Counts unscaled playback time: 0.3 seconds here are about 30 seconds of game while Tab speeds
  // it up.
  game.play_for(seconds);
  game.release(Button::tab);
}

bool water_and_grow(ShippedGame& game, float seconds) {
  if (!game.click("debug_water_all_button")) return false;
  fast_forward(game, seconds);
  // Half a second at normal speed after Tab is let go. The result says that the cheat was clicked,
  // not that anything grew.
  game.play_for(0.5f);
  return true;
}

bool harvest_everything(ShippedGame& game) {
  const auto anything_planted = [] {
    auto garden = garden_system();
    if (!garden) return false;
    for (const auto& [quadrant, places] : garden->tiles) {
      for (const auto& [place, tile] : places) {
        auto dirt = tile ? tile->get_component<game::DirtComponent>() : nullptr;
        if (dirt && dirt->planted) return true;
      }
    }
    return false;
  };
  // The check comes before the first round, so an empty garden succeeds without a click. Each
  // round grows for about 100 game seconds and leaves 3 more after the harvest; after five rounds
  // the last check decides.
  for (int round = 0; round < 5 && anything_planted(); ++round) {
    if (!water_and_grow(game, 1.0f) || !game.click("debug_harvest_button")) return false;
    game.play_for(3.0f);
  }
  return !anything_planted();
}

bool grow_the_mangosteen_corners(ShippedGame& game) {
  if (!harvest_everything(game) || !game.click("debug_mangosteen_button")) return false;
  game.play_for(2.0f);
  fast_forward(game, 0.3f);
  return water_and_grow(game, 0.5f);
}

std::optional<std::string> pick_a_seed(ShippedGame& game) {
  auto inventory = Engine::get_system<game::InventorySystem>().lock();
  if (!inventory) return std::nullopt;
  // A copy, because each click plays frames in which the game may change the inventory while this
  // loop walks through it.
  const auto quantities = inventory->quantities;
  for (const auto& [type, held] : quantities) {
    if (held <= 0 || !game.click(type + "_inventory_button")) continue;
    // A click that did not select the seed is passed over and the next held type is tried.
    if (inventory->selected == type) return type;
  }
  return std::nullopt;
}

bool hold_tab_until_the_days_run_out(ShippedGame& game) {
  game.press(Button::tab);
  return game.play_until_event("on_game_stop", 60.0f);
}

bool press_as_the_days_run_out(ShippedGame& game, Button button) {
  auto days = Engine::get_system<game::DaySystem>().lock();
  if (!days) return false;
  game.press(Button::tab);
  // Stops after 5000 frames, so days that never run out give false instead of an endless loop.
  for (int frame = 0; frame < 5000; ++frame) {
    // The step of this frame ends the last cycle.
    const float step = ShippedGame::frame_step * game.engine().time_scale;
    // Foresees the end from the scaled step: with a limit of 3, 2 cycles passed and 58.5 of 60
    // elapsed, a step of 2 reaches 60.5, so this frame is the last.
    const bool last = days->cycles_passed + 1 >= days->cycle_limit &&
                      days->cycle_elapsed + step >= days->durations[days->current_cycle];
    if (last) game.press(button);
    game.frame();
    if (last) return true;
  }
  return false;
}

bool walk_to(ShippedGame& game, game::Corner quadrant) {
  for (int attempt = 0; attempt < 12; ++attempt) {
    auto garden = garden_system();
    if (!garden) return false;
    if (garden->active_corner == quadrant) return true;
    // Tries up, right, down and left in turn, three times round, without working out which one
    // leads to the quadrant.
    game.tap(arrows[static_cast<std::size_t>(attempt) % arrows.size()]);
    game.play_for(walk_seconds);
  }
  auto garden = garden_system();
  return garden && garden->active_corner == quadrant;
}

std::optional<SoilUnder> free_soil_under(ShippedGame& game, const std::string& button) {
  auto object = game.object(button);
  auto grid = garden_grid(game);
  if (!object || !grid) return std::nullopt;
  auto collider = object->get_component<ColliderComponent>();
  const auto middle = game.place_of(*object);
  if (!collider || !middle) return std::nullopt;
  // Nine by nine points from -0.8 to 0.8 of the radius: i = 0 gives -0.8, i = 2 gives -0.4 and i =
  // 4 the middle. The first match is returned, which need not be the nearest to the middle.
  constexpr int steps = 8;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      // Well inside the collider, where any part of the press lands.
      const Vector2D at(middle->x + collider->radius.x * 0.8f * (2.0f * static_cast<float>(i) / steps - 1.0f),
                        middle->y + collider->radius.y * 0.8f * (2.0f * static_cast<float>(j) / steps - 1.0f));
      const auto [column, row] = game::GardenSystem::tile_at(grid, at);
      // A negative column is taken as a point outside the garden.
      if (column < 0) continue;
      if (auto dirt = free_soil(column, row)) return SoilUnder{at, dirt->quadrant};
    }
  }
  return std::nullopt;
}

std::optional<Vector2D> free_soil_in(ShippedGame& game, game::Corner quadrant) {
  auto garden = garden_system();
  auto grid = garden_grid(game);
  if (!garden || !grid) return std::nullopt;
  auto places = garden->tiles.find(quadrant);
  if (places == garden->tiles.end()) return std::nullopt;
  for (const auto& [place, tile] : places->second) {
    auto dirt = tile ? tile->get_component<game::DirtComponent>() : nullptr;
    if (!dirt || dirt->planted) continue;
    // The middle of the tile's diamond, which hangs below its top corner.
    const float sx = grid->scale * grid->spread.x;
    const float sy = grid->scale * grid->spread.y;
    // With column 2, row 1, sx 0.1, sy 0.05 and no offset, the top corner is at (0.1, -0.15) and
    // the middle at (0.1, -0.2).
    const Vector2D at(static_cast<float>(dirt->column - dirt->row) * sx + grid->offset.x,
                      -static_cast<float>(dirt->column + dirt->row) * sy + grid->offset.y - sy);
    // The point is returned only if the game's own lookup maps it back to the same cell.
    if (game::GardenSystem::tile_at(grid, at) == std::make_pair(dirt->column, dirt->row)) return at;
  }
  return std::nullopt;
}

}  // namespace Corvale::testing::route
