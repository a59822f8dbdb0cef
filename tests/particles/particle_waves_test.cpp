/*
 * Checks the particle random generator, then the figures the fifteen built-in waves make from it.
 * The generator tests pin the raw sequence, the seeds taken from time and the draw formulas; the
 * wave tests rest on these. A table in wave_cases() recomputes the first particle of chosen clouds
 * from a Draws seeded by the same time, taking each draw in the wave's own order.
 * ParticleWavesTest sets up the garden scene and its named objects, runs a wave through the
 * system, and compares clouds, timers and delivered events. The later tests cover sizes, missing
 * senders or payloads, regions, paired waves and an absent shake or event system.
 */
#include "particles/particle_fixture.hpp"

#include "systems/particle_random.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

// ---- the generator ----

TEST(ParticleRandomTest, DrawsTheFifteenBitSequenceOnEveryPlatform) {
  // The platform the effects were designed on gives these after srand(1).
  particle_random::seed(1);
  std::vector<int32_t> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(particle_random::draw());
  EXPECT_THAT(draws, ElementsAre(41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464));
  // The largest draw can itself come up, so a draw divided by 32767 reaches exactly 1.
  particle_random::seed(Draws::seed_for_first_draw(32767));
  EXPECT_EQ(particle_random::draw(), 32767);
}

TEST(ParticleRandomTest, SeedsComeFromMillisecondsOfGameTime) {
  struct Case {
    float now;
    uint32_t seed;
  };
  // The time is multiplied by 1000: 2.5 gives 2500. Values that are not finite or too large for an
  // integer give 0, and a negative time wraps as unsigned, so -2 becomes 2^32 - 2000.
  const Case cases[] = {{0.001f, 1}, {10.0f, 10000}, {2.5f, 2500}, {0.0f, 0},
                        {NAN, 0},    {INFINITY, 0},  {1e30f, 0},   {-2.0f, static_cast<uint32_t>(-2000)}};
  for (const Case& c : cases) EXPECT_EQ(particle_random::seed_for_time(c.now), c.seed) << c.now;
}

TEST(ParticleRandomTest, TheThreeDrawsFollowTheirFormulas) {
  struct Case {
    int32_t first_draw;
    float diamond;  // rand_diamond(0, 1) from that draw
    float uniform;  // rand_uniform(0.5, 0.6)
  };
  // The diamond is 0 at both ends of the range and peaks in the middle: draw 16383 gives 1 - |2 *
  // 16383 / 32767 - 1| = 1 - 1/32767 = 0.99996948. The factor 0.10000002f is what 0.6f - 0.5f
  // comes to in float.
  const Case cases[] = {{0, 0.0f, 0.5f},
                        {32767, 0.0f, 0.6f},
                        {16383, 0.99996948f, 0.5f + 16383 * 0.10000002f / 32767},
                        {16384, 0.99996948f, 0.5f + 16384 * 0.10000002f / 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_draw);
    // The generator is seeded again before the second formula, so both are judged on the same
    // first draw.
    particle_random::seed(Draws::seed_for_first_draw(c.first_draw));
    EXPECT_FLOAT_EQ(particle_random::diamond(0.0f, 1.0f), c.diamond);
    particle_random::seed(Draws::seed_for_first_draw(c.first_draw));
    EXPECT_FLOAT_EQ(particle_random::uniform(0.5f, 0.6f), c.uniform);
  }
  // The peak itself is out of reach: 32767 is odd, so no whole draw falls exactly on the middle.
  EXPECT_LT(particle_random::diamond(0.0f, 1.0f), 1.0f);
  particle_random::seed(1);
  // One normal takes three draws and averages them, here (41 + 18467 + 6334) / 32767 / 3, about
  // 0.253. Replacing a normal by a uniform in a wave therefore shifts every draw after it by two.
  EXPECT_FLOAT_EQ(particle_random::normal(0.0f, 1.0f), (41.0f / 32767 + 18467.0f / 32767 + 6334.0f / 32767) / 3);
}

// ---- the fifteen waves: (wave, inputs) -> births and positions ----

// What a wave should make, from the waves' formulas and draws.
struct Expected {
  explicit Expected(std::string in) : cloud(std::move(in)) {}
  std::string cloud;
  // The figures in wave_cases() all leave this at 0, since a later particle would need the draws
  // of those before it to be replayed first.
  std::size_t index = 0;  // which particle of that cloud
  float birth = 0.0f;
  float lifespan = 0.0f;
  Vector2D location;
  Vector2D target;
};

