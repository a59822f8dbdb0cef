#include "engine_test_support.hpp"
#include "utility/filesystem.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

class EngineConfigurationTest : public EngineTest {
 protected:
  EngineConfigurationTest() : data_(fixture("config")) {}

  // The stream is a temporary, so the file is written and closed before the engine reads it.
  // Anything the host should offer must be set before this call, since the start happens inside
  // it.
  void start_with(const std::string& config, EngineMode mode = EngineMode::play) {
    const auto path = home_.path() / "engine.jsonc";
    std::ofstream(path) << config;
    engine_->settings.config_path = path.string();
    engine_->mode = mode;
    EngineProbe::on_start(*engine_);
  }

  DataRoot data_;
};

// The configuration is the whole file's text, and the title is the complete text the window should
// get, suffix included.
struct TitleCase {
  EngineMode mode;
  std::string config;
  std::string title;
};

class WindowTitleTest : public EngineConfigurationTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(WindowTitleTest, TitlesTheWindowWithTheModesSuffix) {
  host_->window = true;
  start_with(GetParam().config, GetParam().mode);
  // The list must match in full, so this also proves the title is set once and, with no renderer,
  // nothing else is called.
  EXPECT_THAT(host_->calls, ElementsAre("title " + GetParam().title));
}

// A title that is absent or not a string gives "Corvale". Record and playback append their suffix
// to whichever title was chosen; play and edit append none.
INSTANTIATE_TEST_SUITE_P(
    Modes, WindowTitleTest,
    ::testing::Values(TitleCase{EngineMode::play, R"({ "window_title": "Garden" })", "Garden"},
                      TitleCase{EngineMode::record, "{}", "Corvale | PLAYTEST RECORDING |"},
                      TitleCase{EngineMode::playback, R"({ "window_title": "Garden" })", "Garden - Playback Mode - "},
                      TitleCase{EngineMode::edit, R"({ "window_title": 3 })", "Corvale"}));

struct DelayCase {
  std::string config;
  float delay;
  bool warned = false;
};

class ShutdownDelayTest : public EngineConfigurationTest, public ::testing::WithParamInterface<DelayCase> {};

// Before the mend 1e39 became an endless delay, and quitting never ended.
TEST_P(ShutdownDelayTest, TakesAnyNumberAFloatHoldsAndNothingElse) {
  // A value that no case expects, so a start that left the delay untouched would fail, also where
  // 0 is expected.
  engine_->shutdown_delay = 9.0f;
  start_with(GetParam().config);
  EXPECT_FLOAT_EQ(engine_->shutdown_delay, GetParam().delay);
  // The check runs both ways: the warning must be there when expected and absent otherwise. The
  // minus sign in the configuration decides which number the message should quote.
  EXPECT_EQ(logged("Data warning in " + engine_->settings.config_path + ", key \"shutdown_delay\": the number " +
                   (GetParam().config.find('-') == std::string::npos ? "1e+39" : "-1e+39") +
                   " lies beyond the range of a float; the shutdown delay stays 0 s"),
            GetParam().warned)
      << log_.text();
}

// A float ends near 3.4e38, so 1e39 is a valid JSON number that does not fit. The string "2" is
// not converted: it gives 0 without the range warning.
INSTANTIATE_TEST_SUITE_P(Values, ShutdownDelayTest,
                         ::testing::Values(DelayCase{R"({ "shutdown_delay": 2 })", 2.0f},
                                           DelayCase{R"({ "shutdown_delay": 1.5 })", 1.5f},
                                           DelayCase{R"({ "shutdown_delay": "2" })", 0.0f}, DelayCase{"{}", 0.0f},
                                           DelayCase{R"({ "shutdown_delay": 1e39 })", 0.0f, true},
                                           DelayCase{R"({ "shutdown_delay": -1e39 })", 0.0f, true}));

// Holds entries to be passed over among good ones: the shader "broken", and an empty string and a
// number among the texture names, which leave just "A" and "B".
constexpr const char* full_config = R"({
  // comments are allowed
  "ecs": "data/ecs.json",
  "game_json": "data/game.json",
  "shader_library_path": "engine/shaders/library",
  "shaders": [
    { "name": "default", "path": "engine/shaders", "alias": "main", "inject": { "noise": "perlin" } },
    { "name": "broken", "path": "engine/shaders" },
    { "name": "sprite", "path": "engine/shaders" }
  ],
  "missing_texture_indicators": [ "A", "", 5, "B" ]
})";

