/*
 * Exercises the particle system from its JSON settings to the floats in a cloud's vertex data. The
 * first tests read, copy and write the cloud, event and emitter maps; later ones initialize the
 * system, fire waves by event, by name or at a location, and count what reaches the clouds. Events
 * are queued, so a test must call deliver after a trigger before it looks for particles. Waves
 * reseed the random generator from their time unless told not to, which lets Draws predict their
 * values. The last tests hold the limits on wave size, sampling tries, chained events and vertex
 * access.
 */
#include "particles/particle_fixture.hpp"

#include "core/ecs/registry.hpp"
#include "core/reflection/builder.hpp"
#include "support/headless_imgui_frame.hpp"
#include "systems/particle_random.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

// ---- the three maps: reading with merge and "!" replace, copying, the difference writer ----

TEST_F(ParticleTest, CloudDescriptionsMergeOrAreReplacedByTheExclamationKey) {
  // The last three fields are the values expected after both reads. In "replaced" the held entry
  // is dropped, so only frames comes from the data while columns falls back to 1 and the path to
  // empty; in "merged" the 8 columns and the picture survive.
  struct Case {
    const char* label;
    const char* data;
    int32_t frames;
    int32_t columns;
    const char* asset;
  };
  // Over a map holding "poof" with 8 frames in 8 columns and a picture.
  const Case cases[] = {
      {"merged", R"({"clouds": {"poof": {"frames": 4}}})", 4, 8, "poof.png"},
      {"replaced", R"({"clouds": {"!poof": {"frames": 4}}})", 4, 1, ""},
      {"wrong_kinds_keep_the_base", R"({"clouds": {"poof": {"frames": "4", "asset_path": 3}}})", 8, 8, "poof.png"},
      {"not_an_object_keeps_the_entry", R"({"clouds": {"poof": 7}})", 8, 8, "poof.png"},
      {"not_an_object_keeps_the_map", R"({"clouds": []})", 8, 8, "poof.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Reading merges into what is held, so without this the base would be laid over the entry left
    // by the previous case.
    system_->clouds.clear();
    read(R"({"clouds": {"poof": {"frames": 8, "columns": 8, "asset_path": "poof.png"}}})");
    read(c.data);
    ASSERT_EQ(system_->clouds.count("poof"), 1u);
    const CloudSeed& poof = system_->clouds.at("poof");
    EXPECT_EQ(poof.frames, c.frames);
    EXPECT_EQ(poof.columns, c.columns);
    EXPECT_EQ(poof.asset_path, c.asset);
  }
}

// Two reads in a row: the first fills empty maps, the second meets existing entries, once under
// the plain key and once with the exclamation mark. Wrong kinds are tried on both, because a new
// entry and a held one react differently.
TEST_F(ParticleTest, EventsAndEmittersFollowTheMapRule) {
  read(R"({
    "events": {"watering": "rain", "x": 5},
    "emitters": {
      "rain": {"class": "component", "type": "emitter", "data": {"waves": [
        {"size": 300, "emitter": "storm_rain", "cloud": "rain"}]}},
      "storm": {"class": "component", "type": "emitter", "data": {"waves": [
        {"size": 4, "emitter": "lightning_strike_1", "cloud": "l1"}]}}}})");
  EXPECT_EQ(system_->events.at("watering"), "rain");
  EXPECT_EQ(system_->events.at("x"), "") << "a new entry of another type is empty";
  read(R"({
    "events": {"watering": 7, "!x": "storm"},
    "emitters": {
      "rain": {"class": "component", "type": "emitter", "data": {"waves": [
        {"size": 300, "emitter": "splashes", "cloud": "splashes"}]}},
      "!storm": {"class": "component", "type": "emitter", "data": {"waves": [
        {"size": 4, "emitter": "lightning_strike_2", "cloud": "l2"}]}}}})");
  EXPECT_EQ(system_->events.at("watering"), "rain") << "a merged entry of another type is left alone";
  EXPECT_EQ(system_->events.at("x"), "storm");

  // The map holds pointers, so a present key could still carry a null emitter; the assertion stops
  // the test before the loop would follow it.
  ASSERT_TRUE(system_->emitters.at("rain"));
  std::vector<std::string> rain;
  for (const Wave& w : system_->emitters.at("rain")->waves) rain.push_back(w.emitter);
  EXPECT_THAT(rain, ElementsAre("storm_rain", "splashes")) << "merging extends the held emitter";
  std::vector<std::string> storm;
  for (const Wave& w : system_->emitters.at("storm")->waves) storm.push_back(w.emitter);
  EXPECT_THAT(storm, ElementsAre("lightning_strike_2")) << "the exclamation key starts from nothing";
}

