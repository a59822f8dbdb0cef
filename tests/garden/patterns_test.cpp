/*
 * Checks the special plant patterns: four ripe pumpkins in a quadrant, starfruit all over the
 * garden, dragonfruit on the centre tiles and mangosteen on the outer corners. Tests sow tiles,
 * run a pass of the garden's update and compare the events, each plant's mythicality and its
 * special flag. The later tests follow what a complete pattern sets off, from the big pumpkin's
 * timeline to harvests that cause further harvests. They share one event queue, so leftovers are
 * cleared where a later count would pick them up.
 */
#include "garden/garden_fixture.hpp"

#include "components/action_component.hpp"
#include "components/shake_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/lookup.hpp"
#include "game/systems/special_patterns.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using game::Corner;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds named groups of tiles and a pattern pass. The groups are read from the tile map at each
// call, and the tests rely on their order when they index into them.
class PatternTest : public GardenTest {
 protected:
  // Every soil tile, in the tile map's order.
  std::vector<std::shared_ptr<GameObject>> all_tiles() const {
    std::vector<std::shared_ptr<GameObject>> all;
    for (const auto& [quadrant, places] : garden_->tiles) {
      for (const auto& [place, object] : places) all.push_back(object);
    }
    return all;
  }
  // at() throws for a quadrant that is not in the map and so cannot add an empty one.
  std::vector<std::shared_ptr<GameObject>> quadrant(Corner q) const {
    std::vector<std::shared_ptr<GameObject>> tiles;
    for (const auto& [place, object] : garden_->tiles.at(q)) tiles.push_back(object);
    return tiles;
  }
  // The four tiles around the crossing, in the order north, south, east, west: numbers 6, 18, 16
  // and 8.
  std::vector<std::shared_ptr<GameObject>> centre() const {
    return {tile(Corner::cornerNorth, Corner::cornerSouth), tile(Corner::cornerSouth, Corner::cornerNorth),
            tile(Corner::cornerEast, Corner::cornerWest), tile(Corner::cornerWest, Corner::cornerEast)};
  }
  // The four outermost tiles in the same order: numbers 0, 24, 20 and 4.
  std::vector<std::shared_ptr<GameObject>> outer() const {
    return {tile(Corner::cornerNorth, Corner::cornerNorth), tile(Corner::cornerSouth, Corner::cornerSouth),
            tile(Corner::cornerEast, Corner::cornerEast), tile(Corner::cornerWest, Corner::cornerWest)};
  }
  // One pattern pass (the garden's update without time).
  std::vector<std::string> pass() {
    // The update triggers the events and deliver() runs their handlers, so the names are read
    // last. Time does not move, so plants do not grow between passes.
    garden_->update(0.0f);
    deliver();
    return seen_names();
  }
  float mythicality(const std::shared_ptr<GameObject>& object) const { return plant_of(object)->mythicality; }
  bool special(const std::shared_ptr<GameObject>& object) const { return plant_of(object)->ensorcellated; }
};

// Follows a quadrant through its steps. Four pumpkins past stage 0 are mythical at 0.01; four at
// stage 3 are special, and their mythicality returns to 0.
TEST_F(PatternTest, FourPumpkinsOfAQuadrantGrowMythicalThenSpecial) {
  auto north = quadrant(Corner::cornerNorth);
  for (auto& object : north) sow(object, "pumpkin_plant", 0);
  EXPECT_THAT(pass(), IsEmpty());
  for (int i = 0; i < 3; ++i) plant_of(north[i])->current_stage = 1;
  EXPECT_THAT(pass(), IsEmpty()) << "three growing are not yet a pattern";
  EXPECT_FLOAT_EQ(mythicality(north[0]), 0.0f);
  // Stages may differ: 1, 1, 1 and 2 all count as growing.
  plant_of(north[3])->current_stage = 2;
  EXPECT_THAT(pass(), ElementsAre("on_mythical_plants_appear"));
  for (auto& object : north) EXPECT_FLOAT_EQ(mythicality(object), 0.01f);
  EXPECT_THAT(pass(), IsEmpty()) << "no change, no event";
  for (auto& object : north) plant_of(object)->current_stage = 3;
  // The pattern itself starts the big pumpkin; the pass then announces the change.
  EXPECT_THAT(pass(), ElementsAre("on_shake_rumble", "on_biggus_pumpus", "on_mythical_plants_harvested",
                                  "on_special_plants_appear"));
  for (auto& object : north) {
    EXPECT_TRUE(special(object));
    EXPECT_FLOAT_EQ(mythicality(object), 0.0f);
  }
  EXPECT_THAT(pass(), IsEmpty()) << "a complete pattern starts its big pumpkin once";
  for (auto& object : north) plants_->harvest(object);
  // Harvesting special plants sends other events too, so just this name is counted: one for the
  // pass, not one for each of the four plants.
  std::vector<std::string> after = pass();
  EXPECT_EQ(std::count(after.begin(), after.end(), "on_special_plants_harvested"), 1);
}

