/*
 * Walks the routes into and out of the credits and the ending by sending the events the menu
 * buttons send, then running frames until an arrival event is seen and checking which scenes are
 * active. One flag, set when the credits are opened from the pause menu, decides where leaving
 * them leads. The ending tests build on the same fixture, adding an achievement system from JSON
 * and reading the frame each sticker shows.
 */
#include "flow/flow_fixture.hpp"

#include "components/movement_target_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/lookup.hpp"
#include "core/reflection/builder.hpp"
#include "game/systems/ending_stickers.hpp"
#include "utility/json.hpp"

namespace Corvale::testing {
namespace {

class CreditsTest : public FlowTest {
 protected:
  // Each known scene is first switched off and then the five of the title are switched on, so
  // nothing of the fixture's starting state stays active.
  void on_title() {
    flow_->splash_state = game::BehaviorSystem::splash_loading;
    std::map<std::string, bool> states;
    for (const auto& scene : flow_scenes()) states[scene] = false;
    for (const char* scene : {"menu_title", "menu_title_ui", "intro_mountains", "loading_sky", "environment"}) {
      states[scene] = true;
    }
    set_scenes(states);
  }
  // Sets up a paused game by hand. The zero scale and the held timers are separate switches, and
  // the credits change only the first.
  void on_pause_menu() {
    place_in_garden();
    set_scenes({{"menu_pause", true}, {"level_garden_ui", false}});
    engine_->time_scale = 0.0f;
    engine_->scaled_timers_run = false;
  }
  // The entity must exist and have a transform, as neither lookup is checked.
  Vector2D position(const std::string& name) const {
    return entity(name)->get_component<TransformComponent>()->position;
  }
  bool has_credits_pause() const { return flow_->flags.count(game::BehaviorSystem::credits_pause_flag) != 0; }
};

TEST_F(CreditsTest, FromThePauseMenuAndBack) {
  on_pause_menu();
  bool garden_step = false;
  // A witness for the garden's paused timers: it is scaled and would fire after half a second, so
  // it must stay silent through the credits and after them.
  engine_->timers.push_back(Timer{0.5f, false, [&garden_step] { garden_step = true; }});
  send("on_pause_credits_button");
  EXPECT_TRUE(has_credits_pause());
  ASSERT_TRUE(run_until("on_interstitial_pause_credits", 5.0f));
  deliver();
  // The roll moves over the paused game, whose timers stay held.
  EXPECT_EQ(engine_->time_scale, 1.0f);
  EXPECT_FALSE(engine_->scaled_timers_run);
  // Text two units high: it starts just below the window.
  EXPECT_FLOAT_EQ(position("credits_text").y, -1.5f);
  EXPECT_FLOAT_EQ(position("credits_text_destination").y, 0.5f);
  ASSERT_TRUE(run_until("on_arrive_credits", 5.0f));
  EXPECT_TRUE(active("menu_credits"));
  EXPECT_FALSE(active("menu_pause"));

  // Twenty seconds per unit of height.
  const float rolling_since = first("on_interstitial_pause_credits")->time;
  // Other movements may send the same event, so the sender is compared as well. The search runs
  // anew on each call, and no pointer into the list is kept while frames add events to it.
  const auto roll_end = [this]() -> const FlowEvent* {
    for (const FlowEvent& event : seen()) {
      if (event.name == "on_movement_finished" && event.sender == "credits_text") return &event;
    }
    return nullptr;
  };
  while (!roll_end() && clock < rolling_since + 45.0f) frame(0.05f);
  ASSERT_TRUE(roll_end());
  // The text moves from -1.5 to 0.5, which is 2 units at 20 seconds each, hence 40. The tolerance
  // of 0.2 s is four frames of the loop, whose limit of 45 s ends the wait if the roll never
  // finishes.
  EXPECT_NEAR(roll_end()->time - rolling_since, 40.0f, 0.2f);
  EXPECT_FLOAT_EQ(position("credits_text").y, 0.5f);
  EXPECT_FALSE(garden_step);

  send("on_credits_skip_button");
  // The flag is used up as soon as the skip is accepted, before the pause menu has arrived.
  EXPECT_FALSE(has_credits_pause());
  ASSERT_TRUE(run_until("on_interstitial_credits_pause", 5.0f));
  deliver();
  EXPECT_EQ(engine_->time_scale, 0.0f);
  ASSERT_TRUE(run_until("on_arrive_pause", 5.0f));
  EXPECT_TRUE(active("menu_pause"));
  EXPECT_FALSE(active("menu_credits"));
  EXPECT_EQ(count("on_arrive_title"), 0);
  // Two seconds are four times what the timer needs, so this would catch timers set running again
  // on the way back.
  run_for(2.0f);
  EXPECT_FALSE(garden_step);
}

TEST_F(CreditsTest, FromTheTitleBackToTheTitle) {
  on_title();
  send("on_title_credits_button");
  // Without the flag the same skip button leads to the title.
  EXPECT_FALSE(has_credits_pause());
  ASSERT_TRUE(run_until("on_arrive_credits", 10.0f));
  EXPECT_FALSE(active("menu_title"));
  send("on_credits_skip_button");
  ASSERT_TRUE(run_until("on_arrive_title", 10.0f));
  EXPECT_TRUE(active("menu_title"));
  EXPECT_FALSE(active("menu_credits"));
  EXPECT_FALSE(has_credits_pause());
}

TEST_F(CreditsTest, RefusedSkipKeepsTheWayBackToThePause) {
  on_pause_menu();
  send("on_pause_credits_button");
  ASSERT_TRUE(has_credits_pause());
  // Pressed again while the credits are still arriving.
  run_for(2.0f);
  // This skip comes before the credits have arrived and is refused. It must leave the flag alone:
  // if it used it up, the second skip would end at the title and not at the pause menu.
  send("on_credits_skip_button");
  EXPECT_TRUE(has_credits_pause());
  ASSERT_TRUE(run_until("on_arrive_credits", 5.0f));
  send("on_credits_skip_button");
  ASSERT_TRUE(run_until("on_arrive_pause", 10.0f));
  EXPECT_EQ(count("on_arrive_title"), 0);
}

// The ending's stickers: what the achievement system holds → the frame shown.
class EndingTest : public CreditsTest {
 protected:
  // The argument is the text of a JSON object and is pasted in as it stands. Null means that no
  // such system is registered, which the caller takes as a reason to skip.
  std::shared_ptr<System> make_achievements(const char* achievements) {
    if (!lookup::registry("system")->get_builder("achievement")) return nullptr;
    const std::string entry =
        std::string(R"({"class":"system","type":"achievement","data":{"achievements":)") + achievements + "}}";
    const json::Document document = json::parse(entry);
    Engine::create_from_json(document);
    return lookup::system("achievement");
  }
  // The frames come in the order of the ending_stickers table, so the expected lists have to
  // follow that order. 0 is the frame for an earned achievement, 1 for one not earned.
  std::vector<int> sticker_frames() const {
    std::vector<int> frames;
    for (const auto& row : game::ending_stickers) {
      frames.push_back(entity(row.sticker)->get_component<SpriteSheetComponent>()->start_frame);
    }
    return frames;
  }
  // The achievements map as its binding writes it.
  std::string written(const std::shared_ptr<System>& achievements) const {
    json::Tokens tokens;
    lookup::registry("system")->get_builder("achievement")->schema->bindings.at("achievements")->write_if_differs(
        tokens, achievements, nullptr);
    return join_tokens(tokens);
  }
};

TEST_F(EndingTest, StickersShowTheEarnedAchievements) {
  struct Row {
    const char* label;
    const char* achievements;
    std::vector<int> frames;
  };
  // Only an entry whose "achievement" is true counts as earned: one set to false, one without that
  // key and one absent from the map all give 1. In the last row dragonfruit_center and
  // mangosteen_corners are earned, so the second and the fourth sticker show 0.
  const Row rows[] = {
      {"all earned",
       R"({"big_pumpy_harvest":{"achievement":true},"dragonfruit_center":{"achievement":true},
           "lotta_starfruit":{"achievement":true},"mangosteen_corners":{"achievement":true},
           "achievements_complete":{"achievement":true}})",
       {0, 0, 0, 0, 0}},
      {"none earned", R"({"big_pumpy_harvest":{"achievement":false},"lotta_starfruit":{"event":"x"}})",
       {1, 1, 1, 1, 1}},
      {"some earned", R"({"dragonfruit_center":{"achievement":true},"mangosteen_corners":{"achievement":true}})",
       {1, 0, 1, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    auto achievements = make_achievements(row.achievements);
    if (!achievements) GTEST_SKIP() << "no achievement system in this build";
    // Taken before the ending looks up its keys, to compare with the map afterwards.
    const std::string before = written(achievements);
    place_in_garden();
    send("on_game_stop");
    EXPECT_EQ(sticker_frames(), row.frames);
    // Asking for a key the map lacks adds nothing that would be saved.
    EXPECT_EQ(written(achievements), before);
    // Lets the transition to the ending play out before the next row puts the game back in the
    // garden.
    run_for(12.0f);
  }
}

TEST_F(EndingTest, WithoutAchievementsOnlyTheTransitionRuns) {
  ASSERT_FALSE(lookup::system("achievement"));
  place_in_garden();
  send("on_game_stop");
  // 7 is neither of the two frames the ending chooses between, so it shows that the stickers were
  // not touched.
  EXPECT_EQ(sticker_frames(), (std::vector<int>{7, 7, 7, 7, 7}));
  // Once from the transition system for the group's name, once from the flow.
  EXPECT_EQ(count("on_exit_garden"), 2);
  ASSERT_TRUE(run_until("on_arrive_ending", 15.0f));
  EXPECT_TRUE(active("menu_end"));
  EXPECT_FALSE(active("level_garden_ui"));
  EXPECT_EQ(count("on_arrive_sky"), 1);

  send("on_end_menu_return");
  EXPECT_EQ(count("on_exit_ending_menu"), 1);
  ASSERT_TRUE(run_until("on_arrive_title", 10.0f));
  EXPECT_TRUE(run_until("on_enter_title_menu", 0.1f)) << "the title's music comes back after the ending";
  EXPECT_TRUE(active("menu_title"));
  EXPECT_FALSE(active("menu_end"));
  EXPECT_FALSE(active("level_garden"));
  // The sky is passed once on the way to the ending and once more on the way to the title.
  EXPECT_EQ(count("on_arrive_sky"), 2);
}

}  // namespace
}  // namespace Corvale::testing
