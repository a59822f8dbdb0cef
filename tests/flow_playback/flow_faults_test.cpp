// The faults a new player found in the shipped game with nothing but its keys and its
// mouse, each played again through the playback on the shipped data, with the flow's
// invariants checked after every frame besides what the case itself expects.
#include "flow_playback/flow_invariants.hpp"
#include "flow_playback/player_routes.hpp"
#include "flow_playback/shipped_game.hpp"

#include "core/ecs/game_object.hpp"
#include "components/sprite_component.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/inventory_system.hpp"
#include "systems/audio_system.hpp"
#include "systems/cursor_system.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using game::Corner;

std::shared_ptr<game::InventorySystem> inventory() { return Engine::get_system<game::InventorySystem>().lock(); }
std::shared_ptr<game::DaySystem> day() { return Engine::get_system<game::DaySystem>().lock(); }

bool title_music_playing() {
  auto audio = Engine::get_system<AudioSystem>().lock();
  return audio && audio->sound_engine && audio->sound_engine->sound_playing("title_music");
}

bool garden_music_playing() {
  auto audio = Engine::get_system<AudioSystem>().lock();
  return audio && audio->sound_engine && audio->sound_engine->sound_playing("music_loop");
}

// Whether the cursor shows the seed of that plant type.
bool cursor_shows(const std::string& type) {
  auto cursor = Engine::get_system<CursorSystem>().lock();
  const auto state = cursor_icon_state_from_name.find(type);
  return cursor && state != cursor_icon_state_from_name.end() && cursor->icon_states.count(state->second);
}

void expect_no_seed_in_hand(const std::string& type) {
  EXPECT_TRUE(inventory()->selected.empty());
  EXPECT_FALSE(cursor_shows(type));
}

int32_t seeds_held() {
  int32_t all = 0;
  for (const auto& [type, held] : inventory()->quantities) all += held;
  return all;
}

void taps(ShippedGame& game, Button key, int count, int frames_between) {
  for (int i = 0; i < count; ++i) {
    game.tap(key, 1);
    for (int f = 0; f < frames_between; ++f) game.frame();
  }
}

// 1. Esc during the garden's exit to the ending raised the pause button's action: the
// pause menu came on under the ending with its buttons live, time stood still, and
// the next game never started.
void esc_while_the_ending_comes(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::hold_tab_until_the_days_run_out(game));
  taps(game, Button::esc, 3, 4);
  game.release(Button::tab);
  ASSERT_TRUE(game.play_until_event("on_arrive_ending", 15.0f));
  EXPECT_FALSE(game.scene_on("menu_pause"));
  EXPECT_EQ(game.engine().time_scale, 1.0f);
  game.play_for(1.0f);
  ASSERT_TRUE(game.click("end_menu_return"));
  ASSERT_TRUE(game.play_until_event("on_arrive_title", 15.0f));
  EXPECT_FALSE(game.scene_on("menu_confirm_quit"));
  game.play_for(1.0f);
  EXPECT_TRUE(route::start_a_game(game)) << "the next game starts";
  EXPECT_TRUE(game.scene_on("level_garden_ui"));
}

// 1, its race: Esc pressed in the very frame in which the days run out reached the
// flow before the game's end did; the pause menu stayed over the ending and held the
// time of every screen after it.
void esc_in_the_frame_the_days_run_out(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::press_as_the_days_run_out(game, Button::esc));
  game.release(Button::esc);
  game.release(Button::tab);
  ASSERT_TRUE(game.play_until_event("on_arrive_ending", 15.0f));
  EXPECT_FALSE(game.scene_on("menu_pause"));
  EXPECT_EQ(game.engine().time_scale, 1.0f);
  ASSERT_TRUE(game.click("end_menu_return"));
  ASSERT_TRUE(game.play_until_event("on_arrive_title", 15.0f));
  EXPECT_TRUE(route::start_a_game(game)) << "the next game starts";
}