// Sets up an archetype with one cloud, one event and two emitters, against which other systems are
// compared. Tests take a refined copy from derived, write its difference with data_of, and may
// read that text into another fresh copy. The archetype is separate from the fixture's system_,
// which these tests leave alone.
class ParticleMapsWritingTest : public ParticleTest {
 protected:
  ParticleMapsWritingTest() {
    // The base constructor has already registered the system types, so the registry can supply the
    // builder here.
    builder_ = get_registry<System>()->get_builder(ParticleSystem::type_key);
    archetype_ = make("particle_archetype");
    read(R"({
      "clouds": {"poof": {"frames": 6, "columns": 6, "asset_path": "particles/poof.png", "scene": "level_garden"}},
      "events": {"watering": "rain"},
      "emitters": {
        "rain": {"class": "component", "type": "emitter", "data": {"waves": [
          {"size": 300, "emitter": "storm_rain", "cloud": "rain"}]}},
        "storm": {"class": "component", "type": "emitter", "data": {"waves": [
          {"size": 4, "emitter": "lightning_strike_1", "cloud": "l1"}]}}}})",
         archetype_);
  }
  std::shared_ptr<ParticleSystem> make(const std::string& name) {
    auto made = std::dynamic_pointer_cast<ParticleSystem>(builder_->create());
    made->name = name;
    return made;
  }
  // A copy of the archetype refined by the data.
  std::shared_ptr<ParticleSystem> derived(const std::string& data, const std::string& name) {
    auto made = make(name);
    builder_->copy_to(archetype_, made);
    // Empty text is not a JSON value, so it stands for a plain copy and never reaches the parser.
    if (!data.empty()) read(data, made);
    return made;
  }
  // A null emitter gives an empty list, so a comparison fails with readable names instead of a
  // crash.
  static std::vector<std::string> wave_names(const std::shared_ptr<EmitterComponent>& emitter) {
    std::vector<std::string> names;
    if (emitter) {
      for (const Wave& w : emitter->waves) names.push_back(w.emitter);
    }
    return names;
  }

  std::shared_ptr<Builder> builder_;
  std::shared_ptr<ParticleSystem> archetype_;
};

TEST_F(ParticleMapsWritingTest, CopiesNeverShareAnEmitter) {
  auto copy = derived("", "copy");
  ASSERT_TRUE(copy->emitters.at("rain"));
  // Compares the pointers, not the contents. With a shared emitter, merging a wave into the copy
  // would also add it to the archetype and to every other copy.
  EXPECT_NE(copy->emitters.at("rain"), archetype_->emitters.at("rain"));
  // The copied emitter records the name of the emitter it came from as its archetype.
  EXPECT_EQ(copy->emitters.at("rain")->get_archetype(), archetype_->emitters.at("rain")->name);
  EXPECT_EQ(copy->clouds, archetype_->clouds);
  EXPECT_EQ(copy->events, archetype_->events);
  // Nothing was refined, so clouds and events equal the reference's and must be missing from the
  // text; member_of shows that as an empty string.
  const std::string saved = data_of(copy, archetype_);
  EXPECT_EQ(member_of(saved, "clouds"), "") << saved;
  EXPECT_EQ(member_of(saved, "events"), "") << saved;
}