// One row of the table: what to run, and what must be there afterwards. A cloud that stays empty
// is left out of the counts.
struct WaveCase {
  WaveCase(const char* name, uint32_t n, std::map<std::string, std::size_t> made,
           std::function<std::vector<Expected>(Draws&)> figures, std::shared_ptr<EventData> data = nullptr,
           int timer_count = 0)
      : wave(name), size(n), counts(std::move(made)), expected(std::move(figures)), payload(std::move(data)),
        timers(timer_count) {}
  const char* wave;
  uint32_t size;
  // Particles per cloud after the wave.
  std::map<std::string, std::size_t> counts;
  // The expected particles, computed from draws seeded as the wave seeds them.
  std::function<std::vector<Expected>(Draws&)> expected;
  // The event's payload; the sender is "tile" at (0.5, 0.25), with mythicality 0.5.
  std::shared_ptr<EventData> payload = nullptr;
  // Timers the engine should hold right after the wave, before any time is run.
  int timers = 0;
};

// As milliseconds this is seed 2500. The waves and the expected figures must use the same time, or
// their draws part company.
constexpr float now = 2.5f;
constexpr Vector2D tile{0.5f, 0.25f};
// This position reaches the waves through PumpyPayload, while the props and the button below are
// objects placed in the scene.
constexpr Vector2D pumpy{-0.4f, 0.1f};
constexpr Vector2D harvest_prop{0.2f, -0.1f};
constexpr Vector2D corners_prop{-0.3f, 0.2f};
constexpr Vector2D button{0.7f, -0.4f};

// The lower half plane with a triangular notch cut from the top middle, 0.4 deep at x = 0. The
// point (0, -0.3) lies in the notch and is outside; (0.2, -0.3) is inside, because -0.3 <= 0.2 -
// 0.4.
bool in_dragon(float x, float y) { return y <= 0.0f && (std::fabs(x) >= 0.4f || y <= std::fabs(x) - 0.4f); }
// A roof-shaped band within 0.2 of the line y = 0.4 - |x|. At x = 0 a y of 0.3 is inside, while
// 0.1 is 0.3 away from the line and outside.
bool in_lantern(float x, float y) {
  return y >= 0.0f && std::fabs(x) < 0.4f && std::fabs(y - (0.4f - std::fabs(x))) < 0.2f;
}

