#include "mirel/mirel_fixture.hpp"

#include "utility/json.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using game::Corner;

using MirelAnimationTest = MirelTest;

struct ChoiceCase {
  const char* from;
  const char* to;
  Corner corner;
  const char* heading;
  const char* sheet;  // the archetype of her new sheet; "" when she keeps hers
};

// The sheet is chosen by the change and by the direction of (active corner, target).
TEST_F(MirelAnimationTest, SheetChoices) {
  const std::vector<ChoiceCase> cases = {
      {"idle", "walking", Corner::cornerNorth, "cornerEast", "mirel_walk_front"},
      {"idle", "walking", Corner::cornerNorth, "cornerWest", "mirel_walk_back"},
      {"idle", "walking", Corner::cornerEast, "cornerNorth", "mirel_walk_back"},
      {"idle", "walking", Corner::unknown, "cornerNorth", "mirel_walk_front"},
      {"walking", "idle", Corner::cornerSouth, "", "mirel_stand_back"},
      {"spellcasting", "idle", Corner::cornerEast, "", "mirel_stand_front"},
      {"idle", "spellcasting", Corner::cornerWest, "", "mirel_cast_back"},
      {"idle", "spellcasting", Corner::cornerNorth, "", "mirel_cast_front"},
      // No direction listed: the entry under "", which these transitions lack.
      {"idle", "walking", Corner::unknown, "cornerEast", ""},
      {"idle", "walking", Corner::cornerSouth, "cornerNorth", ""},
      // No entry for the change.
      {"walking", "spellcasting", Corner::cornerNorth, "", ""},
      {"idle", "dancing", Corner::cornerNorth, "", ""},
      {"dancing", "idle", Corner::cornerNorth, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " at " + corner_to_name.at(c.corner) + " to '" + c.heading + "'");
    garden_->active_corner = c.corner;
    movement()->targetPosition = c.heading;
    auto before = sheet();
    looks_->play_transition(c.from, c.to);
    if (*c.sheet) {
      EXPECT_NE(sheet(), before);
      EXPECT_EQ(sheet()->get_archetype(), c.sheet);
    } else {
      EXPECT_EQ(sheet(), before);
    }
  }
}

// The new sheet keeps the depth that her corner gave the old one, starts on its own
// first frame, and shows that frame a full frame time.
TEST_F(MirelAnimationTest, ANewSheetCarriesDepthAndStartsOnItsFirstFrame) {
  frame(0.01f);  // the animation system starts timing her
  ASSERT_TRUE(animation_->frame_timers.count(mirel_));
  animation_->frame_timers[mirel_] = 0.05f;
  sheet()->depth_offset = 4;
  garden_->active_corner = Corner::cornerNorth;
  movement()->targetPosition = "cornerEast";
  looks_->play_transition("idle", "walking");
  EXPECT_EQ(sheet()->get_archetype(), "mirel_walk_front");
  EXPECT_EQ(sheet()->depth_offset, 4);
  EXPECT_EQ(mirel_->get_component<AnimationComponent>()->currentFrame, 2);
  EXPECT_EQ(animation_->frame_timers[mirel_], 0.0f);
}

TEST_F(MirelAnimationTest, WithoutPlaybackTheSheetKeepsItsOwnDepthAndNoTimerIsMade) {
  mirel_->remove_component<AnimationComponent>();
  sheet()->depth_offset = 4;
  garden_->active_corner = Corner::cornerEast;
  movement()->targetPosition = "cornerNorth";
  looks_->play_transition("idle", "walking");
  EXPECT_EQ(sheet()->get_archetype(), "mirel_walk_back");
  EXPECT_EQ(sheet()->depth_offset, 7);
  EXPECT_FALSE(animation_->frame_timers.count(mirel_));
}

// A name that is no sheet archetype would have given her a blank default sheet.
TEST_F(MirelAnimationTest, AnUnknownArchetypeKeepsHerSheet) {
  looks_->state_transitions["idle"]["walking"]["front"] = "no_such_sheet";
  garden_->active_corner = Corner::cornerNorth;
  movement()->targetPosition = "cornerEast";
  auto before = sheet();
  looks_->play_transition("idle", "walking");
  EXPECT_EQ(sheet(), before);
}

// The sheet a change replaces leaves the component registry (it used to grow by one
// sheet with every walk and every spell).
TEST_F(MirelAnimationTest, TheRegistryDoesNotGrowWithTransitions) {
  stand_at(Corner::cornerNorth);
  const std::size_t before = registered_components();
  auto first = sheet();
  for (int i = 0; i < 1000; ++i) {
    movement()->targetPosition = i % 2 ? "" : "cornerEast";
    looks_->play_transition(i % 2 ? "walking" : "idle", i % 2 ? "idle" : "walking");
  }
  EXPECT_EQ(registered_components(), before);
  EXPECT_NE(sheet(), first);
  EXPECT_EQ(sheet()->get_archetype(), "mirel_stand_front");
}

TEST_F(MirelAnimationTest, StartUpReportsTheGapsThatWouldStickHer) {
  for (const char* gap : {"No sheets for", "No casting sheet", "is no sprite sheet archetype", "has no frame event"}) {
    EXPECT_FALSE(logged(gap)) << "the fixture has no gap: " << gap;
  }
  const json::Document entry = json::parse(R"({"class": "system", "type": "mirel_animation", "name": "gappy", "data": {
      "state_transitions": {
        "idle": {"walking": {"front": "mirel_walk_front"},
                 "spellcasting": {"front": "mirel_stand_front", "left": "nothing_like_it"}}},
      "direction_map": {"cornerNorth": {"": "front"}, "cornerEast": {"": "left"}, "cornerSouth": {"": "back"}}}})");
  auto gappy = std::dynamic_pointer_cast<System>(Engine::create_from_json(entry).lock());
  ASSERT_TRUE(gappy);
  gappy->initialize();
  EXPECT_TRUE(logged("No sheets for Mirel's change from \"walking\" to \"idle\""));
  EXPECT_TRUE(logged("No sheets for Mirel's change from \"spellcasting\" to \"idle\""));
  EXPECT_FALSE(logged("No sheets for Mirel's change from \"idle\""));
  EXPECT_TRUE(logged("The casting sheet \"mirel_stand_front\" has no frame event \"mirel_spellcasting_finish\""));
  EXPECT_TRUE(logged("The casting sheet \"nothing_like_it\" is no sprite sheet archetype"));
  EXPECT_TRUE(logged("No casting sheet for the direction \"back\""));
  EXPECT_TRUE(logged("No casting sheet for the direction \"\"")) << "the west corner has no standing direction";
}

}  // namespace
}  // namespace Corvale::testing
