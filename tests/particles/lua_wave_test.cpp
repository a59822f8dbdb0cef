/*
 * Runs small Lua scripts as particle waves and checks the particles they make, the errors they log
 * and the budgets that stop them. Each script's text is stored in the engine under a name, a wave
 * naming it is spawned, and the script runs once for each particle of the wave. The shared helpers
 * return only the latest wave's particles and pick its error lines out of the shared log. Random
 * draws are checked against a second generator started at the same time, so scripts and checks
 * must draw in the same order.
 */
#include "particles/particle_fixture.hpp"

#include "systems/particle_random.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class LuaWaveTest : public ParticleTest {
 protected:
  // The budgets here are the instruction counts; the clock is the hostile scripts' test.
  LuaWaveTest() {
    // Kept equal to the time passed to spawn_wave, so the engine and the wave agree on the present
    // time.
    engine_->game_time = now_;
    system_->lua_limits.seconds_per_wave = 0.0;
  }

  // Makes a wave of the script under the name, from the sender "tile" at (0.5, 0.25).
  std::vector<Particle> run(const std::string& name, const std::string& text, uint32_t size,
                            bool rand_reset = true) {
    engine_->lua_functions[name] = text;
    // A cloud keeps the particles of earlier waves, so their number is taken before spawning and
    // that many are dropped from the front. This relies on new particles being added at the end:
    // after one wave of 3, a second leaves 6 and the last 3 are returned.
    const std::size_t before = count(name);
    system_->spawn_wave(now_, Event(sender_, nullptr), wave(name, size, name, rand_reset));
    std::vector<Particle> made = particles(name);
    made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(before));
    return made;
  }
  // The error lines logged for the wave.
  std::vector<std::string> errors(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : log_.lines()) {
      // The colon and space after the name keep "endless" from also matching the lines of
      // "endless_later". A line without the word "error" is not counted, even when it names the
      // wave.
      if (line.find("error") != std::string::npos && line.find("<particle> " + name + ": ") != std::string::npos) {
        found.push_back(line);
      }
    }
    return found;
  }

  // 6.5 and the sums 6.5 + i are exact in a float, so births can be compared without a tolerance.
  float now_ = 6.5f;
  // Member initializers run after the base class is built, so the fixture's object_at can be used
  // here.
  std::shared_ptr<GameObject> sender_ = object_at("tile", {0.5f, 0.25f});
};

TEST_F(LuaWaveTest, EachRunSeesItsIndexTheSizeTheShareAndTheTime) {
  // With n = 4 the share a is i / n, which gives 0, 0.25, 0.5 and 0.75. The loop count packs two
  // text lengths into one number: "0" and "4" give 1 + 1 * 10 = 11, while "0.0" and "4.0" would
  // give 3 + 3 * 10 = 33.
  const auto made = run("globals",
                        "particle.birth = now + i\n"
                        "particle.lifespan = n\n"
                        "particle.opacity = a\n"
                        "particle.loop_count = #tostring(i) + #tostring(n) * 10\n",
                        4);
  ASSERT_EQ(made.size(), 4u);
  std::vector<float> births, shares;
  for (const Particle& p : made) {
    births.push_back(p.birth);
    shares.push_back(p.opacity);
    EXPECT_EQ(p.lifespan, 4.0f);
    EXPECT_EQ(p.loop_count, 11.0f) << "i and n are integers: \"0\", not \"0.0\"";
  }
  EXPECT_THAT(births, ElementsAre(6.5f, 7.5f, 8.5f, 9.5f));
  EXPECT_THAT(shares, ElementsAre(0.0f, 0.25f, 0.5f, 0.75f));
  EXPECT_TRUE(errors("globals").empty());
}