// Each lambda must ask for draws in the order the wave does. Calls whose result is dropped stand
// for values these tests don't compare; removing one would shift all the figures after it.
std::vector<WaveCase> wave_cases() {
  std::vector<WaveCase> cases;
  cases.push_back({"starshower", 4, {{"c", 4}}, [](Draws& d) {
                     Expected e{"c"};
                     e.birth = now;
                     e.lifespan = d.normal(3.5f, 6.0f);
                     d.uniform(0.03f, 0.06f);
                     d.uniform(-0.001f, 0.001f);
                     // The target is drawn first and the start is an offset from it, so the star
                     // begins at a larger x and y than where it ends.
                     const float x = d.uniform(-1.5f, 1.5f);
                     e.target.x = x;
                     e.location.x = x + d.uniform(0.5f, 0.6f);
                     const float y = d.normal(0.0f, 0.1f);
                     e.target.y = y;
                     e.location.y = y + d.normal(0.51f, 0.6f);
                     return std::vector<Expected>{e};
                   }});
  cases.push_back({"spawn_plant_seed", 2,
                   {{"harvest_pumpkin_plant_seed", 2}, {"collect_pumpkin_plant_seed", 2}},
                   [](Draws& d) {
                     Expected out{"harvest_pumpkin_plant_seed"};
                     const float m1 = d.normal(0.0f, 1.0f);
                     const float m2 = d.normal(0.0f, 1.0f);
                     const float K = d.unit();
                     const float L = d.unit();
                     out.location = tile;
                     // The seed lands up to 0.1 to either side of the tile in x, but only 0 to 0.1
                     // higher in y.
                     out.target = {tile.x + (2.0f * m1 - 1.0f) * 0.1f, tile.y + m2 * 0.1f};
                     // A triangle over L: no delay at 0 or 1, and 0.2 seconds at 0.5. With L =
                     // 0.25 the delay is 0.25 * 2 * 0.2 = 0.1.
                     out.birth = now + (0.5f - std::fabs(L - 0.5f)) * 2.0f * 0.2f;
                     out.lifespan = K * 0.5f + 0.5f;
                     d.unit();
                     d.unit();
                     Expected in{"collect_pumpkin_plant_seed"};
                     // The second particle takes over where and when the first one ends, so the
                     // two read as one seed flying on to the button.
                     in.location = out.target;
                     in.target = button;
                     in.birth = out.birth + out.lifespan;
                     in.lifespan = d.uniform(0.8f, 1.2f);
                     // Two seeds hold four timers, one for the spawn and one for the collection of
                     // each.
                     return std::vector<Expected>{out, in};
                   },
                   std::make_shared<SeedPayload>("pumpkin_plant"), 4});
  const auto fountain = [](bool zidedid) {
    return [zidedid](Draws& d) {
      Expected e{"c"};
      e.birth = now + d.uniform(0.0f, 2.0f);
      e.lifespan = zidedid ? 2.5f : 2.0f;
      e.location.x = tile.x + d.uniform(-0.1f, 0.1f);
      // This variant falls: with the tile at y 0.25 it starts at 0.55 to 0.65 and ends at -0.36 to
      // -0.55. The other starts just around the tile and drifts. In both, the target's y is drawn
      // before its x.
      if (zidedid) {
        e.location.y = (tile.y + 0.3f) + d.uniform(0.0f, 0.1f);
        e.target.y = tile.y - d.uniform(0.01f, 0.2f) - 0.6f;
      } else {
        e.location.y = (tile.y - 0.055f) + d.uniform(0.0f, 0.1f);
        e.target.y = (tile.y - 0.055f) + d.uniform(0.01f, 0.2f);
      }
      e.target.x = tile.x + d.uniform(-0.075f, 0.075f);
      return std::vector<Expected>{e};
    };
  };
  cases.push_back({"sparkles", 3, {{"c", 3}}, fountain(false)});
  cases.push_back({"zidedid_appear", 3, {{"c", 3}}, fountain(true)});
  // Eight particles for a size of 10: the count depends on the sender's mythicality of 0.5 as well
  // as on the size.
  cases.push_back({"mythicality", 10, {{"c", 8}}, [](Draws& d) {
                     Expected e{"c"};
                     e.birth = now + d.uniform(0.0f, 2.0f);
                     e.lifespan = 1.5f;
                     d.uniform(0.0f, 1.0f);
                     d.uniform(0.0f, 1.0f);
                     e.location = {tile.x, tile.y - 0.055f};
                     e.target.y = (tile.y - 0.055f) + d.uniform(0.01f, 0.2f);
                     e.target.x = tile.x + d.uniform(-0.055f, 0.055f);
                     return std::vector<Expected>{e};
                   }});
  const auto burst = [](bool rising) {
    return [rising](Draws& d) {
      Expected e{"c"};
      float m = 0.0f;
      if (rising) {
        m = d.normal(0.0f, 1.0f);
        // The same m sets the delay and the reach below. With m = 0.5 the particle is born 1.5
        // seconds in and at most 0.15 out, so the burst widens as it goes on.
        e.birth = now + m * 3.0f;
      } else {
        e.birth = now;
      }
      e.lifespan = d.uniform(0.8f, 1.2f);
      d.uniform(-0.1f, 0.1f);
      d.uniform(-0.1f, 0.1f);
      d.uniform(0.9f, 1.0f);
      d.normal(0.2f, 0.4f);
      d.uniform(0.0f, 360.0f);
      d.uniform(-15.0f, 15.0f);
      const float dx = d.uniform(-1.0f, 1.0f);
      const float dy = d.uniform(-1.0f, 1.0f);
      const float length = std::sqrt(dx * dx + dy * dy);
      const float distance = d.uniform(0.0f, rising ? 0.3f * m : 0.3f);
      // The dy draw steers x and the dx draw steers y, with y flattened to 0.8. For dx = 0.6, dy =
      // 0.8 and distance 0.1 the offset is (0.08, 0.048).
      e.location = {pumpy.x + dy / length * distance, pumpy.y + dx / length * 0.8f * distance};
      const float ox = d.uniform(-0.05f, 0.05f);
      const float oy = d.uniform(-0.05f, 0.05f);
      e.target = {e.location.x + ox, e.location.y + oy};
      return std::vector<Expected>{e};
    };
  };
  cases.push_back({"biggus_pumpus", 3, {{"c", 3}}, burst(true), std::make_shared<PumpyPayload>(pumpy)});
  cases.push_back({"harvest_biggus_pumpus", 3, {{"c", 3}}, burst(false), std::make_shared<PumpyPayload>(pumpy)});
  cases.push_back({"jackolantern_appear", 3, {{"c", 3}, {"poof", 3}}, [](Draws&) {
                     Expected fall{"c"};
                     fall.birth = now;
                     fall.lifespan = 3.0f;
                     fall.location = {0.0f, 1.0f};
                     fall.target = harvest_prop;
                     // Nothing is drawn for these figures. The poof is born at the moment the fall
                     // ends, at the place where it ends.
                     Expected burst{"poof"};
                     burst.birth = now + 3.0f;
                     burst.lifespan = 1.0f;
                     burst.location = burst.target = harvest_prop;
                     return std::vector<Expected>{fall, burst};
                   }});
  // Index 1 makes nothing, so a size of 4 gives three strikes over the two strike clouds, and as
  // many bolts and timers.
  cases.push_back({"velk_appear", 4,
                   {{"lightning_strike_1", 2}, {"lightning_strike_2", 1}, {"lightning_bolt_2", 3}, {"poof", 1}},
                   [](Draws& d) {
                     Expected strike{"lightning_strike_1"};
                     strike.birth = now;
                     strike.lifespan = 0.25f;
                     d.uniform(-0.1f, 0.1f);
                     d.uniform(-0.1f, 0.1f);
                     d.uniform(0.9f, 1.0f);
                     const float s = d.normal(0.5f, 0.7f);
                     // Raising the centre by half of s keeps the lower end at the prop whatever s
                     // is drawn.
                     strike.location = strike.target = {corners_prop.x, corners_prop.y + s * 0.5f};
                     Expected bolt = strike;
                     bolt.cloud = "lightning_bolt_2";
                     // The delay equals the strike's lifespan, so the bolt appears as the strike
                     // goes out.
                     bolt.birth = now + 0.25f;
                     return std::vector<Expected>{strike, bolt};
                   },
                   nullptr, 3});
  cases.push_back({"dragon_appear", 21, {{"c", 20}, {"poof", 3}}, [](Draws& d) {
                     Expected e{"c"};
                     e.birth = now;
                     e.lifespan = 0.8f + d.uniform(-0.1f, 0.1f);
                     float x = 0.0f;
                     float y = 0.0f;
                     // Points outside the region are drawn again, and each miss uses up two draws.
                     // The number of draws per particle therefore varies, and the region test here
                     // must agree with the wave's or everything after it differs.
                     do {
                       x = d.uniform(-1.3f, 1.3f);
                       y = d.uniform(-0.5f, 0.0f);
                     } while (!in_dragon(x, y));
                     e.location = {x, y};
                     const float tx = d.uniform(-0.01f, 0.01f);
                     const float ty = d.uniform(0.0f, 0.04f);
                     e.target = {x + tx, y + ty};
                     return std::vector<Expected>{e};
                   },
                   nullptr, 1});
  cases.push_back({"lantern_appear", 21, {{"c", 20}, {"poof", 3}}, [](Draws& d) {
                     Expected e{"c"};
                     e.birth = now;
                     e.lifespan = 0.8f + d.uniform(-0.1f, 0.1f);
                     float x = 0.0f;
                     float y = 0.0f;
                     do {
                       x = d.uniform(-1.3f, 1.3f);
                       y = d.uniform(0.0f, 0.5f);
                     } while (!in_lantern(x, y));
                     // The point is tested first and doubled in x afterwards, so the finished
                     // lantern reaches from -0.8 to 0.8 while in_lantern() knows only the
                     // undoubled shape.
                     e.location = {2.0f * x, y};
                     const float tx = d.uniform(-0.01f, 0.01f);
                     const float ty = d.uniform(0.0f, 0.04f);
                     e.target = {2.0f * x + tx, y + ty};
                     return std::vector<Expected>{e};
                   },
                   nullptr, 1});
  const auto rain = [](bool splash) {
    return [splash](Draws& d) {
      // Drop and splash take the same four draws in the same order, which is what lets a splash
      // find its drop.
      const float d1 = d.diamond(-1.0f, 1.0f);
      const float u = d.uniform(-1.0f, 1.0f);
      const float w = d.uniform(-0.1f, 1.0f);
      const float db = d.diamond(0.0f, 10.0f);
      const float X = 0.65f * d1;
      // The field narrows towards the sides: for u = 1, Y is 0.22 at X = 0 but 0.08 at X = 0.5.
      const float Y = (1.0f - std::fabs(X)) * 0.28f * u - 0.06f;
      Expected e{"c"};
      e.target = {X, Y};
      if (splash) {
        e.location = {X, Y};
        // This is the drop's birth plus its lifespan. With db = 4 and w = 0.2 the drop is born at
        // 6.5 and lives 1.2, and the splash is born at 7.7.
        e.birth = now + db + 1.0f + w;
        e.lifespan = 1.0f;
      } else {
        e.location = {X, (Y - 0.06f) + 2.5f};
        e.birth = now + db;
        e.lifespan = 1.0f + w;
      }
      return std::vector<Expected>{e};
    };
  };
  cases.push_back({"storm_rain", 5, {{"c", 5}}, rain(false)});
  cases.push_back({"splashes", 5, {{"c", 5}}, rain(true)});
  const auto strike = [](bool second) {
    return [second](Draws& d) {
      const float a = d.uniform(-0.5f, 0.5f);
      d.uniform(-0.5f, 0.5f);
      d.uniform(-0.5f, 0.5f);
      const float dd = d.uniform(0.0f, 1.0f);
      const float e = d.uniform(0.0f, 1.0f);
      const float f = d.uniform(0.5f, 5.0f) / 5.0f;
      Expected out{"c"};
      out.birth = now + f;
      // The two waves split on the same draw, so exactly one of them shows. At dd = 0.3 the second
      // lives 0.15 seconds and the first gets a lifespan of 0, though its particle is still made
      // and counted.
      const bool shown = second ? dd < 0.5f : dd >= 0.5f;
      out.lifespan = shown ? 0.15f : 0.0f;
      const float sy = (0.8f - 0.2f * e) * (0.4f + 0.1f * dd);
      // The centre plus half of sy is 0.5 for every draw, so strikes of different lengths share
      // one upper edge.
      out.location = out.target = {a, (1.0f - sy) * 0.5f};
      return std::vector<Expected>{out};
    };
  };
  cases.push_back({"lightning_strike_1", 3, {{"c", 3}}, strike(false), nullptr, 3});
  cases.push_back({"lightning_strike_2", 3, {{"c", 3}}, strike(true), nullptr, 3});
  return cases;
}