// Ripe pumpkins count for nothing unless they fill the quadrant, whether the fourth tile is empty
// or holds another plant.
TEST_F(PatternTest, OneOtherPlantOrAnEmptyTileBreaksAQuadrant) {
  auto north = quadrant(Corner::cornerNorth);
  for (int i = 0; i < 3; ++i) sow(north[i], "pumpkin_plant", 3);
  EXPECT_THAT(pass(), IsEmpty()) << "three pumpkins and an empty tile";
  sow(north[3], "starfruit_plant", 2);
  EXPECT_THAT(pass(), IsEmpty()) << "three pumpkins and a starfruit";
  for (auto& object : north) EXPECT_FALSE(special(object));
  // The other quadrants are judged on their own.
  for (auto& object : quadrant(Corner::cornerSouth)) sow(object, "pumpkin_plant", 1);
  EXPECT_THAT(pass(), ElementsAre("on_mythical_plants_appear"));
  EXPECT_FLOAT_EQ(mythicality(north[0]), 0.0f);
}

// Starfruit is judged over all sixteen tiles. Fifteen growing give those fifteen 0.01, sixteen
// growing give 1.01, and sixteen ripe at stage 2 become special.
TEST_F(PatternTest, StarfruitAllOverTheGarden) {
  // Not at night the starfruit would close: keep the clock at night.
  day_->current_cycle = game::Cycle::night;
  auto all = all_tiles();
  for (auto& object : all) sow(object, "starfruit_plant", 1);
  // Stage 0 is not growing yet, so this tile is left out of the count and gets no mythicality
  // itself.
  plant_of(all[5])->current_stage = 0;
  EXPECT_THAT(pass(), ElementsAre("on_mythical_plants_appear"));
  EXPECT_FLOAT_EQ(mythicality(all[0]), 0.01f) << "fifteen growing";
  EXPECT_FLOAT_EQ(mythicality(all[5]), 0.0f);
  plant_of(all[5])->current_stage = 2;
  pass();
  for (auto& object : all) EXPECT_FLOAT_EQ(mythicality(object), 1.01f) << "sixteen growing, not all ripe";
  for (auto& object : all) plant_of(object)->current_stage = 2;
  EXPECT_THAT(pass(), ElementsAre("on_mythical_plants_harvested", "on_special_plants_appear"));
  for (auto& object : all) EXPECT_TRUE(special(object));
  // One tile of another plant: no starfruit mythicality anywhere.
  plants_->harvest(all[7]);
  events_->queue.clear();  // no special harvest here
  // Throws away the events seen so far.
  seen();
  // Fifteen starfruit remain, as many as gave 0.01 above, but now the last tile holds another
  // plant, and that cancels the pattern for the whole garden.
  sow(all[7], "pumpkin_plant", 1);
  pass();
  for (auto& object : all) {
    EXPECT_FLOAT_EQ(mythicality(object), 0.0f);
    EXPECT_FALSE(special(object));
  }
}