TEST_F(ParticleMapsWritingTest, CloudsAreWrittenWholeOnlyWhereTheyDiffer) {
  // The archetype has no cloud called rain, so this entry starts from defaults and only two of its
  // fields are set. Its name is still empty in the output because initialize, which fills it from
  // the key, has not run.
  auto system = derived(R"({"clouds": {"rain": {"asset_path": "particles/raindrop.png", "depth_offset": -5}}})",
                        "particle");
  EXPECT_EQ(member_of(data_of(system, archetype_), "clouds"),
            R"({"rain":{"name":"","depth_offset":-5,"scene":"","asset_path":"particles/raindrop.png",)"
            R"("shader_name":"","frames":1,"columns":1}})")
      << "poof is equal to the reference's and left out; rain is written with all seven keys";
  // Without a reference there is nothing to compare with, so the maps are written in full.
  const std::string full = data_of(archetype_);
  EXPECT_EQ(member_of(full, "clouds"), R"({"poof":{"name":"","depth_offset":0,"scene":"level_garden",)"
                                       R"("asset_path":"particles/poof.png","shader_name":"","frames":6,"columns":6}})");
  EXPECT_EQ(member_of(full, "events"), R"({"watering":"rain"})");
}

TEST_F(ParticleMapsWritingTest, WhatIsWrittenReadsBackToTheSameMaps) {
  // The rain and storm lists are the wave names expected in each emitter, both after refining and
  // after the trip through text.
  struct Case {
    const char* label;
    const char* data;
    std::vector<std::string> rain;
    std::vector<std::string> storm;
  };
  const Case cases[] = {
      {"unchanged", "", {"storm_rain"}, {"lightning_strike_1"}},
      {"a_wave_added_by_merging",
       R"({"emitters": {"rain": {"class": "component", "type": "emitter", "data": {"waves": [
           {"size": 300, "emitter": "splashes", "cloud": "splashes"}]}}}})",
       {"storm_rain", "splashes"},
       {"lightning_strike_1"}},
      {"an_emitter_replaced",
       R"({"emitters": {"!storm": {"class": "component", "type": "emitter", "data": {"waves": [
           {"size": 4, "emitter": "lightning_strike_2", "cloud": "l2"}]}}}})",
       {"storm_rain"},
       {"lightning_strike_2"}},
      {"clouds_and_events_changed",
       R"({"clouds": {"!poof": {"frames": 4}, "stars": {"scene": "environment"}},
           "events": {"watering": "storm", "mangosteen_shower": "storm"}})",
       {"storm_rain"},
       {"lightning_strike_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto written = derived(c.data, std::string("written_") + c.label);
    // Checked before writing, so that a fault in reading the refinement is not mistaken for one in
    // the writer.
    EXPECT_EQ(wave_names(written->emitters.at("rain")), c.rain);
    EXPECT_EQ(wave_names(written->emitters.at("storm")), c.storm);
    const std::string saved = data_of(written, archetype_);
    // Loading starts from another copy of the archetype, which already holds the inherited waves.
    // Writing those out again would double them on merging, giving storm_rain, storm_rain,
    // splashes; and a replaced storm written as a plain merge would come back with
    // lightning_strike_1 as well as lightning_strike_2.
    auto loaded = derived(saved, std::string("loaded_") + c.label);
    EXPECT_EQ(wave_names(loaded->emitters.at("rain")), c.rain) << saved;
    EXPECT_EQ(wave_names(loaded->emitters.at("storm")), c.storm) << saved;
    EXPECT_EQ(loaded->clouds, written->clouds) << saved;
    EXPECT_EQ(loaded->events, written->events) << saved;
  }
}

// ---- start: clouds and subscriptions ----

TEST_F(ParticleTest, InitializeCreatesTheDescribedCloudsAndNamesThem) {
  // Must exist before initialize, which takes a cloud's depth from the layer of the scene it
  // names.
  scene("level_garden", 2);
  read(R"({"clouds": {
      "poof": {},
      "rain": {"scene": "level_garden", "depth_offset": -5, "asset_path": "particles/raindrop.png",
               "shader_name": "particle", "frames": 4, "columns": 2},
      "lost": {"scene": "no_such_scene", "depth_offset": 30}}})");
  system_->initialize();
  EXPECT_EQ(system_->clouds.at("poof").name, "poof");
  struct Case {
    const char* cloud;
    float depth;
    const char* texture;
    const char* shader;
    uint32_t frames;
    uint32_t columns;
  };
  // The depth of rain is its scene's layer times 100 plus the offset: 2 * 100 - 5 = 195. Without a
  // scene that exists the depth stays 0, so the offset of 30 on lost has no effect.
  const Case cases[] = {{"poof", 0.0f, "", "", 1, 1},
                        {"rain", 195.0f, "particles/raindrop.png", "particle", 4, 2},
                        {"lost", 0.0f, "", "", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cloud);
    ASSERT_TRUE(has_cloud(c.cloud));
    const Cloud& cloud = *graphics_->clouds.at(c.cloud);
    EXPECT_EQ(cloud.depth, c.depth);
    EXPECT_EQ(cloud.texture_name, c.texture);
    EXPECT_EQ(cloud.shader_name, c.shader);
    EXPECT_EQ(cloud.frames, c.frames);
    EXPECT_EQ(cloud.columns, c.columns);
  }
  EXPECT_THAT(system_->get_particle_clouds(), ElementsAre("lost", "poof", "rain"));

  // Again, after particles were made: the cloud keeps them, its properties change.
  graphics_->get_cloud("rain")->add_particle(Particle{});
  // Changes the description only; the live cloud keeps its 4 frames until initialize runs again.
  system_->clouds["rain"].frames = 8;
  system_->initialize();
  EXPECT_EQ(graphics_->clouds.at("rain")->frames, 8u);
  EXPECT_EQ(count("rain"), 1u);
}