class ParticleWavesTest : public ParticleTest {
 protected:
  ParticleWavesTest() {
    scene("level_garden", 1, true);
    // The waves find these objects by name. The button's name begins with the seed name carried by
    // SeedPayload.
    sender_ = object_at("tile", tile);
    object_at("big_pumpy_harvest_prop", harvest_prop);
    object_at("mangosteen_corners_prop", corners_prop);
    object_at("pumpkin_plant_inventory_button", button);
    mythicality_["tile"] = 0.5f;
    engine_->game_time = now;
  }
  void make(const std::string& name, uint32_t size, std::shared_ptr<EventData> payload = nullptr,
            const std::string& cloud = "c", bool rand_reset = true) {
    system_->spawn_wave(now, Event(sender_, std::move(payload)), wave(name, size, cloud, rand_reset));
  }
  // The timers go too, because the tests count them per wave and run them by index.
  void fresh_clouds() {
    graphics_->clouds.clear();
    engine_->timers.clear();
  }

  std::shared_ptr<GameObject> sender_;
};

TEST_F(ParticleWavesTest, EveryBuiltInMakesItsFiguresFromTheSeededDraws) {
  const std::vector<WaveCase> cases = wave_cases();
  // A built-in added without a row here fails at once, instead of going unchecked.
  ASSERT_EQ(cases.size(), ParticleSystem::wave_functions().size());
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.wave);
    ASSERT_EQ(ParticleSystem::wave_functions().count(c.wave), 1u);
    fresh_clouds();
    // "spawn_plant_seed" never reseeds: it draws on from wherever the generator is.
    particle_random::seed(Draws::seed_at(now));
    make(c.wave, c.size, c.payload);
    std::map<std::string, std::size_t> counts;
    for (const auto& [name, cloud] : graphics_->clouds) {
      // The vertices are one flat run of floats, float_count to a particle.
      if (!cloud->mesh->vertices.empty()) counts[name] = cloud->mesh->vertices.size() / Particle::float_count;
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(engine_->timers.size(), static_cast<std::size_t>(c.timers));
    // This starts again from the wave's seed, however many draws the wave has used.
    Draws draws = Draws::at(now);
    for (const Expected& e : c.expected(draws)) {
      SCOPED_TRACE(e.cloud);
      const std::vector<Particle> made = particles(e.cloud);
      ASSERT_GT(made.size(), e.index);
      const Particle& p = made[e.index];
      EXPECT_NEAR(p.birth, e.birth, 1e-5f);
      EXPECT_NEAR(p.lifespan, e.lifespan, 1e-5f);
      EXPECT_NEAR(p.location.x, e.location.x, 1e-5f);
      EXPECT_NEAR(p.location.y, e.location.y, 1e-5f);
      EXPECT_NEAR(p.location_target.x, e.target.x, 1e-5f);
      EXPECT_NEAR(p.location_target.y, e.target.y, 1e-5f);
      EXPECT_EQ(p.loop_count, 1.0f);
    }
  }
}

