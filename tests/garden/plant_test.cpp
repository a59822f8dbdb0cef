/*
 * Drives the plant system by hand on garden tiles and checks stages, soil tint, starfruit,
 * seeding, harvest counters and pings. Typically a test sows tile 0, sets the soil, the cycle or
 * the clock directly, then steps the system through grow(). Tests see the event names delivered
 * since the last read, so events from the set-up have to be read away before the part under test.
 */
#include "garden/garden_fixture.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "core/ecs/lookup.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PlantTest : public GardenTest {
 protected:
  PlantTest() { tile_ = tile(0); }
  // One plant-system update, then what it raised.
  std::vector<std::string> grow(float step) {
    // Events raised by the update reach the record through deliver(), so reading before it would
    // miss them. The read also empties the record, which lets back-to-back calls each report one
    // step.
    plants_->update(step);
    deliver();
    return seen_names();
  }
  std::shared_ptr<GameObject> tile_;
};

// A worked example: four stages of 1 s needing 0.5, soil at 0.6, steps of 0.4 s;
// and five stages, whose move to stage 2 is already late.
TEST_F(PlantTest, StagesByStageWithTheirEvents) {
  struct Row {
    int stages;
    std::vector<std::vector<std::string>> moves;  // the events of each move
  };
  // Entry i of moves is the move to stage i + 1, so a plant of n stages has n - 1 entries. The
  // last move raises on_plant_mature without on_plant_grow.
  const Row rows[] = {
      {4, {{"on_plant_grow_stage_early", "on_plant_grow"}, {"on_plant_grow_stage_late", "on_plant_grow"},
           {"on_plant_mature"}}},
      {5, {{"on_plant_grow_stage_early", "on_plant_grow"}, {"on_plant_grow_stage_late", "on_plant_grow"},
           {"on_plant_grow_stage_late", "on_plant_grow"}, {"on_plant_mature"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stages);
    plants_->harvest(tile_);
    sow(tile_, "pumpkin_plant", 0);
    auto plant = plant_of(tile_);
    // resize() just appends here: the pumpkin's own four stages keep their values and the filler
    // becomes the fifth.
    plant->growth_stages.resize(static_cast<std::size_t>(row.stages), game::GrowthStage{7, 1.0f, 0.5f});
    dirt_of(tile_)->hydration = 0.6f;
    deliver();
    seen();
    EXPECT_THAT(grow(0.4f), IsEmpty());
    EXPECT_THAT(grow(0.4f), IsEmpty());
    EXPECT_EQ(grow(0.4f), row.moves[0]) << "the third frame: age 1.2";
    EXPECT_EQ(plant->current_stage, 1);
    // Time beyond the stage's duration carries over: 0.4 + 0.4 + 0.4 = 1.2, less the 1 s stage,
    // leaves 0.2.
    EXPECT_NEAR(plant->stage_hydrated_age.count(), 0.2f, 1e-5f);
    EXPECT_EQ(tile_->get_component<SpriteSheetComponent>()->start_frame, 1);
    // The carried 0.2 plus two steps lands on about 1.0, where float rounding can decide which
    // frame ends the stage, so the loop waits for the events instead of counting frames.
    for (std::size_t move = 1; move < row.moves.size(); ++move) {
      std::vector<std::string> raised;
      while (raised.empty()) raised = grow(0.4f);
      EXPECT_EQ(raised, row.moves[move]) << "move to stage " << move + 1;
    }
    EXPECT_EQ(plant->current_stage, row.stages - 1);
    EXPECT_THAT(grow(5.0f), IsEmpty()) << "a ripe plant grows no more";
  }
}

TEST_F(PlantTest, TheHydrationGate) {
  sow(tile_, "pumpkin_plant", 0);
  auto plant = plant_of(tile_);
  auto dirt = dirt_of(tile_);
  dirt->hydration = 0.5f;  // exactly the requirement: grows
  plants_->update(0.3f);
  EXPECT_NEAR(plant->stage_hydrated_age.count(), 0.3f, 1e-6f);
  dirt->hydration = 0.49f;  // too dry: the age stands
  plants_->update(0.3f);
  EXPECT_NEAR(plant->stage_hydrated_age.count(), 0.3f, 1e-6f);
  // A stage whose duration is already reached still advances on dry soil.
  plant->stage_hydrated_age = Seconds(1.0f);
  // The soil is still at 0.49 here: dryness stops the age from rising, but the check of age
  // against duration does not look at the soil.
  plants_->update(0.3f);
  EXPECT_EQ(plant->current_stage, 1);
  // Not planted: no growth, but the soil is tinted.
  plants_->harvest(tile(1));
  dirt_of(tile(1))->hydration = 1.0f;
  plants_->update(1.0f);
  EXPECT_FLOAT_EQ(tile(1)->get_component<SpriteComponent>()->alpha, 1.0f);
  EXPECT_FLOAT_EQ(tile(5)->get_component<SpriteComponent>()->alpha, 0.5f);
}

TEST_F(PlantTest, StarfruitOpenAtNightAndCloseByDay) {
  sow(tile_, "starfruit_plant", 1);  // three stages: one short of ripe
  day_->current_cycle = game::Cycle::night;
  // The first night update writes the age and the move follows on the next one. Two steps of 0.01
  // s could not add up to 5 s, so the age is set, not accumulated.
  EXPECT_THAT(grow(0.01f), IsEmpty()) << "the night rule sets the age";
  EXPECT_FLOAT_EQ(plant_of(tile_)->stage_hydrated_age.count(), 5.0f);
  EXPECT_THAT(grow(0.01f), ElementsAre("on_plant_mature", "on_starfruit_open"));
  EXPECT_EQ(plant_of(tile_)->current_stage, 2);
  day_->current_cycle = game::Cycle::sunrise;
  EXPECT_THAT(grow(0.01f), ElementsAre("on_starfruit_retract"));
  EXPECT_EQ(plant_of(tile_)->current_stage, 1);
  EXPECT_EQ(tile_->get_component<SpriteSheetComponent>()->start_frame, 11);
  // By day it stays one short of ripe, even with steps longer than its stage.
  for (int i = 0; i < 10; ++i) EXPECT_THAT(grow(2.0f), IsEmpty());
  // Ten steps of 2 s make 20 s, four times the age of 5 s that was enough to ripen at night.
  EXPECT_EQ(plant_of(tile_)->current_stage, 1);
}

TEST_F(PlantTest, AStarfruitOfOneStageIsLeftAlone) {
  sow(tile_, "starfruit_plant", 0);
  // With one stage the last index is 0, so there is no stage one short of ripe; a step back from
  // it would give -1.
  plant_of(tile_)->growth_stages.resize(1);
  for (auto cycle : {game::Cycle::night, game::Cycle::day}) {
    day_->current_cycle = cycle;
    EXPECT_THAT(grow(1.0f), IsEmpty());
    EXPECT_EQ(plant_of(tile_)->current_stage, 0);
  }
  // Without stages at all the tile shows nothing and nothing reads the list.
  plant_of(tile_)->growth_stages.clear();
  EXPECT_THAT(grow(1.0f), IsEmpty());
}

TEST_F(PlantTest, PlacingASeed) {
  plants_->place_seed(tile_, "starfruit_plant", true);
  deliver();
  EXPECT_THAT(seen(), ElementsAre(SeenEvent{"on_seed_plant", "plant_0"}));
  auto sheet = tile_->get_component<SpriteSheetComponent>();
  EXPECT_EQ(sheet->image_file, "plants/starfruit.png");
  EXPECT_EQ(sheet->frame_columns, 3);
  EXPECT_EQ(sheet->total_frames, 3);
  EXPECT_EQ(sheet->start_frame, 10);
  EXPECT_TRUE(sheet->is_visible);
  EXPECT_TRUE(dirt_of(tile_)->planted);
  EXPECT_FLOAT_EQ(text_->targets["starfruit_plant_planted"], 1.0f);
  EXPECT_FLOAT_EQ(text_->targets["total_planted"], 1.0f);
  EXPECT_FLOAT_EQ(text_->values["pumpkin_plant_price"], 2.0f) << "prices shown at start";
  // A planted tile takes no second seed.
  plants_->place_seed(tile_, "pumpkin_plant", true);
  deliver();
  EXPECT_THAT(seen(), IsEmpty());
  EXPECT_EQ(plant_of(tile_)->plant_name, "starfruit_plant");
}

TEST_F(PlantTest, ASeedWithoutADefinitionIsAnErrorThatChangesNothing) {
  plants_->place_seed(tile_, "moon_plant", true);
  deliver();
  EXPECT_THAT(seen(), IsEmpty());
  EXPECT_FALSE(dirt_of(tile_)->planted);
  EXPECT_NE(log_.text().find("Cannot place seed of type moon_plant, no definition exists"), std::string::npos);
  EXPECT_EQ(plants_->definitions.count("moon_plant"), 0u) << "looked up without adding";
}

TEST_F(PlantTest, AListedArchetypeThatIsMissingGivesNoDefinition) {
  plants_->plant_archetypes.push_back("ghost_plant");
  plants_->initialize();
  // The name is listed but has no archetype, so initialize() stores an empty definition under it.
  // Finding the key is therefore not enough for place_seed(): it must also reject an empty value.
  // The assertion stops the test here, as at() would throw on a missing key.
  ASSERT_EQ(plants_->definitions.count("ghost_plant"), 1u);
  EXPECT_FALSE(plants_->definitions.at("ghost_plant"));
  plants_->place_seed(tile_, "ghost_plant", true);
  EXPECT_FALSE(dirt_of(tile_)->planted);
}

TEST_F(PlantTest, HarvestCounters) {
  struct Row {
    const char* what;
    int stage;  // -1: not planted
    int count;
    float gems;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {"an empty tile", -1, 0, 0.0f, {}},
      {"a growing plant", 2, 0, 0.0f, {}},
      {"a ripe plant", 3, 1, 4.0f, {"on_plant_harvest"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Counters outlive a row, so they start from zero each time. Every row ends with a harvested
    // tile, so the harvest() below has nothing left to count.
    plants_->harvest_count = 0;
    text_->targets.clear();
    plants_->harvest(tile_);
    if (row.stage >= 0) sow(tile_, "pumpkin_plant", row.stage);
    deliver();
    seen();
    plants_->harvest(tile_);
    deliver();
    std::vector<std::string> raised;
    for (const auto& name : seen_names()) {
      if (name != "on_spawn_plant_seed") raised.push_back(name);
    }
    EXPECT_EQ(raised, row.events);
    EXPECT_EQ(plants_->harvest_count, row.count);
    EXPECT_FLOAT_EQ(text_->targets["total_gems"], row.gems);
    EXPECT_FLOAT_EQ(text_->targets["total_harvested"], static_cast<float>(row.count));
    EXPECT_FLOAT_EQ(text_->targets["total_pumpkin_plant"], static_cast<float>(row.count));
    EXPECT_FLOAT_EQ(text_->targets["total_pumpkin_plant_sale"], row.gems);
    // The tile is cleared in each row, ripe or not; a growing plant is lost without gems, count or
    // event.
    EXPECT_FALSE(dirt_of(tile_)->planted);
    EXPECT_FALSE(tile_->get_component<SpriteSheetComponent>()->is_visible);
  }
}

TEST_F(PlantTest, MythicalAndSparklingPlantsPingEveryTwoSeconds) {
  int64_t now = 1'000'000'000;
  // The lambda holds now by reference, so raising now moves the engine's clock, counted in
  // nanoseconds. With steps of 0 s and a ripe plant, no growth event mixes with the pings.
  engine_->set_clock([&now]() { return now; });
  sow(tile_, "pumpkin_plant", 3);
  plant_of(tile_)->mythicality = 0.01f;
  EXPECT_THAT(grow(0.0f), ElementsAre("on_mythicality"));
  now += 1'999'999'999;
  EXPECT_THAT(grow(0.0f), IsEmpty());
  now += 1;
  // 1'999'999'999 + 1 is exactly 2 s, so the interval is inclusive.
  EXPECT_THAT(grow(0.0f), ElementsAre("on_mythicality"));
  plant_of(tile_)->mythicality = 0.0f;
  plant_of(tile_)->ensorcellated = true;
  // now has not moved since the last ping, so sparkles do not wait for the mythicality timer.
  EXPECT_THAT(grow(0.0f), ElementsAre("on_sparkles"));
  // While the game is paused (time scale 0) the pings go on: they follow the clock.
  now += 2'000'000'000;
  engine_->time_scale = 0.0f;
  frame(0.02f);
  EXPECT_EQ(count(seen(), "on_sparkles"), 1);
}

}  // namespace
}  // namespace Corvale::testing