TEST_F(ParticleTest, WithoutARendererNothingHappens) {
  // The fixture's own pointer has to go too, or it would keep the renderer alive and existing()
  // could not expire.
  graphics_.reset();
  Graphics::destroy_instance();
  read(R"({"clouds": {"poof": {}}, "events": {"sparkles": "special"},
           "emitters": {"special": {"class": "component", "type": "emitter", "data": {"waves": [
             {"size": 3, "emitter": "sparkles", "cloud": "sparkles"}]}}}})");
  system_->initialize();
  system_->fire_emitter("special", Event{});
  system_->render();
  EXPECT_TRUE(Graphics::existing().expired()) << "no renderer is made";
  // No subscription is made either, although the settings name an event.
  EXPECT_TRUE(system_->handles.empty());
  EXPECT_TRUE(system_->get_particle_clouds().empty());
}

TEST_F(ParticleTest, AnEventFiresEveryWaveOfItsEmitterAtOneTime) {
  read(R"({"events": {"sparkles": "special", "x": 5, "unknown": "nobody"},
           "emitters": {"special": {"class": "component", "type": "emitter", "data": {"waves": [
             {"size": 3, "emitter": "sparkles", "cloud": "first"},
             {"size": 2, "emitter": "zidedid_appear", "cloud": "second"}]}}}})");
  system_->initialize();
  // One subscription for each event entry, including x, whose emitter name is empty, and unknown,
  // whose emitter does not exist. Those two must do nothing when they fire.
  EXPECT_EQ(system_->handles.size(), 3u);
  engine_->game_time = 4.0f;
  auto tile = object_at("tile", {0.5f, 0.25f});
  events_->trigger("on_sparkles", Event(tile, nullptr));
  events_->trigger("on_x", Event(tile, nullptr));
  events_->trigger("on_unknown", Event(tile, nullptr));
  deliver();
  ASSERT_EQ(count("first"), 3u);
  ASSERT_EQ(count("second"), 2u);
  // Both waves were reseeded from the same time, so they drew the same births.
  EXPECT_EQ(particles("first")[0].birth, particles("second")[0].birth);
  EXPECT_EQ(particles("first")[1].birth, particles("second")[1].birth);
  // The seed is the time in milliseconds, 4.0 * 1000 = 4000. The first draw goes to the birth, so
  // the second one gives the offset of x from the tile's 0.5.
  Draws draws = Draws::at(4.0f);
  draws.r();  // the birth
  EXPECT_FLOAT_EQ(particles("first")[0].location.x, 0.5f + draws.uniform(-0.1f, 0.1f));
  EXPECT_EQ(system_->emitters.count("nobody"), 0u) << "a missing emitter is not added by the look-up";
  EXPECT_EQ(system_->emitters.count(""), 0u);

  // The listener works on the particle system that the engine holds when the event comes.
  system_->emitters.clear();
  events_->trigger("on_sparkles", Event(tile, nullptr));
  deliver();
  // The subscription is still alive, but its look-up of the emitter now finds nothing, so the
  // count stays at three.
  EXPECT_EQ(count("first"), 3u);
}