// 2. Esc, Esc while the garden is left for the title: "No", then "Resume", brought the
// garden's interface and its days back over the title.
void esc_twice_while_quitting(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::open_pause_menu(game));
  ASSERT_TRUE(game.click("pause_menu_quit_button"));
  ASSERT_TRUE(game.play_until([&] { return game.scene_on("menu_confirm_quit"); }, 2.0f));
  ASSERT_TRUE(game.click("confirm_quit_yes"));
  taps(game, Button::esc, 2, 6);
  ASSERT_TRUE(game.play_until_event("on_arrive_title", 15.0f));
  game.play_for(2.0f);
  EXPECT_FALSE(game.scene_on("level_garden_ui"));
  EXPECT_FALSE(game.scene_on("menu_pause"));
  EXPECT_TRUE(day()->paused);
}

// 3. Esc while the credits open from the pause menu resumed the game behind them.
void esc_while_the_credits_open_from_pause(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::open_pause_menu(game));
  ASSERT_TRUE(game.click("pause_credits_button"));
  taps(game, Button::esc, 1, 2);
  ASSERT_TRUE(game.play_until_event("on_arrive_credits", 10.0f));
  game.play_for(2.0f);
  EXPECT_FALSE(game.scene_on("level_garden_ui"));
  EXPECT_TRUE(day()->paused);
  EXPECT_FALSE(game.engine().scaled_timers_run);
}

// 4. Tab let go under the pause menu (debug mode) set the time running again.
void tab_released_under_the_pause_menu(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  // Held down, the pause comes, and only then is it let go.
  game.press(Button::tab);
  game.play_for(0.3f);
  ASSERT_TRUE(route::open_pause_menu(game));
  game.release(Button::tab);
  game.play_for(1.0f);
  EXPECT_EQ(game.engine().time_scale, 0.0f);
}

// 5a. Quitting dropped the achievements' timers: a sticker earned just before never
// showed in that run.
void an_achievement_earned_just_before_quitting(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::skip_tutorial(game));
  ASSERT_TRUE(route::grow_the_mangosteen_corners(game));
  ASSERT_TRUE(game.click("debug_harvest_button"));
  ASSERT_TRUE(game.play_until_more("on_mangosteen_corners", 0, 5.0f));
  ASSERT_TRUE(route::open_pause_menu(game));
  ASSERT_TRUE(route::quit_to_title(game));
  // The sticker shows with its scene, in the next game.
  ASSERT_TRUE(route::start_a_game(game));
  game.play_for(4.0f);
  auto sticker = game.object("mangosteen_corners_prop");
  ASSERT_TRUE(sticker);
  auto sprite = sticker->get_component<SpriteComponent>();
  ASSERT_TRUE(sprite);
  EXPECT_TRUE(sprite->is_visible && sticker->is_active_in_hierarchy()) << "the earned sticker shows";
}

// 5b. A seed taken from the inventory for sowing was lost when the garden was left
// before it landed.
void a_seed_sown_just_before_quitting(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::skip_tutorial(game));
  ASSERT_TRUE(route::harvest_everything(game));
  auto garden = Engine::get_system<game::GardenSystem>().lock();
  const auto soil = route::free_soil_in(game, garden->active_corner);
  ASSERT_TRUE(soil);
  const int32_t held = seeds_held();
  ASSERT_TRUE(route::pick_a_seed(game));
  game.click_at(*soil);
  ASSERT_EQ(game.delivered("on_mirel_cast_sow"), 1);
  // Paused before the seed lands (0.2 s of game time), then quit.
  ASSERT_TRUE(route::open_pause_menu(game));
  ASSERT_EQ(game.delivered("on_seed_plant"), 0);
  ASSERT_TRUE(route::quit_to_title(game));
  game.play_for(2.0f);
  EXPECT_EQ(seeds_held(), held) << "the seed came back";
}

