/*
 * Follows the player from the title through the letter into the garden, and checks how the
 * tutorial's two buttons are hidden and brought back. The helpers put the scenes straight into a
 * starting state, send() delivers a button's action, and frames then run until the arrival is
 * recorded. Scene states, the buttons' own flags and their fades are compared afterwards. Tests
 * that go round several times call forget() before waiting, since an old arrival would end the
 * wait at once.
 */
#include "flow/flow_fixture.hpp"

#include "components/fade_component.hpp"

#include <algorithm>

namespace Corvale::testing {
namespace {

class GardenEntryTest : public FlowTest {
 protected:
  // Marks the splash as past and leaves exactly the title's five scenes on, without playing the
  // splash or the loading.
  void on_title() {
    flow_->splash_state = game::BehaviorSystem::splash_loading;
    std::map<std::string, bool> states;
    for (const auto& scene : flow_scenes()) states[scene] = false;
    for (const char* scene : {"menu_title", "menu_title_ui", "intro_mountains", "loading_sky", "environment"}) {
      states[scene] = true;
    }
    set_scenes(states);
  }
  // Starts from the title's state and swaps its scenes for the letter, which ends up as the only
  // active one.
  void on_letter() {
    on_title();
    set_scenes({{"menu_title", false}, {"menu_title_ui", false}, {"intro_mountains", false}, {"loading_sky", false},
                {"environment", false}, {"lola_letter", true}});
  }
  // Reads the entity's own flag, not its scene's: a button can be switched on while
  // level_garden_ui is still off. The entity must exist.
  bool own_flag(const std::string& name) const { return entity(name)->active; }
  std::shared_ptr<FadeComponent> fade(const std::string& name) const {
    return entity(name)->get_component<FadeComponent>();
  }
};

TEST_F(GardenEntryTest, TitleLetterGardenAndTheGameStart) {
  on_title();
  send("on_start_button");
  ASSERT_TRUE(run_until("on_arrive_letter", 10.0f));
  EXPECT_TRUE(active("lola_letter"));
  EXPECT_FALSE(active("menu_title"));

  send("on_letter_continue_button");
  ASSERT_TRUE(run_until("on_arrive_garden", 10.0f));
  // The garden is reset at the interstitial, between the letter's exit and the arrival.
  const std::vector<std::string> order = names();
  // Gives the position of the first occurrence, or the list's size if there is none. An event
  // missing on the left of a comparison therefore fails it.
  const auto at = [&order](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("on_exit_letter"), at("on_arrive_sky"));
  EXPECT_LT(at("on_arrive_sky"), at("on_reset_garden"));
  EXPECT_LT(at("on_reset_garden"), at("on_arrive_garden"));
  EXPECT_EQ(count("on_reset_garden"), 1);
  EXPECT_TRUE(active("level_garden"));
  EXPECT_FALSE(active("level_garden_ui")) << "the garden's UI waits for the game start";
  EXPECT_EQ(count("on_game_start"), 0);

  // One second of game time: two real seconds at half speed.
  engine_->time_scale = 0.5f;
  // Copied out now, because later events may move the record that first() points to.
  const float arrived = first("on_arrive_garden")->time;
  ASSERT_TRUE(run_until("on_game_start", 5.0f));
  // One second at scale 0.5 takes 1 / 0.5 = 2 real seconds; the tolerance is three frames of 0.02.
  EXPECT_NEAR(first("on_game_start")->time - arrived, 2.0f, 0.06f);
  EXPECT_TRUE(active("level_garden_ui"));
}

// The tutorial hides its two buttons themselves; their scene is left alone.
TEST_F(GardenEntryTest, TutorialHidesTheButtonsAtTheInterstitial) {
  struct Row {
    bool tutorial;
    bool buttons_shown_after;
  };
  for (const Row row : {Row{true, false}, Row{false, true}}) {
    SCOPED_TRACE(row.tutorial ? "tutorial" : "no tutorial");
    on_letter();
    // Both buttons start switched on, so a hidden one can only have been hidden on the way into
    // the garden.
    entity("water_button")->active = true;
    entity("inventory")->active = true;
    garden_->tutorial = row.tutorial;
    // Drops the previous row's arrival and game start, which would satisfy both waits below
    // immediately.
    forget();
    send("on_letter_continue_button");
    ASSERT_TRUE(run_until("on_arrive_garden", 10.0f));
    EXPECT_EQ(own_flag("water_button"), row.buttons_shown_after);
    EXPECT_EQ(own_flag("inventory"), row.buttons_shown_after);
    ASSERT_TRUE(run_until("on_game_start", 3.0f));
    EXPECT_TRUE(active("level_garden_ui"));
    // Gives steps left over from this entry time to run before the next row goes back to the
    // letter.
    run_for(3.0f);
  }
}

// (tutorial, harvests so far) → which buttons show, and whether their fade restarts.
TEST_F(GardenEntryTest, HarvestsRevealTheTutorialButtons) {
  struct Row {
    bool tutorial;
    int harvests;
    bool water_shown;
    bool inventory_shown;
  };
  const Row rows[] = {
      {true, 0, false, false}, {true, 1, true, false}, {true, 2, true, false},
      // The garden itself leaves the tutorial after more than three harvests.
      {true, 3, true, true},   {false, 3, false, false},
  };
  place_in_garden();
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "tutorial " << row.tutorial << ", harvests " << row.harvests);
    for (const char* name : {"water_button", "inventory"}) {
      entity(name)->active = false;
      fade(name)->is_active = false;
      // A value other than zero tells a restarted fade from one that was never touched.
      fade(name)->elapsed = Seconds(0.3f);
    }
    garden_->tutorial = row.tutorial;
    plants_->harvest_count = row.harvests;
    // No frame runs in between, so a restarted fade still reads exactly zero below.
    send("on_plant_harvest");
    EXPECT_EQ(own_flag("water_button"), row.water_shown);
    EXPECT_EQ(own_flag("inventory"), row.inventory_shown);
    // A button that comes back fades in from the start.
    EXPECT_EQ(fade("water_button")->is_active, row.water_shown);
    EXPECT_EQ(fade("inventory")->is_active, row.inventory_shown);
    if (row.water_shown) {
      EXPECT_EQ(fade("water_button")->elapsed.count(), 0.0f);
    }
  }
  EXPECT_TRUE(active("level_garden_ui"));
}