TEST_F(ParticleTest, RenderDrawsEveryCloudInNameOrder) {
  // Made out of order, so that asking for a, b, c shows sorting and not the order of creation.
  graphics_->get_cloud("b")->texture_name = "b.png";
  graphics_->get_cloud("a")->texture_name = "a.png";
  graphics_->get_cloud("c")->texture_name = "c.png";
  system_->render();
  // Without a context the renderer can only say which textures it was asked to draw with.
  std::vector<std::string> asked;
  for (const std::string& line : log_.lines()) {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      // Depends on the wording of the renderer's log message; if that text changes, the list stays
      // empty and the test fails.
      if (line.find(std::string("Unable to load texture ") + name) != std::string::npos) asked.push_back(name);
    }
  }
  EXPECT_THAT(asked, ElementsAre("a.png", "b.png", "c.png"));
}

TEST_F(ParticleTest, TheCloudDescriptionWidgetAlwaysReportsAChange) {
  // ImGui widgets may be called only inside a frame, so this object has to outlive both tweak
  // calls.
  HeadlessImGuiFrame frame;
  scene("level_garden", 1);
  CloudSeed seed;
  seed.scene = "level_garden";
  seed.frames = 4;
  EXPECT_TRUE(editor::tweak(seed, "poof"));
  EXPECT_EQ(seed.frames, 4) << "nothing was touched";
  // The system's members draw through the same widgets.
  system_->clouds["poof"] = seed;
  auto builder = get_registry<System>()->get_builder(ParticleSystem::type_key);
  // Nothing is compared here; the call only has to get through drawing all the members.
  builder->tweak(system_, "particle");
}

// ---- waves by name ----

TEST_F(ParticleTest, BuiltInsComeFirstAndAreListedOnceAmongTheScripts) {
  // This script shares its name with a built-in and would set a lifespan of 99, so the lifespan of
  // 2 found below tells which one ran.
  engine_->lua_functions["sparkles"] = "particle.lifespan = 99";
  engine_->lua_functions["a_script"] = "particle.lifespan = 1";
  system_->spawn_wave(1.0f, Event{}, wave("sparkles", 2, "c"));
  ASSERT_EQ(count("c"), 2u);
  EXPECT_EQ(particles("c")[0].lifespan, 2.0f) << "the built-in ran";
  const std::vector<std::string> names = system_->get_wave_functions();
  // 15 built-ins and 2 scripts make 17 names, less one for the shared sparkles. The scripts lead
  // the list, and sparkles is not repeated among the built-ins that follow.
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names[0], "a_script");
  EXPECT_EQ(names[1], "sparkles");
  EXPECT_EQ(std::count(names.begin(), names.end(), "sparkles"), 1);
  EXPECT_EQ(ParticleSystem::wave_functions().size(), 15u);
}

TEST_F(ParticleTest, AWaveOfNoKnownNameOnlyReseedsAndMakesItsCloud) {
  // Differs from the 2.5 passed to spawn_wave, so the draw below also shows that the seed comes
  // from the wave's time and not from the engine's clock.
  engine_->game_time = 3.0f;
  // A known state beforehand, so that a reseed that did not happen would show as the first draw of
  // seed 77.
  particle_random::seed(77);
  system_->spawn_wave(2.5f, Event{}, wave("nothing_of_that_name", 5, "empty_cloud"));
  EXPECT_TRUE(has_cloud("empty_cloud"));
  EXPECT_EQ(count("empty_cloud"), 0u);
  EXPECT_THAT(system_->get_particle_clouds(), ElementsAre("empty_cloud"));
  EXPECT_EQ(particle_random::draw(), Draws::at(2.5f).r()) << "reseeded from the time";

  particle_random::seed(77);
  system_->spawn_wave(2.5f, Event{}, wave("nothing_of_that_name", 5, "empty_cloud", false));
  EXPECT_EQ(particle_random::draw(), Draws(77).r()) << "without rand_reset the generator goes on";
}