// 5c. The seeds a harvest sends flying were lost when the garden was left before they
// reached the inventory.
void seeds_in_flight_when_quitting(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::skip_tutorial(game));
  ASSERT_TRUE(route::grow_the_mangosteen_corners(game));
  const int32_t before = seeds_held();
  // The harvest cheat acts on the press; the game is paused while the seeds fly.
  const auto cheat = game.object("debug_harvest_button");
  ASSERT_TRUE(cheat);
  game.move(*game.place_of(*cheat));
  game.play_for(0.1f);
  const int sent_before = game.delivered("on_spawn_plant_seed");
  const int landed_before = game.delivered("on_seed_collect");
  game.press(Button::mouse_left);
  ASSERT_TRUE(game.play_until_more("on_spawn_plant_seed", sent_before, 1.0f));
  game.release(Button::mouse_left);
  ASSERT_TRUE(route::open_pause_menu(game));
  const int sent = game.delivered("on_spawn_plant_seed") - sent_before;
  ASSERT_LT(game.delivered("on_seed_collect") - landed_before, sent) << "seeds are still in flight";
  ASSERT_TRUE(route::quit_to_title(game));
  game.play_for(10.0f);
  EXPECT_EQ(game.delivered("on_seed_collect") - landed_before, sent);
  EXPECT_EQ(seeds_held(), before + sent);
}

// 6. A stop request during playback (what SIGTERM asks for) played the rest of the log
// unheld and did not stop when the shutdown delay ended.
void a_stop_request_during_playback(ShippedGame& game) {
  ASSERT_TRUE(route::to_title(game));
  Engine::request_stop_from_signal();
  const float delay = game.engine().shutdown_delay;
  const float stopped_at = game.seconds_played();
  game.play_for(delay + 30.0f);
  EXPECT_TRUE(game.ended()) << "the playback ends with the shutdown delay";
  EXPECT_NEAR(game.seconds_played() - stopped_at, delay, 2.0f * ShippedGame::frame_step);
  EXPECT_EQ(game.delivered("on_engine_stop"), 1);
}

// 7. The title's music played only after a game had been quit, never on the first
// visit to the title; and it played on under the garden's music.
void the_first_title_has_its_music(ShippedGame& game) {
  ASSERT_TRUE(route::to_title(game));
  game.play_for(0.5f);
  EXPECT_TRUE(title_music_playing()) << "on the first visit";
  ASSERT_TRUE(route::start_a_game(game));
  EXPECT_FALSE(title_music_playing()) << "in the garden";
  EXPECT_TRUE(garden_music_playing());
  ASSERT_TRUE(route::open_pause_menu(game));
  ASSERT_TRUE(route::quit_to_title(game));
  game.play_for(0.5f);
  EXPECT_TRUE(title_music_playing()) << "back on the title";
}

// 8. The cursor kept the picked seed's picture after the game ended.
void a_seed_picked_when_the_days_run_out(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::skip_tutorial(game));
  const auto seed = route::pick_a_seed(game);
  ASSERT_TRUE(seed && cursor_shows(*seed));
  ASSERT_TRUE(route::hold_tab_until_the_days_run_out(game));
  game.release(Button::tab);
  game.play_for(1.0f);
  expect_no_seed_in_hand(*seed);
}

// 8, its race: a seed button pressed in the very frame in which the days ran out
// reached the inventory after the game's end, and picked the seed again.
void a_seed_button_pressed_in_the_frame_the_days_run_out(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::skip_tutorial(game));
  // The button of a seed the inventory holds, which a click would pick.
  const auto seed = route::pick_a_seed(game);
  ASSERT_TRUE(seed);
  ASSERT_TRUE(game.click(*seed + "_inventory_button"));
  ASSERT_TRUE(inventory()->selected.empty());
  game.move(*game.place_of(*game.object(*seed + "_inventory_button")));
  ASSERT_TRUE(route::press_as_the_days_run_out(game, Button::mouse_left));
  game.release(Button::mouse_left);
  game.release(Button::tab);
  game.play_for(1.0f);
  ASSERT_EQ(game.delivered("on_game_stop"), 1);
  expect_no_seed_in_hand(*seed);
}