// Both patterns need stage 1 here. Two dragonfruit on the centre already give 0.01 to each of
// them, and all four make them special.
TEST_F(PatternTest, DragonfruitOnTheCentreAndMangosteenOnTheCorners) {
  auto middle = centre();
  sow(middle[0], "dragonfruit_plant", 1);
  sow(middle[1], "dragonfruit_plant", 1);
  EXPECT_THAT(pass(), ElementsAre("on_mythical_plants_appear"));
  EXPECT_FLOAT_EQ(mythicality(middle[0]), 0.01f);
  EXPECT_FLOAT_EQ(mythicality(middle[1]), 0.01f);
  sow(middle[2], "dragonfruit_plant", 1);
  sow(middle[3], "dragonfruit_plant", 1);
  EXPECT_THAT(pass(), ElementsAre("on_mythical_plants_harvested", "on_special_plants_appear"));
  for (auto& object : middle) {
    EXPECT_TRUE(special(object));
    EXPECT_FLOAT_EQ(mythicality(object), 0.0f) << "the complete pattern takes its mythicality back";
  }
  // Mangosteen on the corners, then one on a centre tile: that cancels the dragonfruit
  // but not the mangosteen, which looks at the corners only.
  for (auto& object : outer()) sow(object, "mangosteen_plant", 1);
  pass();
  for (auto& object : outer()) EXPECT_TRUE(special(object));
  plants_->harvest(middle[3]);
  events_->queue.clear();  // no special harvest here
  sow(middle[3], "mangosteen_plant", 1);
  seen();
  pass();
  // The other three centre tiles still hold dragonfruit and lose their special flag too, because
  // the pattern is judged as a whole.
  for (auto& object : middle) EXPECT_FALSE(special(object));
  for (auto& object : outer()) EXPECT_TRUE(special(object));
}

// The table is keyed by plant type and the keys are compared in iteration order, here
// alphabetical.
TEST_F(PatternTest, EachPatternTableEntryNamesItsFunction) {
  const auto& table = game::special_patterns();
  EXPECT_THAT(std::vector<std::string>({"dragonfruit_plant", "mangosteen_plant", "pumpkin_plant", "starfruit_plant"}),
              ::testing::ElementsAreArray([&] {
                std::vector<std::string> keys;
                for (const auto& [key, function] : table) keys.push_back(key);
                return keys;
              }()));
  EXPECT_TRUE(game::is_centre_tile(Corner::cornerEast, Corner::cornerWest));
  EXPECT_FALSE(game::is_centre_tile(Corner::cornerEast, Corner::cornerEast));
}