TEST_F(ParticleTest, PreviewsStartAtTheGivenLocation) {
  // The script leaves the location alone, so the particles keep the start they were given and it
  // can be compared exactly.
  engine_->lua_functions["only_lifespan"] = "particle.lifespan = 1";
  read(R"({"emitters": {"e": {"class": "component", "type": "emitter", "data": {"waves": [
             {"size": 2, "emitter": "only_lifespan", "cloud": "lua"}]}}}})");
  system_->spawn_wave_at(1.0f, {0.25f, -0.5f}, wave("only_lifespan", 3, "lua"));
  ASSERT_EQ(count("lua"), 3u);
  for (const Particle& p : particles("lua")) {
    EXPECT_EQ(p.location, Vector2D(0.25f, -0.5f));
    EXPECT_EQ(p.location_target, Vector2D(0.25f, -0.5f));
  }
  system_->fire_emitter_at("e", {0.3f, 0.1f});
  // The emitter's wave adds 2 to the 3 already there, so index 4 is the newest particle and has
  // the second location.
  ASSERT_EQ(count("lua"), 5u);
  EXPECT_EQ(particles("lua")[4].location, Vector2D(0.3f, 0.1f));
  system_->fire_emitter_at("missing", {0.3f, 0.1f});
  EXPECT_EQ(count("lua"), 5u);
  EXPECT_EQ(system_->emitters.count("missing"), 0u);
}

// The shipped settings: every event names an emitter, every wave a built-in or a listed
// script, and every cloud a wave writes into is described with the particle shader.
TEST_F(ParticleTest, TheShippedSettingsDescribeEveryCloudTheirWavesWriteInto) {
  // The data folder lies two levels above the fixtures folder, so this reads the real settings and
  // not a test copy.
  const std::filesystem::path data = std::filesystem::path(CORVALE_FIXTURES_DIR) / ".." / ".." / "data";
  json::Document file = json::read((data / "engine" / "systems" / "particle.json").string());
  ASSERT_TRUE(file.IsObject());
  const json::Value* settings = json::find(file, "data");
  ASSERT_TRUE(settings);
  // The settings are already parsed, so they go straight to the builder instead of through read,
  // which takes text.
  get_registry<System>()->get_builder(ParticleSystem::type_key)->extract(system_, *settings);
  json::Document scripts = json::read((data / "engine" / "core" / "scripts.json").string());
  std::set<std::string> script_names;
  json::for_each(scripts, "lua", [&script_names](const json::Value& entry) {
    if (const json::Value* name = json::find(entry, "name"); name && name->IsString()) {
      script_names.insert(name->GetString());
    }
  });

  for (const char* key : {"spawn_plant_seed", "watering", "mythicality", "sparkles", "starfruit_meteor_shower",
                          "mangosteen_shower", "biggus_pumpus", "harvest_biggus_pumpus", "jackolantern_appear",
                          "velk_appear", "dragon_appear", "lantern_appear", "zidedid_appear_particles",
                          "dragonfruit_flame"}) {
    EXPECT_EQ(system_->events.count(key), 1u) << key;
  }
  std::set<std::string> written;
  for (const auto& [key, emitter] : system_->events) {
    SCOPED_TRACE(key);
    // Asserted and not just expected, because at() below would throw for an event whose emitter is
    // missing.
    ASSERT_EQ(system_->emitters.count(emitter), 1u);
    ASSERT_TRUE(system_->emitters.at(emitter));
    EXPECT_FALSE(system_->emitters.at(emitter)->waves.empty());
    for (const Wave& w : system_->emitters.at(emitter)->waves) {
      const bool built_in = ParticleSystem::wave_functions().count(w.emitter) != 0;
      EXPECT_TRUE(built_in || script_names.count(w.emitter)) << w.emitter;
      EXPECT_GT(w.size, 0u);
      // These two waves do not write into the cloud named in their settings but into clouds with
      // names of their own, which are added by hand below.
      if (w.emitter != "spawn_plant_seed" && w.emitter != "velk_appear") written.insert(w.cloud);
      if (w.emitter == "spawn_plant_seed") {
        EXPECT_EQ(w.size, 1u) << "each seed pair collects one seed";
      }
    }
  }
  EXPECT_EQ(system_->emitters.at(system_->events.at("watering"))->waves.size(), 2u);
  for (const char* fixed : {"poof", "lightning_strike_1", "lightning_strike_2", "lightning_bolt_2", "harvest_harvest_",
                            "collect_harvest_"}) {
    written.insert(fixed);
  }
  // The seed clouds are named after the plant, for example harvest_pumpkin_plant_seed and
  // collect_pumpkin_plant_seed. A new plant with seeds needs a place in this list to be covered.
  for (const char* plant : {"pumpkin_plant", "starfruit_plant", "mangosteen_plant", "dragonfruit_plant"}) {
    written.insert(std::string("harvest_") + plant + "_seed");
    written.insert(std::string("collect_") + plant + "_seed");
  }
  for (const std::string& cloud : written) {
    SCOPED_TRACE(cloud);
    ASSERT_EQ(system_->clouds.count(cloud), 1u);
    const CloudSeed& seed = system_->clouds.at(cloud);
    EXPECT_EQ(seed.shader_name, "particle");
    // Finding the text at position 0 means that the path starts with it.
    EXPECT_EQ(seed.asset_path.rfind("particles/", 0), 0u) << seed.asset_path;
    EXPECT_FALSE(seed.scene.empty());
    EXPECT_GE(seed.frames, 1);
    EXPECT_GE(seed.columns, 1);
  }
}

