/*
 * Runs the logging functions for real and checks what comes out on the console, in the log file
 * and through LogCapture. The fixture gives each case a temporary home and resets logging, so the
 * first line a case logs is what sets logging up. A case must therefore change the home, the
 * environment or the stdout capture before it logs. File checks read raw bytes from the logs
 * folder. Fatal errors run either in a child process, whose exit code and stderr are examined, or
 * in the test itself with a handler that throws.
 */
#include "support/temp_home.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"
#include "utility/log_capture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>

namespace Corvale {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TempHome;

// "Corvale Log [YYYY-MM-DD HH-MM-SS].log"
bool is_dated_log_name(const std::string& name) {
  // The lengths are 13 + 19 + 5, so a dated name has exactly 37 characters. Checking the size
  // first keeps the compare positions and the mask indexes below inside the name.
  const std::string head = "Corvale Log [";
  const std::string mask = "0000-00-00 00-00-00";
  const std::string tail = "].log";
  if (name.size() != head.size() + mask.size() + tail.size()) return false;
  if (name.compare(0, head.size(), head) != 0 || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  for (std::size_t i = 0; i < mask.size(); ++i) {
    char c = name[head.size() + i];
    // A '0' in the mask stands for one digit and other mask characters for themselves. Digits are
    // not checked for range, so month 99 would pass. The cast matters because std::isdigit is
    // undefined for negative char values.
    if (mask[i] == '0' ? !std::isdigit(static_cast<unsigned char>(c)) : c != mask[i]) return false;
  }
  return true;
}

std::string read_raw(const fs::path& path) {
  // Binary mode keeps line ends as they are on disk, which the check for "\r" relies on. A file
  // that cannot be opened reads as empty text.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the pattern puts before the level: this file's name right-aligned in 25
// characters, then the line number left-aligned in 3.
std::string location(int line) {
  std::string number = std::to_string(line);
  if (number.size() < 3) number.resize(3, ' ');
  return "[             log_test.cpp:" + number + "] [";
}

// Every case starts logging afresh under its own temporary home, and leaves it set up
// there, so that no later line can reach the real home folder.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_logging(); }
  void TearDown() override {
    // The handler is global, so one set by a case would otherwise run in a later case's fatal
    // error. The home member is destroyed after TearDown, so the logging set up here still finds
    // the temporary folder.
    set_critical_error_handler(nullptr);
    reset_logging();
    initialize_logging();
  }

  fs::path logs_folder() const { return home.save_folder() / "logs"; }
  std::vector<fs::path> log_files() const {
    std::vector<fs::path> files;
    // With the error code a missing logs folder gives an empty list instead of an exception.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(logs_folder(), ignored)) files.push_back(entry.path());
    return files;
  }
  // Two sinks mean console and file, one means console alone. Call it after a line has been
  // logged: spdlog::get returns null for a name that is not registered.
  std::size_t sink_count() const { return spdlog::get("Corvale Log")->sinks().size(); }

  TempHome home;
};

TEST_F(LoggingTest, LinesHaveTheProgramsLayout) {
  struct Case {
    std::function<void()> call;
    int line;
    std::string rest;
  };
  // Each call shares its source line with __LINE__, because the layout prints the place of the
  // call; wrapping an entry over two lines can break its expected number. Levels are right-aligned
  // in 8 characters, as in "    info" and "critical".
  const Case cases[] = {
      {[] { log_info(::log_category(), "Starting the engine"); }, __LINE__, "    info] <global nc> Starting the engine"},
      {[] { log_warn(Corvale::log_category(), "disk {} full", 3); }, __LINE__, " warning] <Corvale nc> disk 3 full"},
      {[] { log_error(Corvale::log_category(), "{}/{}", "a", 2.5); }, __LINE__, "   error] <Corvale nc> a/2.5"},
      {[] { log_trace("t", "x"); }, __LINE__, "   trace] <t> x"},
      {[] { log_debug("d", "y"); }, __LINE__, "   debug] <d> y"},
      {[] { log(LogLevel::critical, "c", "z"); }, __LINE__, "critical] <c> z"},
      // Without arguments the text is final: its braces stay.
      {[] { log_info("obj", "kept {} and {0} and {"); }, __LINE__, "    info] <obj> kept {} and {0} and {"},
      // The category is a value, never part of the format.
      {[] { log_info("name{with}{braces", "value {}", 5); }, __LINE__, "    info] <name{with}{braces> value 5"},
      {[] { log_warn("name{", "plain"); }, __LINE__, " warning] <name{> plain"},
      {[] { log_info("obj", "{} looks like {{}}", std::string("text")); }, __LINE__, "    info] <obj> text looks like {}"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the whole text can be compared with exactly one line.
    LogCapture capture;
    c.call();
    EXPECT_EQ(capture.text(), location(c.line) + c.rest + "\n");
  }
}

TEST_F(LoggingTest, AFormatThatDoesNotFitIsReportedAndSkipped) {
  LogCapture capture;
  ::testing::internal::CaptureStderr();
  // A literal that does not fit is a build error; a text known only at run time can
  // still miss, and must cost that line alone.
  log_info("obj", fmt::runtime("two {} {}"), 1);
  log_info("obj", fmt::runtime("stray { {}"), 1);
  log_info("obj", "after");
  // Ends the stderr capture before the checks, so their own failure messages are not swallowed.
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(errors, HasSubstr("two {} {}"));
  EXPECT_THAT(errors, HasSubstr("stray { {}"));
  // One line in all: neither misfit leaves a partial line behind, and logging goes on after them.
  ASSERT_EQ(capture.lines().size(), 1u) << capture.text();
  EXPECT_THAT(capture.text(), HasSubstr("<obj> after"));
}

TEST_F(LoggingTest, TheLogFileIsDatedAndGetsWarningsAtOnce) {
  log_info(Corvale::log_category(), "first");
  log_warn(Corvale::log_category(), "second");
  const auto files = log_files();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(is_dated_log_name(name)) << name;
  // The warning flushes the file, the info line before it included; lines end in LF.
  const std::string text = read_raw(files[0]);
  // The "[" right after the line end shows that the next line follows at once, with no "\r" or
  // blank line between them.
  EXPECT_THAT(text, HasSubstr("    info] <Corvale nc> first\n["));
  EXPECT_THAT(text, HasSubstr(" warning] <Corvale nc> second\n"));
  EXPECT_THAT(text, Not(HasSubstr("\r")));
  EXPECT_EQ(sink_count(), 2u);
}

TEST_F(LoggingTest, FlushWritesLowerLevelsOut) {
  log_debug(Corvale::log_category(), "quiet line");
  // A debug line does not flush by itself as a warning does, so without this call the text could
  // still sit in a buffer when the file is read.
  flush_logs();
  const auto files = log_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(read_raw(files[0]), HasSubstr("<Corvale nc> quiet line"));
}

TEST_F(LoggingTest, AnUnusableSaveFolderLeavesConsoleLogging) {
  // A file where the save folder's parent should be; works even for root.
  fs::remove_all(home.path() / "data");
  // The temporary stream closes at the end of the statement, so the blocking file exists before
  // the first line sets logging up.
  std::ofstream(home.path() / "data") << "not a folder";
  ::testing::internal::CaptureStdout();
  log_warn(Corvale::log_category(), "still {}", "logging");
  const std::string console = ::testing::internal::GetCapturedStdout();
  // The failed opening is reported on the console, within the same call that then prints the line
  // itself.
  EXPECT_THAT(console, HasSubstr("Unable to open the log file"));
  EXPECT_THAT(console, HasSubstr("<Corvale nc> still logging"));
  EXPECT_EQ(sink_count(), 1u);

  create_input_log();
  // The input log has no folder to go to either, so it is not registered, and the main log keeps
  // working.
  EXPECT_EQ(spdlog::get("Input Log"), nullptr);
  LogCapture capture;
  log_error(Corvale::log_category(), "and on");
  EXPECT_THAT(capture.text(), HasSubstr("<Corvale nc> and on"));
}

TEST_F(LoggingTest, WithoutHomeThereIsNoLogFileAndNoMessage) {
  for (const char* name : {"HOME", "XDG_DATA_HOME"}) unsetenv(name);
  // The folder roots are cached, so clearing the variables has to be followed by this reset before
  // logging looks for its folder.
  filesystem::reset_cached_roots();
  ::testing::internal::CaptureStdout();
  log_info(Corvale::log_category(), "console only");
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(sink_count(), 1u);
  EXPECT_THAT(console, HasSubstr("console only"));
  // Having no home is treated as a normal state: unlike the unusable folder above, it gives no
  // message.
  EXPECT_THAT(console, Not(HasSubstr("Unable")));
  create_input_log();
  EXPECT_EQ(spdlog::get("Input Log"), nullptr);
  EXPECT_FALSE(fs::exists(home.path() / "data"));
}

TEST_F(LoggingTest, TheInputLogHoldsRecordsAlone) {
  log_info(Corvale::log_category(), "Starting the engine");
  create_input_log();
  auto input = spdlog::get("Input Log");
  ASSERT_NE(input, nullptr);
  // Creating the second logger must not make it the default, or the program's ordinary lines would
  // land among the input records.
  EXPECT_EQ(spdlog::default_logger()->name(), "Corvale Log");
  input->info("F 0.016667");
  input->info("B 4 0");
  flush_logs();
  // The exact comparison shows that records carry no time, level or category, and that the engine
  // line stayed out.
  EXPECT_EQ(read_raw(logs_folder() / "Corvale Input.log"), "F 0.016667\nB 4 0\n");
}

using LoggingDeathTest = LoggingTest;

// GoogleTest runs suites named *DeathTest before the others, which is what the alias is for. The
// child exits with 1, and the parent then finds the child's line in the one log file they share.
TEST_F(LoggingDeathTest, FatalExitsWithOneAndItsLineReachesTheFile) {
  log_info(Corvale::log_category(), "before");
  flush_logs();  // nothing buffered may be written twice by the forked child
  EXPECT_EXIT(log_fatal(Corvale::log_category(), "boom {}", 7), ::testing::ExitedWithCode(1), "");
  const auto files = log_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(read_raw(files[0]), HasSubstr("[critical] <Corvale nc> boom 7\n"));
}

TEST_F(LoggingDeathTest, FatalRunsTheHandlerThenExits) {
  // The handler writes to stderr because EXPECT_EXIT matches its last argument against the child's
  // stderr. A handler that returns does not stop the exit.
  set_critical_error_handler([] { std::fputs("audio shut down\n", stderr); });
  EXPECT_EXIT(log_fatal("obj", "fatal"), ::testing::ExitedWithCode(1), "audio shut down");
}

TEST_F(LoggingTest, AThrowingHandlerRaisesCriticalErrorInsteadOfExiting) {
  // Throwing is the way out of log_fatal without ending the process: the exception passes through
  // to the caller, and the line has still been logged.
  set_critical_error_handler([] { throw CriticalError(); });
  LogCapture capture;
  try {
    log_fatal(Corvale::log_category(), "shader {} failed", "sprite");
    FAIL() << "log_fatal returned";
  } catch (const CriticalError& error) {
    EXPECT_STREQ(error.what(), "Critical Error");
  }
  EXPECT_THAT(capture.text(), HasSubstr("[critical] <Corvale nc> shader sprite failed"));
}

}  // namespace
}  // namespace Corvale
