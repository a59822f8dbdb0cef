/*
 * Drives Mirel's spells from a raised button event: her state and sprite sheet change, and timed
 * frames carry the spell to its watering and back to idle. Tests follow this by the names of the
 * events seen; reading those also clears them, so each read covers what came since the last.
 * Further tests check that buttons and the finish event do nothing, or only frustrate her, when
 * her state or the interface does not allow them.
 */
#include "mirel/mirel_fixture.hpp"

#include "core/ecs/lookup.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using game::Corner;

using MirelActionTest = MirelTest;

// The rain spell from the button to the end of the casting animation.
TEST_F(MirelActionTest, TheRainSpellEndToEnd) {
  stand_at(Corner::cornerNorth);
  // Holding the old sheet keeps its address from being reused, so the comparison at the end can't
  // confuse a new sheet with it.
  auto standing = sheet();
  raise("on_water_button");
  EXPECT_EQ(state(), "spellcasting");
  EXPECT_EQ(sheet()->get_archetype(), "mirel_cast_front");
  EXPECT_THAT(seen_names(), ElementsAre("on_mirel_change_state", "on_mirel_state_transition", "on_mirel_cast_rain"));

  float elapsed = 0.0f;
  float watered_at = -1.0f;
  // The time limit ends the loop if she never gets back to idle.
  while (elapsed < 3.0f && state() == "spellcasting") {
    frame(0.05f);
    elapsed += 0.05f;
    for (const auto& event : seen()) {
      if (event.name == "on_cloud_appear") {
        EXPECT_LT(watered_at, 0.0f) << "watered once";
        watered_at = elapsed;
      }
      if (event.name == "on_mirel_spellcasting_finish") {
        EXPECT_EQ(event.sender, "mirel");
      }
    }
  }
  EXPECT_NEAR(watered_at, 0.25f, 1e-3f) << "the first frame after 0.2 s of game time";
  EXPECT_EQ(state(), "idle");
  EXPECT_EQ(sheet()->get_archetype(), "mirel_stand_front");
  EXPECT_NE(sheet(), standing);
}

TEST_F(MirelActionTest, TheRainEventsComeInOrder) {
  stand_at(Corner::cornerEast);
  raise("on_water_button");
  ASSERT_TRUE(frames_until([this] { return state() == "idle"; }, 0.05f, 60));
  EXPECT_THAT(seen_names(), ElementsAre("on_mirel_change_state", "on_mirel_state_transition", "on_mirel_cast_rain",
                                        "on_cloud_appear", "on_mirel_spellcasting_finish", "on_mirel_change_state",
                                        "on_mirel_state_transition", "on_mirel_idle"));
}

TEST_F(MirelActionTest, APauseHoldsTheWatering) {
  stand_at(Corner::cornerNorth);
  raise("on_water_button");
  frame(0.05f);
  frame(0.05f);
  // At time scale 0 twenty frames add nothing to the delay. Counting only the running frames, two
  // before and three after, the watering comes on the fifth, which matches the 0.25 s of the
  // end-to-end test.
  engine_->time_scale = 0.0f;
  for (int i = 0; i < 20; ++i) frame(0.05f);
  // Reading the names here also takes out the button's events, which lets the next check expect an
  // empty list.
  EXPECT_THAT(seen_names(), ::testing::Not(::testing::Contains("on_cloud_appear")));
  engine_->time_scale = 1.0f;
  frame(0.05f);
  frame(0.05f);
  EXPECT_THAT(seen_names(), IsEmpty()) << "0.1 s of the delay remains";
  frame(0.05f);
  EXPECT_THAT(seen_names(), ::testing::Contains("on_cloud_appear"));
}

TEST_F(MirelActionTest, ButtonsNeedHerIdleAndTheInterfaceShown) {
  struct Case {
    const char* what;
    const char* button;
    const char* state;
    std::function<void()> setup;
    std::vector<std::string> events;
    bool timer;
  };
  const std::vector<Case> cases = {
      {"water while walking", "on_water_button", "walking", [] {}, {}, false},
      {"water while casting", "on_water_button", "spellcasting", [] {}, {}, false},
      {"harvest while walking", "on_harvest_button", "walking", [] {}, {}, false},
      {"harvest while idle", "on_harvest_button", "idle", [] {},
       {"on_mirel_change_state", "on_mirel_state_transition", "on_mirel_cast_harvest"}, false},
      {"water, idle may not cast", "on_water_button", "idle",
       [this] { conditions_->definition("idle")->possible_next_states.erase("spellcasting"); },
       {"on_mirel_frustrated"}, false},
      {"water under the pause menu", "on_water_button", "idle",
       [] { lookup::scene("level_garden_ui")->set_active(false); }, {}, false},
      {"harvest under the pause menu", "on_harvest_button", "idle",
       [] { lookup::scene("level_garden_ui")->set_active(false); }, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so each begins by undoing the last: the corner, the interface
    // scene, the transition that one case erases, and the timers. setup runs after this because it
    // takes some of it away again.
    stand_at(Corner::cornerNorth);
    lookup::scene("level_garden_ui")->set_active(true);
    conditions_->definition("idle")->possible_next_states.insert("spellcasting");
    // Her state is set by replacing the component, which keeps change events out of the names
    // compared below.
    mirel_->components[game::MirelConditionsComponent::type_key] = conditions_->definition(c.state);
    engine_->timers.clear();
    c.setup();
    raise(c.button);
    EXPECT_EQ(seen_names(), c.events);
    EXPECT_EQ(!engine_->timers.empty(), c.timer);
  }
}

TEST_F(MirelActionTest, TheEndOfASpellIsIgnoredUnlessCasting) {
  for (const char* state_now : {"idle", "walking"}) {
    SCOPED_TRACE(state_now);
    stand_at(Corner::cornerNorth);
    mirel_->components[game::MirelConditionsComponent::type_key] = conditions_->definition(state_now);
    events_->trigger("on_mirel_spellcasting_finish", Event(mirel_, nullptr));
    // The event is delivered but causes nothing: her state stays, and no change event follows it.
    deliver();
    EXPECT_EQ(state(), state_now);
    EXPECT_THAT(seen_names(), ElementsAre("on_mirel_spellcasting_finish"));
  }
}

}  // namespace
}  // namespace Corvale::testing