// The debug cheats lie over every screen: one that sows a pattern, pressed over the
// title, made its "poofs" in the garden's scene and so switched the garden on over
// the title.
void a_debug_cheat_pressed_over_the_title(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::open_pause_menu(game));
  ASSERT_TRUE(route::quit_to_title(game));
  game.play_for(1.0f);
  ASSERT_TRUE(game.click("debug_mangosteen_button"));
  game.play_for(3.0f);
  EXPECT_FALSE(game.scene_on("level_garden"));
  EXPECT_TRUE(game.scene_on("menu_title_ui"));
}

// 9. The click that pressed "Resume" reached the garden under the menu too: with a
// seed picked, Mirel sowed on the tile below the button.
void a_click_on_resume_over_the_soil(ShippedGame& game) {
  ASSERT_TRUE(route::to_garden(game));
  ASSERT_TRUE(route::switch_debug_on(game));
  ASSERT_TRUE(route::skip_tutorial(game));
  ASSERT_TRUE(route::harvest_everything(game));
  const auto soil = route::free_soil_under(game, "pause_menu_resume_button");
  if (!soil) GTEST_SKIP() << "the resume button lies over no soil of the garden";
  ASSERT_TRUE(route::walk_to(game, soil->quadrant));
  const auto seed = route::pick_a_seed(game);
  ASSERT_TRUE(seed);
  const int32_t held = seeds_held();
  ASSERT_TRUE(route::open_pause_menu(game));
  game.play_for(0.5f);
  game.click_at(soil->at);
  ASSERT_TRUE(game.play_until([&] { return game.scene_on("level_garden_ui"); }, 2.0f)) << "the click resumed";
  game.play_for(1.0f);
  EXPECT_EQ(game.delivered("on_mirel_cast_sow"), 0);
  EXPECT_EQ(seeds_held(), held);
  EXPECT_EQ(inventory()->selected, *seed) << "the seed is still in hand";
}

struct FaultCase {
  const char* name;
  std::function<void(ShippedGame&)> play;
};

const FaultCase fault_cases[] = {
    {"EscWhileTheEndingComes", esc_while_the_ending_comes},
    {"EscInTheFrameTheDaysRunOut", esc_in_the_frame_the_days_run_out},
    {"EscTwiceWhileQuitting", esc_twice_while_quitting},
    {"EscWhileTheCreditsOpenFromPause", esc_while_the_credits_open_from_pause},
    {"TabReleasedUnderThePauseMenu", tab_released_under_the_pause_menu},
    {"AnAchievementEarnedJustBeforeQuitting", an_achievement_earned_just_before_quitting},
    {"ASeedSownJustBeforeQuitting", a_seed_sown_just_before_quitting},
    {"SeedsInFlightWhenQuitting", seeds_in_flight_when_quitting},
    {"AStopRequestDuringPlayback", a_stop_request_during_playback},
    {"TheFirstTitleHasItsMusic", the_first_title_has_its_music},
    {"ASeedPickedWhenTheDaysRunOut", a_seed_picked_when_the_days_run_out},
    {"ASeedButtonPressedInTheFrameTheDaysRunOut", a_seed_button_pressed_in_the_frame_the_days_run_out},
    {"ADebugCheatPressedOverTheTitle", a_debug_cheat_pressed_over_the_title},
    {"AClickOnResumeOverTheSoil", a_click_on_resume_over_the_soil},
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class FlowFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FlowFaultTest, PlaysWithoutBreakingTheFlow) {
  ShippedGame game;
  FlowInvariants invariants;
  std::vector<std::string> broken;
  game.set_frame_check([&](ShippedGame& played) {
    if (!broken.empty()) return;
    for (const std::string& rule : invariants.check(played)) {
      broken.push_back(fmt::format("frame {}: {}", played.frames_played(), rule));
    }
  });
  GetParam().play(game);
  if (!broken.empty()) {
    const auto log = output_folder() / fmt::format("flow_fault_{}.log", GetParam().name);
    game.write_log(log);
    ADD_FAILURE() << fmt::format("the flow broke:\n  {}\nreplay it from the build folder: ./corvale {}",
                                 fmt::join(broken, "\n  "), log.string());
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FlowFaultTest, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvale::testing