TEST_F(ParticleWavesTest, StarsFallOverFifteenSeconds) {
  engine_->game_time = 10.0f;
  system_->spawn_wave(10.0f, Event{}, wave("starshower", 4, "stars"));
  std::vector<float> births;
  for (const Particle& p : particles("stars")) births.push_back(p.birth);
  // Fifteen seconds shared by four stars makes steps of 3.75, the first star falling at once.
  EXPECT_THAT(births, ElementsAre(10.0f, 13.75f, 17.5f, 21.25f));
}

TEST_F(ParticleWavesTest, SeedsFlyToTheirButtonAndAreCollectedWhenTheyArrive) {
  struct Case {
    const char* label;
    std::shared_ptr<Object> sender;
    std::shared_ptr<EventData> payload;
    const char* out;
    const char* in;
    Vector2D origin;
    Vector2D target;
  };
  auto payload = std::make_shared<SeedPayload>("pumpkin_plant");
  // Without a payload, or with a sender that is no game object, the clouds take fallback names and
  // the target is a default vector. The last case has a payload and still falls back, so both
  // parts are needed.
  const Case cases[] = {
      {"tile_with_a_seed", sender_, payload, "harvest_pumpkin_plant_seed", "collect_pumpkin_plant_seed", tile,
       button},
      {"preview_without_a_payload", sender_, nullptr, "harvest_harvest_", "collect_harvest_", tile, {}},
      {"no_entity", std::make_shared<ParticleSystem>(), payload, "harvest_harvest_", "collect_harvest_", {}, {}},
  };
  watch("on_seed_spawn");
  watch("on_seed_collect");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fresh_clouds();
    seen_.clear();
    system_->spawn_wave(now, Event(c.sender, c.payload), wave("spawn_plant_seed", 1, ""));
    ASSERT_EQ(count(c.out), 1u);
    ASSERT_EQ(count(c.in), 1u);
    const Particle out = particles(c.out)[0];
    const Particle in = particles(c.in)[0];
    EXPECT_EQ(out.location, c.origin);
    EXPECT_EQ(in.location, out.location_target);
    EXPECT_EQ(in.location_target, c.target);
    ASSERT_EQ(engine_->timers.size(), 2u);
    EXPECT_FLOAT_EQ(engine_->timers[0].remaining, out.birth - now);
    EXPECT_FLOAT_EQ(engine_->timers[1].remaining, in.birth + in.lifespan - now);
    EXPECT_FALSE(engine_->timers[1].unscaled);

    // Up to the end of the second particle's life nothing is collected; then exactly once.
    const float arrival = in.birth + in.lifespan - now;
    // The two runs stop one millisecond before and one after the arrival, which pins the
    // collection to that moment.
    run_timers(arrival - 0.001f);
    deliver();
    EXPECT_EQ(seen_["on_seed_spawn"].size(), 1u);
    EXPECT_TRUE(seen_["on_seed_collect"].empty());
    run_timers(0.002f);
    deliver();
    ASSERT_EQ(seen_["on_seed_collect"].size(), 1u);
    EXPECT_EQ(seen_["on_seed_collect"][0].first, c.sender->name);
    // Two pointers are compared here, so an equal copy of the payload would not do.
    EXPECT_EQ(seen_["on_seed_collect"][0].second, c.payload) << "the firing event's own payload";
  }
}