// Follows a big pumpkin from the complete pattern to its payout. The frames stop just before each
// deadline and then step past it, so both an early and a missing event would show.
TEST_F(PatternTest, TheBigPumpkinTimeline) {
  auto shake = lookup::scene("level_garden")->get_component<ShakeComponent>();
  ASSERT_TRUE(shake);
  auto north = quadrant(Corner::cornerNorth);
  for (auto& object : north) {
    sow(object, "pumpkin_plant", 3);
    object->get_component<SpriteSheetComponent>()->is_visible = true;
  }
  frame(0.01f);
  // A frame without time gives the events of the frame before a chance to be handled without
  // moving the timers.
  frame(0.0f);
  auto events = seen();
  EXPECT_EQ(count(events, "on_shake_rumble"), 1);
  EXPECT_EQ(count(events, "on_biggus_pumpus"), 1);
  EXPECT_FLOAT_EQ(shake->target, 0.4f);
  EXPECT_FLOAT_EQ(shake->frequency, 9.0f);
  EXPECT_TRUE(shake->decay);

  // Nineteen steps of 0.1 s add 1.9 s to the 0.01 s above, still short of 2.0; the 0.15 s step
  // that follows passes it.
  for (int i = 0; i < 19; ++i) frame(0.1f);
  EXPECT_EQ(count(seen(), "on_big_pumpy"), 0) << "not before 2.0 s";
  frame(0.15f);
  frame(0.0f);
  events = seen();
  EXPECT_EQ(count(events, "on_shake_thud"), 1);
  EXPECT_EQ(count(events, "on_big_pumpy"), 1);
  EXPECT_EQ(count(events, "on_pumpkin_appear"), 1);
  EXPECT_FLOAT_EQ(shake->decay_rate, 1.7f);
  // The big pumpkin takes the place of the four plants, so their sprites are hidden while they
  // stay planted.
  for (auto& object : north) EXPECT_FALSE(object->get_component<SpriteSheetComponent>()->is_visible);
  auto pumpkin = game::big_pumpies().at(Corner::cornerNorth);
  ASSERT_TRUE(pumpkin);
  // rfind from position 0 finds the prefix only at the start of the name.
  EXPECT_EQ(pumpkin->name.rfind("CVID_", 0), 0u);
  EXPECT_EQ(pumpkin->get_component<ActionComponent>()->action, "cornerNorth_big_pumpy_harvest");
  // This is the position of tile 6, the quadrant's tile nearest the crossing: (1 - 1) * 0.125 and
  // -(1 + 1) * 0.0625 + 0.25.
  EXPECT_EQ(pumpkin->get_component<TransformComponent>()->position, Vector2D(0.0f, 0.125f));
  EXPECT_EQ(pumpkin->get_parent().lock(), lookup::scene("level_garden"));
  EXPECT_TRUE(pumpkin->systems.count("ui"));

  // Clicked while Mirel casts: nothing. Then granted.
  auto mirel = make_mirel();
  mirel->state = "spellcasting";
  events_->trigger("on_cornerNorth_big_pumpy_harvest", Event(pumpkin, nullptr));
  deliver();
  EXPECT_THAT(seen(), IsEmpty());
  mirel->state = "idle";
  events_->trigger("on_cornerNorth_big_pumpy_harvest", Event(pumpkin, nullptr));
  deliver();
  EXPECT_THAT(seen(), ElementsAre(SeenEvent{"on_shake_rumble", ""}, SeenEvent{"on_harvest_biggus_pumpus", ""}));
  // Granting the click puts Mirel back to spellcasting, the state that refused the first click.
  EXPECT_EQ(mirel->state, "spellcasting");
  EXPECT_FALSE(pumpkin->systems.count("ui")) << "it takes no further clicks";
  EXPECT_FLOAT_EQ(shake->target, 0.7f);

  const int harvests = plants_->harvest_count;
  // Fourteen steps make 1.4 s, and the next 0.11 s makes 1.51 s, just past the 1.5 s deadline.
  for (int i = 0; i < 14; ++i) frame(0.1f);
  EXPECT_EQ(count(seen(), "on_pumpkin_explosion"), 0) << "not before 1.5 s";
  frame(0.11f);
  frame(0.0f);
  events = seen();
  EXPECT_EQ(count(events, "on_shake_thud"), 1);
  EXPECT_EQ(count(events, "on_pumpkin_explosion"), 1);
  EXPECT_EQ(count(events, "on_plant_harvest"), 4);
  EXPECT_EQ(plants_->harvest_count, harvests + 4);
  // The payout event carries the pumpkin as its sender, so its name must match as well.
  const auto payout = std::find(events.begin(), events.end(), SeenEvent{"on_big_pumpy_harvest", pumpkin->name});
  EXPECT_NE(payout, events.end());
  // The slot stays in the map and holds null. The name can still be read below because the local
  // pointer keeps the object alive.
  EXPECT_FALSE(game::big_pumpies().at(Corner::cornerNorth));
  EXPECT_FALSE(lookup::game_object(pumpkin->name));
  for (auto& object : north) {
    EXPECT_FALSE(dirt_of(object)->planted);
    EXPECT_FALSE(object->get_component<SpriteSheetComponent>()->is_visible);
  }
}