TEST_F(LuaWaveTest, GlobalsLastOneWaveAndTheParticleStartsFreshEachRun) {
  const std::string script =
      "runs = (runs or 0) + 1\n"
      "particle.birth = runs\n"
      "if i == 0 then particle.lifespan = 5 end\n";
  // The second pass shows that the globals are dropped between waves: if they survived, its births
  // would be 4, 5 and 6.
  for (int wave_number = 0; wave_number < 2; ++wave_number) {
    const auto made = run("counter", script, 3);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_THAT(std::vector<float>({made[0].birth, made[1].birth, made[2].birth}), ElementsAre(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(made[1].lifespan, 0.0f) << "reset before every run";
  }
}

TEST_F(LuaWaveTest, FieldsWriteThroughToTheParticle) {
  // The local s refers to the particle's own scale, so setting s.y changes the particle itself.
  // Whole vectors can also be assigned, from a new value or from another field.
  const auto made = run("fields",
                        "particle.lifespan = 2\n"
                        "particle.location.x = particle.location.x + 1\n"
                        "local s = particle.scale\n"
                        "s.y = 3\n"
                        "particle.hsv = vec3.new(0.1, 0.2, 0.3)\n"
                        "particle.rotation.z = 45\n"
                        "particle.rotation_target = particle.rotation\n"
                        "particle.location_target = Vector2D.new(-1, -2)\n"
                        "local own = Particle.new()\n"
                        "own.opacity = 0.25\n"
                        "particle.opacity_target = own.opacity + own.scale.x\n",
                        1);
  ASSERT_EQ(made.size(), 1u);
  const Particle& p = made[0];
  EXPECT_EQ(p.lifespan, 2.0f);
  EXPECT_EQ(p.location, Vector2D(1.5f, 0.25f)) << "starts at the sender";
  EXPECT_EQ(p.scale, Vector2D(1.0f, 3.0f));
  EXPECT_EQ(p.hsv, (vec3{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(p.rotation_target, (vec3{0.0f, 0.0f, 45.0f}));
  EXPECT_EQ(p.location_target, Vector2D(-1.0f, -2.0f));
  // 0.25 + 1: a particle made by Particle.new() already has the default scale of 1.
  EXPECT_EQ(p.opacity_target, 1.25f);
  EXPECT_EQ(p.hsv_target, (vec3{0.0f, 1.0f, 1.0f})) << "untouched fields keep the reset values";
  EXPECT_TRUE(errors("fields").empty());
}

TEST_F(LuaWaveTest, AScriptThatSetsOnlyTheLifespanStartsAtTheOrigin) {
  engine_->lua_functions["plain"] = "particle.lifespan = 1";
  system_->spawn_wave(now_, Event{}, wave("plain", 2, "plain"));
  system_->spawn_wave_at(now_, {0.3f, 0.1f}, wave("plain", 1, "plain"));
  const auto made = particles("plain");
  // Indexes 0 and 1 come from the wave without a sender, index 2 from the wave placed at a point.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0].location, Vector2D());
  EXPECT_EQ(made[2].location, Vector2D(0.3f, 0.1f));
  EXPECT_EQ(made[2].location_target, Vector2D(0.3f, 0.1f));
  Particle defaults;
  defaults.lifespan = 1;
  defaults.location = defaults.location_target = {0.3f, 0.1f};
  // Comparing the bytes also covers the fields not named here, and is stricter than ==: a -0.0 in
  // place of 0.0 would fail.
  EXPECT_EQ(std::memcmp(&made[2], &defaults, sizeof(Particle)), 0);
}

TEST_F(LuaWaveTest, TheFunctionsAreTheBuiltInsArithmetic) {
  const auto made = run("functions",
                        "particle.birth = rand_uniform(0.5, 0.6)\n"
                        "particle.lifespan = rand_normal(0, 1)\n"
                        "particle.opacity = rand_diamond(-1, 1)\n"
                        "particle.location.x = find_heading(0, 0, 1, 1)\n"
                        "particle.location.y = find_heading(0, 0, -1, 0)\n"
                        "particle.scale.x = cosine(0)\n"
                        "particle.scale.y = abs(-2.5)\n",
                        1);
  ASSERT_EQ(made.size(), 1u);
  // The wave was made with rand_reset on, so its draws start from its time and can be repeated
  // here. The three calls below must keep the script's order, since each one moves the sequence
  // on.
  Draws draws = Draws::at(now_);
  EXPECT_EQ(made[0].birth, draws.uniform(0.5f, 0.6f));
  EXPECT_EQ(made[0].lifespan, draws.normal(0.0f, 1.0f));
  EXPECT_EQ(made[0].opacity, draws.diamond(-1.0f, 1.0f));
  // Both headings are 20 times the angle in radians: towards (1, 1) it is pi / 4, giving 15.708,
  // and towards (-1, 0) it is pi, giving 62.832.
  EXPECT_NEAR(made[0].location.x, 15.708f, 1e-3f);
  EXPECT_NEAR(made[0].location.y, 62.832f, 1e-3f);
  EXPECT_EQ(made[0].scale, Vector2D(1.0f, 2.5f));

  // rand_diamond's ends and middle, from chosen first draws.
  struct Case {
    int32_t draw;
    float diamond;
  };
  // The expected values form a triangle over u = draw / 32767, rising as 2u and falling as 2(1 -
  // u). Draws 16383 and 16384 lie on either side of the peak and both give 32766 / 32767 =
  // 0.99996948.
  for (const Case c : {Case{0, 0.0f}, Case{32767, 0.0f}, Case{16383, 0.99996948f}, Case{16384, 0.99996948f}}) {
    particle_random::seed(Draws::seed_for_first_draw(c.draw));
    // rand_reset is off here, otherwise the wave would start from its own time and lose the seed
    // just set.
    const auto one = run("diamond", "particle.birth = rand_diamond(0, 1)", 1, false);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].birth, c.diamond) << c.draw;
  }
}

// A failure stops the wave, is logged as "<wave>: <message>", and keeps what was made.
TEST_F(LuaWaveTest, AFailingScriptStopsOnlyItsWave) {
  struct Case {
    const char* label;
    const char* text;
    std::size_t made;
    const char* message;
  };
  // The first row makes particles 0 and 1 and fails at i = 2, so 2 of the 5 are kept. The others
  // fail while compiling or in their first run and keep none.
  const Case cases[] = {
      {"run_time_error", "if i == 2 then error('boom') end particle.lifespan = 1", 2, "boom"},
      {"compile_error", "particle.lifespan = = 1", 0, "unexpected symbol"},
      {"no_math_library", "particle.lifespan = math.cos(0)", 0, "global 'math'"},
      {"bad_argument", "particle.birth = rand_uniform('a', 1)", 0, "bad argument #1 to 'rand_uniform'"},
      {"wrong_field_kind", "particle.location = 3", 0, "Particle.location takes a Vector2D, not a number"},
      {"unknown_field", "particle.colour = 3", 0, "Particle has no field 'colour'"},
      {"non_string_error", "error(42)", 0, "42"},
      {"error_table", "error({})", 0, "(error object is a table value)"},
      {"no_io", "io.write('x')", 0, "global 'io'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    log_.clear();
    const auto made = run(c.label, c.text, 5);
    EXPECT_EQ(made.size(), c.made);
    const auto lines = errors(c.label);
    // One line for a wave of 5 shows that the first failure ends the wave, rather than being
    // repeated for each particle.
    ASSERT_EQ(lines.size(), 1u) << log_.text();
    EXPECT_THAT(lines[0], HasSubstr(c.message));
  }
  // The next wave of the same system runs as ever.
  EXPECT_EQ(run("after", "particle.lifespan = 1", 3).size(), 3u);
}

TEST_F(LuaWaveTest, ScriptsAreTextOnly) {
  // A precompiled chunk starts with ESC "Lua"; whatever follows, it is refused unread.
  const std::string binary = std::string("\x1bLuaT\x00\x19\x93\r\n\x1a\n\x04\x08\x08", 15) + std::string(64, '\xff');
  EXPECT_TRUE(run("binary", binary, 3).empty());
  ASSERT_EQ(errors("binary").size(), 1u);
  EXPECT_THAT(errors("binary")[0], HasSubstr("attempt to load a binary chunk (mode is 't')"));

  // Nor can a text script load one; text chunks load with their environment, whatever
  // mode is asked. What reaches files or C code is the hostile scripts' test.
  const auto checked = run("sandbox_checked",
                           "local f, message = load('\\27Lua junk')\n"
                           "particle.birth = (f == nil and message ~= nil) and 1 or 0\n"
                           "local g = load('return 7')\n"
                           "particle.loop_count = g()\n"
                           "particle.scale.x = load('return x', 'mine', 'b', {x = 5})()\n",
                           1);
  ASSERT_EQ(checked.size(), 1u) << log_.text();
  // The 5 comes from the table given to load as its environment; the wave's own globals have no x.
  EXPECT_EQ(checked[0].scale.x, 5.0f);
  EXPECT_EQ(checked[0].birth, 1.0f) << "load refuses binary chunks";
  EXPECT_EQ(checked[0].loop_count, 7.0f) << "text chunks still load";
}

TEST_F(LuaWaveTest, EndlessScriptsAndGreedyScriptsAreStopped) {
  struct Case {
    const char* label;
    const char* text;
    uint32_t size;
    std::size_t made;
    const char* message;
  };
  // In "endless_later" particle 0 is finished before particle 1 loops, so 1 is kept. Each run of
  // "slow_wave" fits the budget for one particle, and only the sum over many runs spends the
  // budget of the wave.
  const Case cases[] = {
      {"endless", "while true do end", 3, 0, "instructions for one particle"},
      {"endless_later", "if i == 1 then while true do end end particle.lifespan = 1", 3, 1,
       "instructions for one particle"},
      {"slow_wave", "local x = 0 for k = 1, 100000 do x = x + k end particle.lifespan = 1", 100000, 0,
       "instructions in one wave"},
      {"greedy", "local s = 'x' while true do s = s .. s end", 1, 0, "a string longer than"},
      {"greedy_tables", "local t = {} local k = 0 while true do k = k + 1 t[k] = {k} end", 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    log_.clear();
    const auto start = std::chrono::steady_clock::now();
    const auto made = run(c.label, c.text, c.size);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::string(c.label) == "slow_wave") {
      // The exact count depends on how many instructions a run takes, so only a range is checked:
      // about 10 to 100 million loop passes in finished runs.
      EXPECT_GT(made.size(), 100u);
      EXPECT_LT(made.size(), 1000u);
    } else {
      EXPECT_EQ(made.size(), c.made);
    }
    ASSERT_EQ(errors(c.label).size(), 1u) << log_.text();
    EXPECT_THAT(errors(c.label)[0], HasSubstr(c.message));
    EXPECT_LT(seconds, 20.0) << "the budgets end it quickly";
  }
}

TEST_F(LuaWaveTest, AMissingOrEmptyScriptMakesNothingButItsCloud) {
  EXPECT_TRUE(run("empty", "", 4).empty());
  EXPECT_TRUE(has_cloud("empty"));
  // No script is stored under "gone". The cloud has a different name here, so the checks below
  // look for particles by cloud and for errors by script.
  system_->spawn_wave(now_, Event{}, wave("gone", 4, "gone_cloud"));
  EXPECT_TRUE(has_cloud("gone_cloud"));
  EXPECT_EQ(count("gone_cloud"), 0u);
  EXPECT_TRUE(errors("empty").empty());
  EXPECT_TRUE(errors("gone").empty());
}

TEST_F(LuaWaveTest, TheShippedFlameScriptMakesFlames) {
  // The script as the shipped scripts file names it, under the shipped data folder.
  const std::filesystem::path data = std::filesystem::path(CORVALE_FIXTURES_DIR) / ".." / ".." / "data";
  json::Document scripts = json::read((data / "engine" / "core" / "scripts.json").string());
  std::string path;
  json::for_each(scripts, "lua", [&path](const json::Value& entry) {
    const json::Value* name = json::find(entry, "name");
    const json::Value* file = json::find(entry, "path");
    // The types are checked before GetString, so an entry without a text name or path is passed
    // over.
    if (name && file && name->IsString() && file->IsString() && std::string(name->GetString()) == "dragonfruit_flame") {
      path = file->GetString();
    }
  });
  // The path stays empty when no entry matches, so this also catches a missing entry before a file
  // is opened.
  ASSERT_EQ(path, "lua/dragonfruit_flame.lua");
  std::ifstream in(data / "engine" / path);
  std::stringstream text;
  text << in.rdbuf();
  // A file that cannot be opened throws nothing here and just leaves the text empty, so this check
  // is what reports it.
  ASSERT_FALSE(text.str().empty());
  engine_->lua_functions["dragonfruit_flame"] = text.str();

  system_->spawn_wave(now_, Event{}, wave("dragonfruit_flame", 8, "flames"));
  const auto made = particles("flames");
  ASSERT_EQ(made.size(), 8u) << log_.text();
  // The script's exact numbers are left free, so it can be retuned as long as flames start no
  // earlier than now, last some time and move up.
  for (const Particle& p : made) {
    EXPECT_GE(p.birth, now_);
    EXPECT_GT(p.lifespan, 0.0f);
    EXPECT_GT(p.location_target.y, p.location.y) << "flames rise";
  }
}

}  // namespace
}  // namespace Corvale::testing