// ---- mended faults ----

TEST_F(ParticleTest, AHugeWaveIsCutWithAWarning) {
  struct Case {
    const char* wave;
    uint32_t size;
    const char* cloud;
    std::size_t made;
  };
  // The size still fits in 32 bits. The plant seed wave is held to 50000, half the limit of
  // sparkles, and the unknown name shows that the cut and its warning come even when no particle
  // is made.
  const Case cases[] = {{"sparkles", 4000000000u, "sparkles", 100000},
                        {"spawn_plant_seed", 4000000000u, "harvest_harvest_", 50000},
                        {"unknown_script", 4000000000u, "none", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave);
    // The warning is the same for each case, so an old line would spoil the count of one.
    log_.clear();
    system_->spawn_wave(1.0f, Event{}, wave(c.wave, c.size, c.cloud));
    EXPECT_EQ(count(c.cloud), c.made);
    EXPECT_EQ(count_logged("a wave of size 4000000000 is cut to"), 1);
  }
  EXPECT_EQ(particle_waves::max_size("velk_appear"), 50000u);
  EXPECT_EQ(particle_waves::max_size("jackolantern_appear"), 50000u);
  EXPECT_EQ(particle_waves::max_size("storm_rain"), 100000u);
  // Drops whatever timers the waves have queued without running them.
  engine_->timers.clear();
}

TEST_F(ParticleTest, RejectionDrawsGiveUpAfterTheirTries) {
  int draws = 0;
  // Nothing is ever accepted, so the sampler must run exactly the permitted number of times and
  // the result must be empty instead of the last point tried.
  auto never = particle_waves::rejection_sample([&draws] { ++draws; return Vector2D{}; },
                                                [](Vector2D) { return false; });
  EXPECT_FALSE(never);
  EXPECT_EQ(draws, particle_waves::max_rejection_tries);
  draws = 0;
  // The sampler yields x = 1, 2, 3; the first two are refused and the third is returned, which
  // shows that sampling stops at the first success.
  auto third = particle_waves::rejection_sample([&draws] { return Vector2D{static_cast<float>(++draws), 0.0f}; },
                                                [](Vector2D p) { return p.x >= 3.0f; });
  ASSERT_TRUE(third);
  EXPECT_EQ(third->x, 3.0f);
}

// The dragon's rumble raises "on_shake_rumble" at once; bound to the dragon itself, every
// drain of the event queue would fire it again for ever.
TEST_F(ParticleTest, AnEmitterFiredByItsOwnWavesEventsStopsAtTheDepthLimit) {
  scene("level_garden", 1, true);
  read(R"({"events": {"shake_rumble": "dragon"},
           "emitters": {"dragon": {"class": "component", "type": "emitter", "data": {"waves": [
             {"size": 2, "emitter": "dragon_appear", "cloud": "dragon"}]}}}})");
  system_->initialize();
  watch("on_shake_rumble");
  events_->trigger("on_shake_rumble", Event{});
  deliver();
  // Index 1 is skipped, so each fire makes one particle: depth 0 to 8.
  EXPECT_EQ(count("dragon"), static_cast<std::size_t>(particle_chain::max_depth + 1));
  // The event triggered here plus one from each of the max_depth + 1 fires. With a depth limit of
  // 8 that is 1 + 9 = 10; the tenth is delivered but its fire is refused, which is the single
  // warning below.
  EXPECT_EQ(seen_["on_shake_rumble"].size(), static_cast<std::size_t>(particle_chain::max_depth + 2));
  EXPECT_EQ(count_logged("Emitter dragon not fired"), 1);

  // An event from elsewhere starts a new chain.
  events_->trigger("on_shake_rumble", Event{});
  deliver();
  // The depth starts again from 0, so the second chain adds another 9 particles to the first 9 and
  // ends with its own refusal.
  EXPECT_EQ(count("dragon"), 2u * (particle_chain::max_depth + 1));
  EXPECT_EQ(count_logged("Emitter dragon not fired"), 2);
}

