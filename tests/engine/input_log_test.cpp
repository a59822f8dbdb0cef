/*
 * Covers the input log from single lines to whole sessions: reading and writing one record, then
 * recording with a running engine and playing the result back. A line starts with a letter for its
 * kind: F for a frame with its number and step, B for a button, A for an axis and W for a window.
 * Playback takes a frame's step from its F record and hands the other records to the host. The
 * playback tests write a log, start the engine on it and read the steps it took from the journal.
 */
#include "core/input_log.hpp"
#include "engine_test_support.hpp"
#include "utility/log.hpp"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using input_log::RecordKind;

// The problem is matched as a substring, so a row can give just the telling part, such as "step".
struct ParseCase {
  std::string line;
  RecordKind kind;
  std::string problem;  // part of the reason a refused record gives
};

class RecordParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RecordParseTest, ReadsEachKindAndRefusesWhatTheGameCannotTake) {
  const ParseCase& c = GetParam();
  const input_log::Record record = input_log::parse(c.line);
  EXPECT_EQ(record.kind, c.kind) << c.line;
  EXPECT_NE(record.problem.find(c.problem), std::string::npos) << record.problem;
}

// Refused and malformed differ in what playback does next: a refused line is skipped with a
// warning, a malformed one ends the run with an exception. A line is refused when its fields can
// be read but a value lies outside its range, as in "B4 4", and malformed when a field is absent
// or is no number, as in "B1" or "F1 0.016x". The large values are chosen to wrap: 4294967297 is
// 2^32 + 1 and would pass for 1 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordParseTest,
    ::testing::Values(ParseCase{"F12 0.016", RecordKind::frame, ""}, ParseCase{"F3 1e-07", RecordKind::frame, ""},
                      ParseCase{"B89 3", RecordKind::button, ""}, ParseCase{"A1 -0.5 0.25", RecordKind::axis, ""},
                      ParseCase{"W10 20 1600 900", RecordKind::window, ""}, ParseCase{"", RecordKind::ignored, ""},
                      ParseCase{"# note", RecordKind::ignored, ""},
                      ParseCase{"B90 0", RecordKind::refused, "button 90 is outside 0..89"},
                      ParseCase{"B-1 0", RecordKind::refused, "button -1"},
                      ParseCase{"B4 4", RecordKind::refused, "button state 4 is outside 0..3"},
                      ParseCase{"A2 0 0", RecordKind::refused, "axis 2 is outside 0..1"},
                      ParseCase{"W0 0 0 900", RecordKind::refused, "window size 0 x 900"},
                      ParseCase{"W0 0 1600 -1", RecordKind::refused, "window size 1600 x -1"},
                      ParseCase{"F2 nan", RecordKind::refused, "step"}, ParseCase{"F2 -0.5", RecordKind::refused, "step"},
                      ParseCase{"Fx", RecordKind::malformed, ""}, ParseCase{"F4 abc", RecordKind::malformed, ""},
                      ParseCase{"B1", RecordKind::malformed, ""}, ParseCase{"A1 0.5", RecordKind::malformed, ""},
                      ParseCase{"W1 2 3", RecordKind::malformed, ""},
                      // Numbers beyond their field's range are refused; the C reader wrapped them.
                      ParseCase{"B4294967297 1", RecordKind::refused, "button 4294967297 is out of range"},
                      ParseCase{"B1 4294967296", RecordKind::refused, "button state 4294967296 is out of range"},
                      ParseCase{"W99999999999 0 1 1", RecordKind::refused, "left 99999999999 is out of range"},
                      ParseCase{"W0 0 4294967297 4294967297", RecordKind::refused, "width 4294967297 is out of range"},
                      ParseCase{"F-1 0.016", RecordKind::refused, "frame -1 is out of range"},
                      ParseCase{"F18446744073709551616 0.016", RecordKind::refused, "frame 18446744073709551616"},
                      ParseCase{"A1 1e39 0", RecordKind::refused, "x 1e39 is out of range"},
                      ParseCase{"F1 0.016x", RecordKind::malformed, ""},
                      // A frame beyond a minute is no stall to wait for.
                      ParseCase{"F5 60.5", RecordKind::refused, "step 60.5 is longer than a minute"},
                      ParseCase{"F5 60", RecordKind::frame, ""}, ParseCase{"F5 3", RecordKind::frame, ""}));