// Harvesting a quadrant with one plant must count one harvest and must not make the three empty
// tiles visible, even one with an old frame set.
TEST_F(PatternTest, HarvestingAQuadrantShowsOnlyItsPlantedTiles) {
  auto north = quadrant(Corner::cornerNorth);
  sow(north[0], "pumpkin_plant", 3);
  for (auto& object : north) object->get_component<SpriteSheetComponent>()->is_visible = false;
  north[1]->get_component<SpriteSheetComponent>()->start_frame = 2;  // a stale frame
  garden_->harvest_quadrant(Corner::cornerNorth);
  for (auto& object : north) EXPECT_FALSE(object->get_component<SpriteSheetComponent>()->is_visible);
  EXPECT_EQ(plants_->harvest_count, 1);
  const auto before = garden_->tiles.size();
  // There is no such quadrant, so the call does nothing and, above all, adds no entry to the map.
  garden_->harvest_quadrant(Corner::unknown);
  EXPECT_EQ(garden_->tiles.size(), before);
}

// Harvesting one special starfruit harvests the others, and each of those is special too. The
// chain ends because a harvested tile is no longer planted, so sixteen tiles give sixteen harvests
// and not more.
TEST_F(PatternTest, AStarfruitShowerCascadeSettlesInOneEventUpdate) {
  day_->current_cycle = game::Cycle::night;
  // In the tutorial the first two harvests would drop no seeds, which would upset the count below.
  garden_->tutorial = false;
  auto all = all_tiles();
  for (auto& object : all) sow(object, "starfruit_plant", 2);
  pass();
  for (auto& object : all) ASSERT_TRUE(special(object));
  plants_->harvest(all[0]);
  deliver();
  EXPECT_TRUE(events_->queue.empty()) << "the cascade ends within the update";
  const auto events = seen();
  EXPECT_EQ(plants_->harvest_count, 16);
  EXPECT_EQ(count(events, "on_plant_harvest"), 16);
  EXPECT_EQ(count(events, "on_lotta_starfruit"), 16);
  EXPECT_EQ(count(events, "on_starfruit_meteor_shower"), 16);
  for (auto& object : all) EXPECT_FALSE(dirt_of(object)->planted);
  // Seeds: two or three of its own per harvest, and eight random ones (four types held).
  const int seeds = count(events, "on_spawn_plant_seed");
  // That is 160 to 176 seeds, as each harvest sends 10 or 11.
  EXPECT_GE(seeds, 16 * (2 + 8));
  EXPECT_LE(seeds, 16 * (3 + 8));
}

// Harvesting the east corner sets off the other three, so each shower event comes four times. The
// mangosteen on tile 6 shares the plant type but not the pattern, and stays planted.
TEST_F(PatternTest, OneSpecialMangosteenHarvestsTheOtherCorners) {
  for (auto& object : outer()) sow(object, "mangosteen_plant", 1);
  sow(centre()[0], "mangosteen_plant", 1);  // a centre tile is no corner
  pass();
  plants_->harvest(outer()[2]);
  deliver();
  const auto events = seen();
  EXPECT_EQ(count(events, "on_mangosteen_shower"), 4);
  EXPECT_EQ(count(events, "on_mangosteen_corners"), 4);
  for (auto& object : outer()) EXPECT_FALSE(dirt_of(object)->planted);
  EXPECT_TRUE(dirt_of(centre()[0])->planted);
}

// The event is sent by hand with a centre tile as its sender, so that tile has not been harvested
// itself. The flame reaches all sixteen soil tiles, while harvesting is limited to the three other
// centre tiles; the dragonfruit on tile 0 stays.
TEST_F(PatternTest, TheDragonfruitFlameBurnsOnEveryTileAndHarvestsTheCentre) {
  auto middle = centre();
  for (auto& object : middle) sow(object, "dragonfruit_plant", 1);
  sow(tile(0), "dragonfruit_plant", 1);
  events_->trigger("on_dragonfruit_center", Event(middle[0], nullptr));
  deliver();
  const auto events = seen();
  EXPECT_EQ(count(events, "on_dragonfruit_flame"), 16);
  EXPECT_TRUE(dirt_of(middle[0])->planted) << "the sender is not harvested";
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(dirt_of(middle[i])->planted);
  EXPECT_TRUE(dirt_of(tile(0))->planted);
  EXPECT_EQ(count(events, "on_plant_harvest"), 3);
}

}  // namespace
}  // namespace Corvale::testing