TEST_F(ParticleTest, TheDepthTravelsThroughTheWavesTimers) {
  scene("level_garden", 1, true);
  read(R"({"events": {"lightning_strike": "velk"},
           "emitters": {"velk": {"class": "component", "type": "emitter", "data": {"waves": [
             {"size": 1, "emitter": "velk_appear", "cloud": ""}]}}}})");
  system_->initialize();
  system_->fire_emitter("velk", Event{});
  // With a limit of 8 this gives 24 passes, more than the chain needs. The fixed bound makes a
  // chain that does not stop fail the counts instead of hanging the test.
  for (int frame = 0; frame < 3 * particle_chain::max_depth; ++frame) {
    // Timers run before delivery, so an event raised in a callback reaches its listener within the
    // same pass.
    run_timers(0.02f);
    deliver();
  }
  // The wave names no cloud and still writes into this one, once for each permitted fire.
  EXPECT_EQ(count("lightning_strike_2"), static_cast<std::size_t>(particle_chain::max_depth + 1));
  EXPECT_EQ(count_logged("Emitter velk not fired"), 1);
  // The refused fire queued nothing more, so the chain has really ended and is not just waiting.
  EXPECT_TRUE(engine_->timers.empty());
}

// The slot tested for reuse always lies wholly inside the vertex data.
TEST_F(ParticleTest, ACloudNeverWritesPastTheEndOfItsVertexData) {
  struct Case {
    const char* label;
    std::size_t floats;
    uint32_t cursor;
  };
  // The first case ends in a partial particle, the second puts the cursor far outside the data,
  // and the third is the ordinary case of a cursor inside whole particles.
  const Case cases[] = {{"stray_floats_after_the_last_particle", 100010, 99900},
                        {"cursor_past_the_end", 100025, 4000000000u},
                        {"cursor_on_the_last_whole_particle", 100025, 99900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Cloud cloud("c");
    // Everything long expired, so any tested slot that fits is reused.
    cloud.mesh->vertices.assign(c.floats, -100.0f);
    // Gives each whole slot a birth of 0 and a lifespan of 1, long over at time 50. An incomplete
    // tail keeps its -100 as a marker.
    for (std::size_t i = 0; i + Particle::float_count <= c.floats; i += Particle::float_count) {
      cloud.mesh->vertices[i] = 0.0f;
      cloud.mesh->vertices[i + 1] = 1.0f;
    }
    cloud.recycle_cursor = c.cursor;
    engine_->game_time = 50.0f;
    Particle fresh;
    fresh.birth = 50.0f;
    fresh.lifespan = 7.0f;
    cloud.add_particle(fresh);
    const std::vector<float>& v = cloud.mesh->vertices;
    ASSERT_GE(v.size(), c.floats);
    EXPECT_LE(cloud.recycle_cursor + Particle::float_count, v.size());
    // Either outcome is allowed: the particle may be appended at the old end or take over the slot
    // at the cursor. The size tells which, and so where its birth and lifespan must be found.
    const bool appended = v.size() == c.floats + Particle::float_count;
    const std::size_t at = appended ? c.floats : cloud.recycle_cursor;
    EXPECT_EQ(v[at], 50.0f);
    EXPECT_EQ(v[at + 1], 7.0f);
    // With 100010 floats this checks the ten from 100000 to 100009, which must not be overwritten.
    // When whole particles fill the data there is no tail and the loop does not run.
    for (std::size_t i = 100000; i < c.floats && c.floats % Particle::float_count != 0; ++i) {
      EXPECT_EQ(v[i], -100.0f) << "stray float " << i;
    }
  }
}

}  // namespace
}  // namespace Corvale::testing