TEST_F(EngineConfigurationTest, HandsTheRendererItsLibraryShadersAndMissingTextureNames) {
  host_->renderer = true;
  start_with(full_config);

  EXPECT_EQ(engine_->ecs_path, "data/ecs.json");
  EXPECT_EQ(engine_->get_game_json_path(), "data/game.json");
  // The configuration's shaders, then the scripts file's; "broken" has no fragment
  // stage and is skipped. The renderer puts each name at the front of its queue.
  EXPECT_THAT(host_->calls, ElementsAre("library engine/shaders/library", "shader main", "shader sprite",
                                        "shader sprite", "indicator A", "indicator B"));
  // "sprite" counts twice, once from each file: a repeated name is handed over again, not merged.
  ASSERT_EQ(host_->shaders.size(), 3u);
  const ShaderSource& main = host_->shaders[0];
  // The alias "main" is the name the host was called with, while the file name stays "default" and
  // is what the stage sources are found by.
  EXPECT_EQ(main.file_name, "default");
  EXPECT_EQ(main.path, "engine/shaders");
  EXPECT_EQ(main.vertex_source, "// default.v stage\n");
  EXPECT_EQ(main.fragment_source, "// default.f stage\n");
  EXPECT_EQ(main.geometry_source, "// default.g stage\n");
  EXPECT_EQ(main.inject.at("noise"), "perlin");
  // A missing geometry stage leaves an empty source and the shader is still handed over, unlike a
  // missing fragment stage.
  EXPECT_TRUE(host_->shaders[1].geometry_source.empty());
}

// The same configuration as above; only the host's renderer is missing.
TEST_F(EngineConfigurationTest, WithoutARendererNothingIsHandedOver) {
  start_with(full_config);
  EXPECT_TRUE(host_->calls.empty());
}

TEST_F(EngineConfigurationTest, AMissingConfigurationLeavesEveryDefault) {
  engine_->settings.config_path = (home_.path() / "absent.jsonc").string();
  EngineProbe::on_start(*engine_);
  EXPECT_TRUE(logged("Attempted to read json from missing file"));
  EXPECT_TRUE(engine_->ecs_path.empty());
  EXPECT_TRUE(engine_->game_json_path.empty());
  EXPECT_FLOAT_EQ(engine_->shutdown_delay, 0.0f);
}

TEST_F(EngineConfigurationTest, ReadsTheLuaTextsAndForgetsOnesWhoseFileWentAway) {
  // A copy of the fixture, so a script can be removed.
  const auto copy = home_.path() / "data";
  std::filesystem::copy(fixture("config"), copy, std::filesystem::copy_options::recursive);
  DataRoot data(copy);
  start_with("{}");
  // The list of names starts with an empty one, which is there even when no script is loaded.
  EXPECT_THAT(engine_->get_lua_function_names(), ElementsAre("", "wave"));
  EXPECT_EQ(engine_->lua_functions.at("wave"), "return i / n\n");

  std::filesystem::remove(copy / "engine" / "lua" / "wave.lua");
  // A second load replaces the earlier scripts; merely adding to them would keep "wave" although
  // its file is gone.
  engine_->load_lua_functions();
  EXPECT_THAT(engine_->get_lua_function_names(), ElementsAre(""));
}

// Before the mend a scripts file holding [] and a Lua path naming no file were skipped
// without a word, and the waves of those scripts made nothing.
TEST_F(EngineConfigurationTest, SaysWhichLuaScriptsItCannotLoad) {
  const auto copy = home_.path() / "data";
  std::filesystem::copy(fixture("config"), copy, std::filesystem::copy_options::recursive);
  DataRoot data(copy);
  // As the engine names it: under the data folder's own path.
  const std::string scripts = filesystem::to_utf8(filesystem::resolve(PathRoot::data, "engine/core/scripts.json"));
  start_with("{}");
  EXPECT_EQ(count_logged("Data warning in " + scripts +
                         ", object gone, key \"path\": \"engine/lua/missing.lua\" names no file under the data "
                         "folder; the script is not loaded and its waves make nothing"),
            1)
      << log_.text();
  EXPECT_EQ(count_logged("Data warning in"), 1) << "the scripts that load say nothing";

  struct Case {
    const char* text;
    std::string said;
  };
  // The damaged text is 9 bytes long, so the error at byte 9 points at its end, where the array's
  // content breaks off.
  const Case cases[] = {
      {"[]", "No Lua scripts are loaded: the scripts file " + scripts + " holds an array where an object should be"},
      {"{\"lua\": [", "No Lua scripts are loaded: the scripts file " + scripts + " is damaged (Invalid value. (at byte 9))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(copy / "engine" / "core" / "scripts.json", std::ios::trunc) << c.text;
    // Messages of the earlier load would otherwise be counted for this case.
    log_.clear();
    engine_->load_lua_functions();
    // Scripts loaded before are dropped too: "wave" was there after the start, and a scripts file
    // that cannot be used leaves none.
    EXPECT_TRUE(engine_->lua_functions.empty());
    EXPECT_EQ(count_logged("[   error] <Corvale nc> " + c.said), 1) << log_.text();
  }
}

}  // namespace
}  // namespace Corvale::testing