TEST_F(ParticleWavesTest, MythicalityMakesParticlesByThePlant) {
  struct Case {
    const char* label;
    std::optional<float> mythicality;
    uint32_t size;
    std::size_t made;
    int warnings;
  };
  // A missing plant is silent, but a count that is not a number or too large warns once; the large
  // one is cut to 100000. A size of 0 still makes one particle here.
  const Case cases[] = {{"half", 0.5f, 10, 8, 0},       {"none", 0.0f, 10, 3, 0},    {"negative", -0.5f, 10, 0, 0},
                        {"size_0", 0.5f, 0, 1, 0},       {"no_plant", std::nullopt, 10, 0, 0},
                        {"not_a_number", NAN, 10, 0, 1}, {"huge", 1e30f, 10, 100000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fresh_clouds();
    log_.clear();
    // The constructor gave the tile a mythicality, which would otherwise stand in for the plant
    // "no_plant" must lack.
    mythicality_.clear();
    if (c.mythicality) mythicality_["tile"] = *c.mythicality;
    make("mythicality", c.size);
    EXPECT_EQ(count("c"), c.made);
    EXPECT_EQ(count_logged("mythicality: "), c.warnings);
  }
}

TEST_F(ParticleWavesTest, VelkSkipsIndexOneAndAlwaysPoofs) {
  struct Case {
    uint32_t size;
    std::size_t strike_1, strike_2, bolts, poofs;
  };
  // The counts fit the last index going to "lightning_strike_2". At size 2 the last index is the
  // skipped one, so that cloud gets nothing; at size 1 it is index 0, which gets the only strike.
  const Case cases[] = {{0, 0, 0, 0, 1}, {1, 0, 1, 1, 1}, {2, 1, 0, 1, 1}, {8, 6, 1, 7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    fresh_clouds();
    make("velk_appear", c.size);
    EXPECT_EQ(count("lightning_strike_1"), c.strike_1);
    EXPECT_EQ(count("lightning_strike_2"), c.strike_2);
    EXPECT_EQ(count("lightning_bolt_2"), c.bolts);
    EXPECT_EQ(count("poof"), c.poofs);
    EXPECT_FALSE(has_cloud("c")) << "the wave's cloud is not used";
    const Particle poof = particles("poof").back();
    EXPECT_FLOAT_EQ(poof.birth, now + 2.75f);
    EXPECT_EQ(poof.location_target, corners_prop);
  }
}

TEST_F(ParticleWavesTest, DragonAndLanternShapesKeepToTheirRegions) {
  for (const char* name : {"dragon_appear", "lantern_appear"}) {
    SCOPED_TRACE(name);
    fresh_clouds();
    const uint32_t n = 400;
    make(name, n);
    const bool lantern = std::string(name) == "lantern_appear";
    const float rise = lantern ? 3.5f : 3.0f;
    const float t1 = 1.0f / static_cast<float>(n);
    // Births ease out over the rise as 1 - (1 - t)^2. For index 1 of 400, t is 0.0025 and the
    // dragon's birth would be about 0.015 seconds in; no particle may have it.
    const float skipped_birth = now + rise * (1.0f - (1.0f - t1) * (1.0f - t1));
    const std::vector<Particle> made = particles("c");
    EXPECT_EQ(made.size(), n - 1);
    for (const Particle& p : made) {
      EXPECT_NE(p.birth, skipped_birth) << "index 1 makes nothing";
      if (lantern) {
        EXPECT_TRUE(p.location.x > -0.8f && p.location.x < 0.8f) << p.location.x;
        EXPECT_TRUE(in_lantern(p.location.x / 2.0f, p.location.y));
      } else {
        EXPECT_TRUE(in_dragon(p.location.x, p.location.y)) << p.location.x << ", " << p.location.y;
      }
    }
    for (const Particle& p : particles("poof")) {
      // Poofs are not stretched, so the lantern's are tested without halving x.
      EXPECT_TRUE(lantern ? in_lantern(p.location.x, p.location.y) : in_dragon(p.location.x, p.location.y));
    }
    // The rumble now, the thud after three seconds.
    auto shake = engine_->get_scene("level_garden").lock()->get_component<ShakeComponent>();
    EXPECT_EQ(shake->target, 0.7f);
    EXPECT_EQ(shake->decay_rate, 0.3f);
    ASSERT_EQ(engine_->timers.size(), 1u);
    EXPECT_EQ(engine_->timers[0].remaining, 3.0f);
    run_timers(3.01f);
    EXPECT_EQ(shake->trauma, 0.8f);
    EXPECT_EQ(shake->target, 0.0f);
  }
}

TEST_F(ParticleWavesTest, EachSplashLandsWhereItsDropEnds) {
  make("storm_rain", 300, nullptr, "rain");
  make("splashes", 300, nullptr, "splashes");
  const std::vector<Particle> drops = particles("rain");
  const std::vector<Particle> splashes = particles("splashes");
  ASSERT_EQ(drops.size(), 300u);
  ASSERT_EQ(splashes.size(), 300u);
  for (std::size_t k = 0; k < drops.size(); ++k) {
    // Both waves are seeded from the same time, so equal indexes belong together. The comparisons
    // are exact: regrouping the birth sum in one wave could change its last bit and fail here.
    EXPECT_EQ(splashes[k].location, drops[k].location_target) << k;
    EXPECT_EQ(splashes[k].birth, drops[k].birth + drops[k].lifespan) << k;
    EXPECT_GE(drops[k].location_target.x, -0.65f);
    EXPECT_LE(drops[k].location_target.x, 0.65f);
  }
}

TEST_F(ParticleWavesTest, OneOfTheTwoStrikesShowsAndTheGardenShakesTwice) {
  watch("on_lightning_strike");
  watch("on_shake_thud");
  const uint32_t n = 6;
  make("lightning_strike_1", n, nullptr, "l1");
  make("lightning_strike_2", n, nullptr, "l2");
  const std::vector<Particle> one = particles("l1");
  const std::vector<Particle> two = particles("l2");
  ASSERT_EQ(one.size(), n);
  ASSERT_EQ(two.size(), n);
  for (uint32_t k = 0; k < n; ++k) {
    EXPECT_NE(one[k].lifespan > 0.0f, two[k].lifespan > 0.0f) << k;
    EXPECT_EQ(one[k].birth, two[k].birth);
  }
  ASSERT_EQ(engine_->timers.size(), 2u * n);
  run_timers(static_cast<float>(n) + 1.0f);
  deliver();
  // Every strike is announced, even the half with a lifespan of 0: twelve events for six visible
  // strikes.
  EXPECT_EQ(seen_["on_lightning_strike"].size(), 2u * n);
  EXPECT_EQ(seen_["on_shake_thud"].size(), 2u * n);
  auto shake = engine_->get_scene("level_garden").lock()->get_component<ShakeComponent>();
  // Twelve thuds leave 0.7, so they do not add up.
  EXPECT_EQ(shake->trauma, 0.7f);
  EXPECT_TRUE(shake->decay);
}

TEST_F(ParticleWavesTest, WithoutAShakeOnlyTheStrikeStillSpeaks) {
  engine_->get_scene("level_garden").lock()->remove_component<ShakeComponent>();
  watch("on_lightning_strike");
  watch("on_shake_thud");
  watch("on_shake_rumble");
  // The strike raises its thud event by itself, while the dragon's rumble and thud depend on the
  // shake component.
  make("lightning_strike_2", 1);
  make("dragon_appear", 1);
  run_timers(10.0f);
  deliver();
  EXPECT_EQ(seen_["on_lightning_strike"].size(), 1u);
  EXPECT_EQ(seen_["on_shake_thud"].size(), 1u) << "only the strike's";
  EXPECT_TRUE(seen_["on_shake_rumble"].empty());
}

TEST_F(ParticleWavesTest, LightningOneNeedsTheEventSystem) {
  // The fixture's own pointer and the registry entry both go, so the waves can no longer look the
  // system up.
  events_.reset();
  engine_->registries.at("system")->remove("event");
  make("lightning_strike_1", 2, nullptr, "l1");
  make("lightning_strike_2", 2, nullptr, "l2");
  EXPECT_EQ(count("l1"), 0u);
  EXPECT_EQ(count("l2"), 2u);
  engine_->timers.clear();
}

}  // namespace
}  // namespace Corvale::testing