TEST(RecordParse, FieldsReadExactly) {
  // This is the largest unsigned 64-bit number; one more is refused in the table above. A reader
  // that went through a double would round it.
  const input_log::Record frame = input_log::parse("F18446744073709551615 0.016666668");
  EXPECT_EQ(frame.kind, RecordKind::frame);
  EXPECT_EQ(frame.frame, 18446744073709551615ull);
  EXPECT_EQ(frame.step, 0.016666668f);
  // The lowest and the highest 32-bit value must both pass, so the range check has to include its
  // ends.
  const input_log::Record window = input_log::parse("W-2147483648 2147483647 1 2");
  EXPECT_EQ(window.kind, RecordKind::window);
  EXPECT_EQ(window.left, -2147483648);
  EXPECT_EQ(window.top, 2147483647);
}

TEST(RecordFormat, WritesTheShortestFormThatReadsBack) {
  EXPECT_EQ(input_log::frame_record(7, 0.5f), "F7 0.5");
  EXPECT_EQ(input_log::frame_record(0, 0.016666668f), "F0 0.016666668");
  EXPECT_EQ(input_log::button_record(1, 2), "B1 2");
  EXPECT_EQ(input_log::axis_record(1, 0.25f, -0.5f), "A1 0.25 -0.5");
  EXPECT_EQ(input_log::window_record(-8, 0, 1600, 900), "W-8 0 1600 900");
  // The comparison is exact: a step that came back even slightly different would make a replay
  // drift from the session it was recorded in.
  for (float step : {0.016666668f, 1e-7f, 0.033f, 2.5f}) {
    const input_log::Record record = input_log::parse(input_log::frame_record(3, step));
    EXPECT_EQ(record.step, step);
  }
}

class PlaybackTest : public RunningEngineTest {
 protected:
  // Playback waits for real time to pass, so the clock must move.
  PlaybackTest() { step_clock_by(0.01); }
  // spdlog keeps its loggers in one registry for the whole process and refuses a second one of the
  // same name, so the logger must go before another test creates it. Dropping a name that is not
  // registered does nothing.
  ~PlaybackTest() override { spdlog::drop("Input Log"); }

  // Each call replaces the same file, so one test can write several logs in turn. The stream
  // closes when the function returns, which puts the text on disk before playback opens it.
  std::string write_log(const std::vector<std::string>& lines) {
    const auto path = home_.path() / "session.log";
    std::ofstream out(path);
    for (const auto& line : lines) out << line << "\n";
    return path.string();
  }
  // Picks the updates of probe "a" out of the journal. The prefix is nine characters long, so "a
  // update 0.01" gives 0.01; other entries, such as the shutdown, are passed over.
  std::vector<float> played_steps() {
    std::vector<float> steps;
    for (const auto& entry : journal()) {
      if (entry.rfind("a update ", 0) == 0) steps.push_back(std::stof(entry.substr(9)));
    }
    return steps;
  }
  int play(const std::string& path) { return engine_->start(settings(EngineMode::playback, 0.0f, path)); }
};