// The first harvest reveals the button and starts its fade. At the second the button is already
// on, so it stays on with its fade stopped. The table above hides the buttons before each row and
// so does not reach this case.
TEST_F(GardenEntryTest, AnotherHarvestStopsTheFadeOfAVisibleButton) {
  place_in_garden();
  garden_->tutorial = true;
  entity("water_button")->active = false;
  entity("inventory")->active = false;
  plants_->harvest_count = 1;
  send("on_plant_harvest");
  ASSERT_TRUE(fade("water_button")->is_active);
  plants_->harvest_count = 2;
  send("on_plant_harvest");
  EXPECT_TRUE(own_flag("water_button"));
  EXPECT_FALSE(fade("water_button")->is_active);
  EXPECT_FALSE(own_flag("inventory"));
}

TEST_F(GardenEntryTest, AContinueWhileTheLetterArrivesIsRefused) {
  on_title();
  send("on_start_button");
  run_for(2.5f);  // the letter is still sliding in
  // Guards the premise: had the letter already arrived, the continue would be accepted.
  ASSERT_EQ(count("on_arrive_letter"), 0);
  send("on_letter_continue_button");
  // Long enough for the letter to arrive, which shows that the early continue is dropped and not
  // kept for later.
  run_for(8.0f);
  EXPECT_EQ(count("on_reset_garden"), 0);
  EXPECT_TRUE(active("lola_letter"));
  EXPECT_FALSE(active("level_garden"));
}

}  // namespace
}  // namespace Corvale::testing
