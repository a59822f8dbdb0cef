// What the loading says about data files that hold no object, about a damaged
// configuration, and about bad values in the entries it reads: each message names
// the file.
#include "core/ecs/game_object.hpp"
#include "core/reflection/register_type.hpp"
#include "engine_test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Corvale::testing {
namespace {

class EngineDataFilesTest : public EngineTest {
 protected:
  EngineDataFilesTest() { register_type<GameObject>("engine"); }
  std::string put(const std::string& name, const std::string& text) {
    const auto path = home_.path() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  void load() { EngineProbe::on_load(*engine_); }
};

struct TopFileCase {
  const char* text;
  const char* said;
};

class TopDataFileTest : public EngineDataFilesTest, public ::testing::WithParamInterface<TopFileCase> {};

// Before the mend a file holding [] or null loaded nothing and said nothing.
TEST_P(TopDataFileTest, AFileThatHoldsNoObjectIsNamedAndSaid) {
  engine_->ecs_path = put("ecs.json", GetParam().text);
  engine_->game_json_path = put("game.json", "{}");
  load();
  EXPECT_TRUE(logged("[   error] <Corvale nc> Nothing of the engine data file " + engine_->ecs_path +
                     " is loaded: " + GetParam().said))
      << log_.text();
}

INSTANTIATE_TEST_SUITE_P(Texts, TopDataFileTest,
                         ::testing::Values(TopFileCase{"[]", "it holds an array where an object should be"},
                                           TopFileCase{"null", "it holds null where an object should be"},
                                           TopFileCase{"\"ecs\"", "it holds a string where an object should be"},
                                           TopFileCase{"{\"a\": ", "it is damaged (Invalid value. (at byte 6))"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(EngineDataFilesTest, TheGameFileIsNamedToo) {
  engine_->ecs_path = put("ecs.json", "{}");
  engine_->game_json_path = put("game.json", "[1, 2]");
  load();
  EXPECT_TRUE(logged("Nothing of the game data file " + engine_->game_json_path +
                     " is loaded: it holds an array where an object should be"));
}

// Before the mend a damaged configuration left the data paths empty, and the loading
// reported "Attempted to read json from missing file: " with no name at all.
TEST_F(EngineDataFilesTest, ADamagedConfigurationIsNamedAndSaysWhatIsWrong) {
  engine_->settings.config_path = put("engine.jsonc", "{ \"ecs\": \"data/ecs.json\", }");
  EngineProbe::on_start(*engine_);
  EXPECT_TRUE(logged("[   error] <Corvale nc> The engine configuration " + engine_->settings.config_path +
                     " is damaged (Missing a name for object member. (at byte 26)); the engine starts with its "
                     "defaults"))
      << log_.text();
  load();
  EXPECT_FALSE(logged("missing file: \n")) << log_.text();
  for (const auto& line : log_.lines()) EXPECT_FALSE(line.ends_with("missing file: ")) << line;
  EXPECT_TRUE(logged("No engine data file is loaded: the engine configuration " + engine_->settings.config_path +
                     " names none (\"ecs\")"));
  EXPECT_TRUE(logged("No game data file is loaded: the engine configuration " + engine_->settings.config_path +
                     " names none (\"game_json\")"));
}

TEST_F(EngineDataFilesTest, AConfigurationThatHoldsNoObjectIsSaid) {
  engine_->settings.config_path = put("engine.jsonc", "[]");
  EngineProbe::on_start(*engine_);
  EXPECT_TRUE(logged("The engine configuration " + engine_->settings.config_path +
                     " holds an array where an object should be"));
}

// Bad values are kept as they were, as before, but now with one warning each that
// names the file, the object and the key.
TEST_F(EngineDataFilesTest, BadValuesInEntriesAreWarnedWithFileObjectAndKey) {
  engine_->ecs_path = put("ecs.json", R"({"entities": [
      {"class": "entity", "type": "game_object", "name": "wrong_kind", "data": {"parent": 5}},
      {"class": "entity", "type": "game_object", "name": "no_archetype", "inherit": "nowhere"},
      {"class": "entity", "type": "game_object", "name": "fine", "data": {"parent": "wrong_kind"}}
  ]})");
  engine_->game_json_path = put("game.json", "{}");
  load();
  const std::string file = engine_->ecs_path;
  EXPECT_EQ(count_logged("[ warning] <Corvale nc> Data warning in " + file +
                         ", object wrong_kind, key \"parent\": expected a string, found an integer; the value stays "
                         "as it was"),
            1)
      << log_.text();
  EXPECT_EQ(count_logged("Data warning in " + file +
                         ", object no_archetype, key \"inherit\": nowhere names no archetype; the object starts from "
                         "its defaults"),
            1)
      << log_.text();
  EXPECT_EQ(count_logged("Data warning in"), 2) << log_.text();
  auto entity = engine_->get_entity("wrong_kind").lock();
  ASSERT_TRUE(entity);
  EXPECT_TRUE(entity->parent.empty());
}

}  // namespace
}  // namespace Corvale::testing