TEST_F(PlaybackTest, RecordedFramesPlayBackInOrderWithTheirInput) {
  create_input_log();
  step_clock_by(0.5);
  // The window suspends the engine for two passes: those passes repeat a frame number.
  host_->window = host_->open = true;
  int pass = 0;
  // With one message per pass, the number of messages is the number of passes. The frame count
  // stands still in passes 2 and 3, so passes 2, 3 and 4 all write frame 1 and pass 5 writes frame
  // 2.
  host_->on_message = [&] {
    ++pass;
    engine_->suspended = pass == 2 || pass == 3;
    if (pass == 5) engine_->stop();
  };
  host_->one_message_per_pass = true;
  ASSERT_EQ(engine_->start(settings(EngineMode::record, 0.0f)), 0);
  // The logger may still hold lines in its buffer; without the flush the file read below could be
  // short.
  spdlog::get("Input Log")->flush();

  std::vector<std::string> lines;
  std::ifstream recorded(home_.save_folder() / "logs" / "Corvale Input.log");
  for (std::string line; std::getline(recorded, line);) lines.push_back(line);
  // Unclamped elapsed time, written also while suspended.
  EXPECT_THAT(lines, ElementsAre("F0 0.5", "F1 0.5", "F1 0.5", "F1 0.5", "F2 0.5"));

  // The window's records of a frame follow its frame record and reach the next one.
  lines.insert(lines.begin() + 1, {"B4 0", "A1 0.25 0.5", "W0 0 800 600"});
  // The host, the journal, the actions and the log outlive the engine, so what the recording run
  // left in them is cleared before the playback is counted.
  fresh_engine();
  host_->calls.clear();
  host_->window = false;
  host_->one_message_per_pass = false;
  journal().clear();
  ProbeSystem::update_actions().clear();
  log_.clear();

  EXPECT_EQ(play(write_log(lines)), 0);

  EXPECT_EQ(played_steps().size(), 5u);  // every frame record, each clamped
  EXPECT_EQ(played_steps().front(), Engine::max_step);
  EXPECT_THAT(host_->calls, ElementsAre("button 4 0", "axis 1 0.25 0.5", "window 0 0 800 600"));
  // The count jumps back after each repeated number.
  EXPECT_EQ(count_logged("Playback warning: Out of sync at frame 2"), 2);
  // Traced through the records 0, 1, 1, 1, 2: after the first 1 the count is 2, the next record
  // says 1, so it warns, goes back to 1 and rises to 2 again. The third 1 repeats this, then
  // record 2 matches and leaves 3.
  EXPECT_EQ(engine_->frame_count, 3u);
}

TEST_F(PlaybackTest, RefusedAndUnknownLinesAreSkippedWithAWarningNamingTheLine) {
  // The lines to skip stand between two frame records, so the absence of an "Out of sync" warning
  // shows that they do not advance the frame count.
  EXPECT_EQ(play(write_log({"F0 0.01", "", "B95 0", "Z what", "W1 1 0 0", "F1 0.02"})), 0);
  EXPECT_EQ(played_steps(), (std::vector<float>{0.01f, 0.02f}));
  EXPECT_TRUE(logged("Playback warning: ignoring the line B95 0 (button 95 is outside 0..89)"));
  EXPECT_TRUE(logged("Playback warning: ignoring the line W1 1 0 0"));
  EXPECT_TRUE(host_->calls.empty());
  EXPECT_FALSE(logged("Out of sync"));
}

TEST_F(PlaybackTest, AMalformedRecordIsFatal) {
  // The axis record lacks its second value. Both frames before it have been played by then, so the
  // count in the message is 2.
  EXPECT_THROW(play(write_log({"F0 0.01", "F1 0.01", "A1 0.5"})), CriticalError);
  EXPECT_TRUE(logged("[critical] <Corvale nc> Unable to read past frame 2 in the recording, failed on line A1 0.5"));
  EXPECT_EQ(played_steps().size(), 2u);
}

struct NothingToPlayCase {
  const char* title;
  bool exists;
  std::vector<std::string> lines;
  // The last part of the logged message, after the path and a colon.
  const char* error;
};

class NothingToPlayTest : public PlaybackTest, public ::testing::WithParamInterface<NothingToPlayCase> {};

TEST_P(NothingToPlayTest, EndsWithAnErrorNamingTheFile) {
  const NothingToPlayCase& c = GetParam();
  const std::string path = c.exists ? write_log(c.lines) : (home_.path() / "missing.log").string();
  // Having nothing to play is an ordinary failure: start returns 1 and throws nothing, unlike the
  // malformed record above.
  EXPECT_EQ(play(path), 1) << c.title;
  EXPECT_TRUE(logged("[   error] <Corvale nc> Unable to play back " + path + ": " + c.error)) << c.title;
  EXPECT_EQ(journal().back(), "a shutdown");  // the shutdown steps still run
}

