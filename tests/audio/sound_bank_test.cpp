/*
 * Checks sound data at three stages: evaluating a curve, turning bank JSON into a bank or an error
 * message, and finding a bank's file on disk. The parser tests work on text held in the test, so
 * only the lookup test touches the filesystem. No state passes between tests; each builds its own
 * curve, bank or device.
 */
#include "platform/sound_bank.hpp"
#include "platform/sound_file_device.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

TEST(SoundCurve, IsPiecewiseLinearAndFlatBeyondItsEnds) {
  SoundCurve curve{{{20.0f, 0.0f}, {60.0f, 1.0f}, {100.0f, 0.5f}}};
  struct Case {
    float x;
    float y;
  };
  // Halfway between two points gives the mean of their values: 40 lies midway from 20 to 60, so 0
  // and 1 give 0.5, and 80 lies midway from 60 to 100, so 1 and 0.5 give 0.75. Outside 20 to 100
  // the nearest end's value holds.
  for (const Case& c : std::vector<Case>{{-5.0f, 0.0f}, {20.0f, 0.0f}, {40.0f, 0.5f}, {60.0f, 1.0f},
                                         {80.0f, 0.75f}, {100.0f, 0.5f}, {1e9f, 0.5f}}) {
    EXPECT_FLOAT_EQ(curve.at(c.x), c.y) << "at " << c.x;
  }
}

TEST(SoundBankFormat, ReadsSoundsEventsParametersAndBindings) {
  std::string error;
  auto bank = parse_sound_bank(R"({
    "sounds": {"a": {"file": "a.wav", "bus": "music", "gain": 0.5, "loop": true}, "b": {"file": "b.ogg"}},
    "events": {
      "on_one": {"play": "a"},
      "on_some": [{"play": ["a", "b"], "pitch": [0.9, 1.1]}, {"stop": "a"}],
      "on_fixed": {"play": "b", "pitch": 2}
    },
    "parameters": {"p": 30, "q": {"default": 500, "min": -10, "max": 10}},
    "bindings": [{"parameter": "p", "sound": "a", "target": "pitch", "curve": [[100, 2], [0, 1]]},
                 {"parameter": "q", "bus": "music"}]
  })", error);
  // Stops here when parsing fails, because everything below dereferences the bank.
  ASSERT_TRUE(bank) << error;
  EXPECT_EQ(bank->sounds["a"].bus, "music");
  EXPECT_FLOAT_EQ(bank->sounds["a"].gain, 0.5f);
  EXPECT_TRUE(bank->sounds["a"].loop);
  // Sound "b" gives only its file, so these three lines pin the defaults.
  EXPECT_EQ(bank->sounds["b"].bus, "master");
  EXPECT_FLOAT_EQ(bank->sounds["b"].gain, 1.0f);
  EXPECT_FALSE(bank->sounds["b"].loop);

  // An event is either one action object or an array of them, and the array's order is kept: play
  // first, then stop.
  ASSERT_EQ(bank->events["on_some"].size(), 2u);
  EXPECT_EQ(bank->events["on_some"][0].sounds, (std::vector<std::string>{"a", "b"}));
  EXPECT_FLOAT_EQ(bank->events["on_some"][0].pitch_low, 0.9f);
  EXPECT_FLOAT_EQ(bank->events["on_some"][0].pitch_high, 1.1f);
  EXPECT_EQ(bank->events["on_some"][1].kind, SoundAction::Kind::stop);
  // A single pitch number reaches the high end of the range as well, and an event without a pitch
  // has a low end of 1.
  EXPECT_FLOAT_EQ(bank->events["on_fixed"][0].pitch_high, 2.0f);
  EXPECT_FLOAT_EQ(bank->events["on_one"][0].pitch_low, 1.0f);

  EXPECT_FLOAT_EQ(bank->parameters["p"].default_value, 30.0f);
  // The default 500 lies outside -10 to 10 and is brought down to 10.
  EXPECT_FLOAT_EQ(bank->parameters["q"].default_value, 10.0f) << "a default is kept within its range";
  ASSERT_EQ(bank->bindings.size(), 2u);
  EXPECT_EQ(bank->bindings[0].target, SoundBinding::Target::pitch);
  // The text lists the point at 100 before the one at 0. Once sorted, 50 is midway between factors
  // 1 and 2, giving 1.5.
  EXPECT_FLOAT_EQ(bank->bindings[0].curve.at(50.0f), 1.5f) << "points are sorted";
  EXPECT_EQ(bank->bindings[1].target, SoundBinding::Target::gain);
  EXPECT_TRUE(bank->bindings[1].curve.points.empty());
}

