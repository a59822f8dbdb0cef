// The flow fuzzer: seeded random players on the shipped game, the flow's invariants
// checked after every frame. As many seeds as fit in the time budget are played, one
// after the other from the first; a seed that breaks an invariant is written out as
// an input log that `corvale` plays back. By hand, for longer: scripts/flow_fuzz.sh.
//   CORVALE_FLOW_FUZZ_SECONDS  the budget (default about three minutes, less under
//                              the sanitizers)
//   CORVALE_FLOW_FUZZ_SEED     the first seed (default 1)
//   CORVALE_FLOW_FUZZ_FRAMES   the longest game of one seed, in frames
//   CORVALE_FLOW_FUZZ_REPLAY   an input log to play with the invariants instead
//   CORVALE_FLOW_OUT           where failing logs go (default: beside this program)
#include "flow_playback/flow_invariants.hpp"
#include "flow_playback/random_player.hpp"
#include "flow_playback/shipped_game.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>
#include <string>

namespace Corvale::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double default_budget_seconds = 45.0;
#else
constexpr double default_budget_seconds = 170.0;
#endif
constexpr uint64_t default_frames_per_seed = 9000;  // five minutes of game
// Played quietly after a broken invariant, so the written log shows what follows.
constexpr int frames_after_failure = 90;
constexpr int failures_reported = 3;

// How often the players reached each screen, for the summary.
const std::vector<std::string>& screens_reported() {
  static const std::vector<std::string> names = {
      "on_arrive_title", "on_arrive_letter", "on_game_start", "on_game_pause", "on_audio_menu_open",
      "on_controls_menu_open", "on_confirm_quit_menu_open", "on_arrive_credits", "on_arrive_pause",
      "on_game_stop", "on_arrive_ending", "on_engine_stop"};
  return names;
}

double number_from_environment(const char* name, double fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end && *end == '\0' ? value : fallback;
}

struct Verdict {
  std::vector<std::string> broken;
  uint64_t frame = 0;
  std::vector<std::string> last_events;  // the flow's latest events at that frame
  std::vector<std::string> scenes_on;    // and the scenes switched on
};

constexpr std::size_t events_reported = 30;

// Checks every frame; the first frame that breaks a rule is kept.
void watch(ShippedGame& game, FlowInvariants& invariants, Verdict& verdict) {
  game.set_frame_check([&invariants, &verdict](ShippedGame& played) {
    if (!verdict.broken.empty()) return;
    verdict.broken = invariants.check(played);
    verdict.frame = played.frames_played();
    const auto& events = played.events();
    const std::size_t from = events.size() > events_reported ? events.size() - events_reported : 0;
    verdict.last_events.assign(events.begin() + static_cast<std::ptrdiff_t>(from), events.end());
    verdict.scenes_on = played.scenes_on();
  });
}

std::string report(const std::string& what, const Verdict& verdict, const std::filesystem::path& log) {
  return fmt::format(
      "{} broke the flow at frame {}:\n  {}\nwith the scenes {} on, after the events {}\n"
      "replay it from the build folder: ./corvale {}",
      what, verdict.frame, fmt::join(verdict.broken, "\n  "), fmt::join(verdict.scenes_on, " "),
      fmt::join(verdict.last_events, " "), log.string());
}

TEST(FlowFuzz, TheFlowHoldsWhateverIsPressed) {
  if (std::getenv("CORVALE_FLOW_FUZZ_REPLAY")) GTEST_SKIP() << "a replay was asked for";
  const double budget = number_from_environment("CORVALE_FLOW_FUZZ_SECONDS", default_budget_seconds);
  const auto first = static_cast<uint32_t>(number_from_environment("CORVALE_FLOW_FUZZ_SEED", 1));
  const auto frames = static_cast<uint64_t>(number_from_environment("CORVALE_FLOW_FUZZ_FRAMES", default_frames_per_seed));
  const auto started = std::chrono::steady_clock::now();
  const auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };

  int failures = 0;
  uint32_t seed = first;
  uint64_t frames_played = 0;
  std::map<std::string, int> reached;
  for (; spent() < budget && failures < failures_reported; ++seed) {
    ShippedGame game;
    FlowInvariants invariants;
    Verdict verdict;
    watch(game, invariants, verdict);
    RandomPlayer player(seed);
    while (verdict.broken.empty() && game.frames_played() < frames && player.step(game)) {
    }
    frames_played += game.frames_played();
    for (const std::string& screen : screens_reported()) reached[screen] += game.delivered(screen);
    if (verdict.broken.empty()) continue;
    ++failures;
    for (int i = 0; i < frames_after_failure && game.frame(); ++i) {
    }
    const auto log = output_folder() / fmt::format("flow_fuzz_seed_{}.log", seed);
    game.write_log(log);
    ADD_FAILURE() << report(fmt::format("seed {}", seed), verdict, log);
  }
  std::vector<std::string> counts;
  for (const auto& [screen, times] : reached) counts.push_back(fmt::format("{} {}", screen, times));
  std::cout << fmt::format("flow fuzz: seeds {} to {}, {} frames in {:.0f} s; reached {}\n", first, seed - 1,
                           frames_played, spent(), fmt::join(counts, ", "));
  RecordProperty("seeds", static_cast<int>(seed - first));
}

// Plays a given input log (a failing seed's, or one recorded with `corvale -record`)
// with the invariants checked after every frame.
TEST(FlowFuzz, ReplaysAGivenLog) {
  const char* path = std::getenv("CORVALE_FLOW_FUZZ_REPLAY");
  if (!path) GTEST_SKIP() << "set CORVALE_FLOW_FUZZ_REPLAY to an input log";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;
  ShippedGame game;
  FlowInvariants invariants;
  Verdict verdict;
  watch(game, invariants, verdict);
  for (std::string line; std::getline(in, line) && !game.ended();) game.play_line(line);
  EXPECT_TRUE(verdict.broken.empty()) << report(path, verdict, path);
}

}  // namespace
}  // namespace Corvale::testing