// The cases are named by index because GoogleTest allows only letters, digits and underscores in a
// name, and one title has a space.
INSTANTIATE_TEST_SUITE_P(Files, NothingToPlayTest,
                         ::testing::Values(NothingToPlayCase{"missing", false, {}, "there is no such file"},
                                           NothingToPlayCase{"empty", true, {}, "it holds no frame records"},
                                           NothingToPlayCase{"input only", true, {"B1 0", "B1 2"},
                                                             "it holds no frame records"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(PlaybackTest, HoldsEachFrameUntilRealTimeCatchesUp) {
  // The clock moves in steps of a millisecond, fine enough for the 10 ms allowed on either side of
  // the expected 0.15 s, three frames of 0.05 s.
  step_clock_by(0.001);
  const int64_t before = clock_now();
  EXPECT_EQ(play(write_log({"F0 0.05", "F1 0.05", "F2 0.05"})), 0);
  const double waited = static_cast<double>(clock_now() - before) / 1e9;
  EXPECT_GE(waited, 0.15 - 0.01);
  EXPECT_LT(waited, 0.15 + 0.01);
}

// A stop during playback ends it as it ends any run: the frames of the shutdown delay
// are played, held to real time as before, and then the run ends, also when the
// recording goes on. Before the mend the rest of the log played unheld to its end.
TEST_F(PlaybackTest, AStopPlaysTheShutdownDelayHeldToRealTimeThenEnds) {
  // frames_played includes the frame of the stop. After it come enough frames of 0.1 s to cover
  // the delay, unless the log ends first: 0.25 takes three more and makes 4, 0.15 takes two more
  // and makes 3.
  const struct {
    const char* title;
    float shutdown_delay;
    std::vector<std::string> lines;
    size_t frames_played;
  } cases[] = {
      {"a delay of two and a half frames", 0.25f, {"F0 0.1", "F1 0.1", "F2 0.1", "F3 0.1", "F4 0.1", "F5 0.1"}, 4},
      {"no delay: the frame of the stop is the last", 0.0f, {"F0 0.1", "F1 0.1", "F2 0.1"}, 1},
      {"the log ends first", 5.0f, {"F0 0.1", "F1 0.1", "F2 0.1"}, 3},
      // The stop comes during a recorded stall that runs far ahead: the delay is
      // still held from the stop on, and the stall is not waited out.
      {"a stop after a long frame", 0.15f, {"F0 2.0", "F1 0.1", "F2 0.1", "F3 0.1", "F4 0.1"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    fresh_engine();
    journal().clear();
    // The action below is tied to pass 1, so the count has to start again for each case.
    passes_ = 0;
    step_clock_by(0.001);
    in_pass(1, [this] { engine_->stop(); });
    const std::string path = write_log(c.lines);
    // The list of sleeps runs on through all the cases, so each one looks only at what was added
    // after this point.
    const size_t sleeps_before = sleeps().size();
    ASSERT_EQ(engine_->start(settings(EngineMode::playback, c.shutdown_delay, path)), 0);
    EXPECT_EQ(played_steps().size(), c.frames_played);
    // Held: the frames after the stop waited for real time.
    if (c.frames_played > 1) {
      EXPECT_GT(sleeps().size(), sleeps_before);
    }
    // Sleeps are in nanoseconds. The limit is 0.1 s for each frame played plus 0.05 s of slack:
    // for the long first frame that is 0.35 s, far less than the 2 s its record claims.
    int64_t slept = 0;
    for (size_t i = sleeps_before; i < sleeps().size(); ++i) slept += sleeps()[i];
    EXPECT_LT(static_cast<double>(slept) / 1e9, 0.1 * static_cast<double>(c.frames_played) + 0.05)
        << "what the recording ran ahead before the stop is not waited out";
  }
}

}  // namespace
}  // namespace Corvale::testing