TEST(SoundBankFormat, RefusesWhatItCannotPlay) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The event texts play a sound "a" that they never define, and the binding texts use an
  // undeclared "p"; the expected message is still about the malformed entry itself.
  const std::vector<Case> cases = {
      {"[1, 2]", "it holds an array where an object should be"},
      {"{\"sounds\": ", "it is damaged: Invalid value. (at byte 11)"},
      {R"({"sounds": {"a": {"bus": "x"}}})", "sound \"a\" names no \"file\""},
      {R"({"sounds": {"a": {"file": "a.wav", "gain": -1}}})", "sound \"a\": \"gain\" is negative"},
      {R"({"sounds": {"a": {"file": "a.wav", "loop": 1}}})", "sound \"a\": \"loop\" is not true or false"},
      {R"({"events": {"e": {"play": "a", "stop": "a"}}})",
       "event \"e\": an action needs exactly one of \"play\" and \"stop\""},
      {R"({"events": {"e": {"play": []}}})", "event \"e\": \"play\" names no sound"},
      {R"({"events": {"e": {"play": "a", "pitch": [2, 1]}}})",
       "event \"e\": \"pitch\" is not a positive number or a rising [low, high] pair"},
      {R"({"events": {"e": {"play": "a", "pitch": 0}}})",
       "event \"e\": \"pitch\" is not a positive number or a rising [low, high] pair"},
      {R"({"parameters": {"p": {"min": 5, "max": 1}}})", "parameter \"p\": \"max\" is below \"min\""},
      {R"({"parameters": {"p": "loud"}})", "parameter \"p\" is neither a number nor an object"},
      {R"({"bindings": [{"parameter": "p", "bus": "b", "sound": "s"}]})",
       "a binding of \"p\" needs exactly one of \"bus\" and \"sound\""},
      {R"({"bindings": [{"parameter": "p", "bus": "b", "target": "volume"}]})",
       "a binding of \"p\": \"target\" is neither \"gain\" nor \"pitch\""},
      {R"({"bindings": [{"parameter": "p", "bus": "b", "curve": [[0, -1]]}]})",
       "a binding of \"p\": a curve point is not a [value, factor] pair with a factor of 0 or more"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_sound_bank(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace Corvale::testing

namespace Corvale::testing {
namespace {

TEST(SoundFileDevice, FindsBanksInTheLanguageFolderFirstAndRefusesOverlongFolders) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const auto base = std::filesystem::temp_directory_path() / ("sound_device_" + std::to_string(::getpid()));
  std::filesystem::create_directories(base / "english");
  std::ofstream(base / "bank.json") << "{}";
  std::ofstream(base / "english" / "bank.json") << "{}";
  std::ofstream(base / "only_plain.json") << "{}";

  SoundFileDevice device;
  ASSERT_TRUE(device.add_base_path(base));
  EXPECT_EQ(device.locate("bank"), base / "bank.json");
  device.set_language("english");
  EXPECT_EQ(device.locate("bank"), base / "english" / "bank.json");
  // With a language set, a bank missing from its folder is still found in the base folder.
  EXPECT_EQ(device.locate("only_plain"), base / "only_plain.json");
  EXPECT_EQ(device.locate("bank.json"), base / "english" / "bank.json");
  EXPECT_TRUE(device.locate("missing").empty());
  EXPECT_TRUE(device.locate("").empty());

  // Leaves exactly 8 characters below the limit, 7 for "english" and 1 for a separator. Dropping
  // one x makes room for the leading slash, so the length stays the same.
  const std::string long_folder(SoundFileDevice::max_path_length - std::string("english").size() - 1, 'x');
  EXPECT_FALSE(device.add_base_path("/" + long_folder.substr(1)));
  EXPECT_EQ(device.base_paths().size(), 1u);
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace Corvale::testing
