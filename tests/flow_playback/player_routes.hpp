#pragma once

#include "flow_playback/shipped_game.hpp"
#include "utility/enums.hpp"

#include <optional>
#include <string>

namespace Corvale::testing {

// The ways a player takes through the shipped game, with its keys and by clicking its
// buttons where the loaded data puts them. Each answers whether the way was taken.
namespace route {

// From the splash (skipped with space) to the title's arrival.
bool to_title(ShippedGame& game);
// From the title through the letter into a started game.
bool start_a_game(ShippedGame& game);
// Both of the above.
bool to_garden(ShippedGame& game);
// F9, then F10: the debug mode and its cheat buttons.
bool switch_debug_on(ShippedGame& game);
// The debug cheat that ends the tutorial's teaching: the inventory and the water
// button shown.
bool skip_tutorial(ShippedGame& game);
bool open_pause_menu(ShippedGame& game);
// From the pause menu through the confirm-quit menu back to the title.
bool quit_to_title(ShippedGame& game);
// With the debug mode on: Tab held for that long (each second is a hundred of game).
void fast_forward(ShippedGame& game, float seconds);
// The debug cheat that waters every tile, then Tab held for that long: what grows.
bool water_and_grow(ShippedGame& game, float seconds);
// With the debug mode on: watered, grown and harvested by the cheats until no tile is
// planted, whatever the garden started with.
bool harvest_everything(ShippedGame& game);
// With the debug mode on: the garden emptied, then mangosteens sown on its four outer
// corners and grown ripe by the cheats, ready for their special harvest.
bool grow_the_mangosteen_corners(ShippedGame& game);
// Picks a seed the inventory holds by clicking its button; the type picked.
std::optional<std::string> pick_a_seed(ShippedGame& game);
// With the debug mode on, Tab held until the days have run out ("on_game_stop"); the
// key is still held when this returns.
bool hold_tab_until_the_days_run_out(ShippedGame& game);
// With the debug mode on, Tab held until the frame in which the days run out, and the
// button pressed for exactly that frame (it reaches the game in the frame that ends
// it). Tab and the button are still held when this returns.
bool press_as_the_days_run_out(ShippedGame& game, Button button);
// Walks Mirel with the arrow keys until she stands in the quadrant.
bool walk_to(ShippedGame& game, game::Corner quadrant);

// A point inside the button's collider that lies on an empty soil tile of the garden,
// and that tile's quadrant; empty when the button lies over no free soil.
struct SoilUnder {
  Vector2D at;
  game::Corner quadrant = game::Corner::unknown;
};
std::optional<SoilUnder> free_soil_under(ShippedGame& game, const std::string& button);
// The middle of an empty soil tile of the quadrant.
std::optional<Vector2D> free_soil_in(ShippedGame& game, game::Corner quadrant);

}  // namespace route

}  // namespace Corvale::testing
