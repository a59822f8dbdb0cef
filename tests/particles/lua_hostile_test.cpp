// Scripts written to escape the wave sandbox, to keep the game waiting or to take its
// memory. Each one stops its own wave with one logged message naming it, reaches no
// file, and leaves the game making waves as before.
#include "particles/particle_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using ::testing::HasSubstr;

// A string of 2^15 bytes, without the string library.
constexpr const char* long_string = "local s = 'x' for k = 1, 15 do s = s .. s end ";

struct Hostile {
  const char* label;
  std::string text;
  // Some of the logged message; empty when the wave must succeed.
  std::vector<const char*> said;  // any one of them
  // A budget (instructions, time or memory) is spent: the script is then set aside.
  bool spent;
};

const std::vector<Hostile>& hostile_scripts() {
  static const std::vector<Hostile> table = {
      // The budget's error caught by pcall, xpcall, an error handler or a to-be-closed
      // variable is raised again at the next instruction.
      {"pcall_swallows_the_budget", "while true do pcall(function() while true do end end) end",
       {"instructions for one particle"}, true},
      {"catch_then_carry_on", "pcall(function() while true do end end) particle.lifespan = 1",
       {"instructions for one particle"}, true},
      {"xpcall_handler_loops", "while true do xpcall(function() error('a') end, function() while true do end end) end",
       {"instructions for one particle"}, true},
      {"error_inside_the_error_handler",
       "while true do xpcall(function() error('a') end, function(m) error('the handler fails: ' .. m) end) end",
       {"the handler fails: "}, false},
      {"handler_fails_under_pcall",
       "while true do pcall(xpcall, function() error('a') end, function(m) error(m) end) end",
       {"instructions for one particle"}, true},
      {"handler_of_the_budget_loops",
       "xpcall(function() while true do end end, function() while true do end end)",
       {"instructions for one particle"}, true},
      {"close_handler_loops",
       "do local x <close> = setmetatable({}, {__close = function() while true do end end}) end",
       {"instructions for one particle"}, true},
      {"endless_reader", "local f = load(function() return '--' end) particle.lifespan = 1",
       {"instructions for one particle"}, true},
      // Finalizers run with the hooks off: none can be set, not even through a
      // metatable of the records.
      {"finalizer", "setmetatable({}, {__gc = function() while true do end end})", {"cannot set finalizers (__gc)"},
       false},
      {"finalizer_of_any_value", "setmetatable({}, {__gc = true})", {"cannot set finalizers (__gc)"}, false},
      {"finalizer_added_later",
       "local mt = {} setmetatable({}, mt) mt.__gc = function() while true do end end collectgarbage() "
       "particle.lifespan = 1",
       {}, false},
      {"finalizer_on_the_records", "getmetatable(particle).__gc = function() while true do end end",
       {"attempt to index a string value"}, false},
      // Nothing that reaches files, C code or the interpreter's insides.
      {"package_searchpath", "package.searchpath('passwd', '/etc/?')", {"global 'package'"}, false},
      {"require", "require('io')", {"global 'require'"}, false},
      {"io", "io.open('/etc/passwd')", {"global 'io'"}, false},
      {"os", "os.remove('persistent.json')", {"global 'os'"}, false},
      {"debug", "debug.sethook()", {"global 'debug'"}, false},
      {"loadfile", "loadfile('/etc/passwd')", {"global 'loadfile'"}, false},
      {"dofile", "dofile('/etc/passwd')", {"global 'dofile'"}, false},
      {"string_dump", "string.dump(print)", {"global 'string'"}, false},
      {"binary_chunk", "assert(load('\\27Lua\\x54\\0'))", {"attempt to load a binary chunk"}, false},
      {"binary_mode", "assert(load('\\27Lua\\x54\\0', 'x', 'b'))", {"attempt to load a binary chunk"}, false},
      {"coroutines", "coroutine.wrap(function() coroutine.yield() end)()", {"global 'coroutine'"}, false},
      {"collector_stopped", "collectgarbage('stop')", {"collectgarbage(\"stop\") is not offered"}, false},
      {"collector_retuned", "collectgarbage('incremental', 1, 1000)", {"collectgarbage(\"incremental\") is not offered"},
       false},
      // Memory and recursion.
      {"string_growth", "local s = 'x' while true do s = s .. s end", {"a string longer than 65536 bytes"}, true},
      {"string_rep", "local s = ('x'):rep(1e9)", {"attempt to index a string value"}, false},
      {"table_growth", std::string(long_string) + "local t = {} local k = 0 while true do k = k + 1 t[k] = s .. k end",
       {"not enough memory (the wave's memory is"}, true},
      // Its stack reaches the memory's limit before Lua's own.
      {"deep_recursion", "local function f() return 1 + f() end f()", {"not enough memory"}, true},
      {"deep_metamethods", "local t = setmetatable({}, {__index = function(t, k) return t[k] end}) local x = t.x",
       {"stack overflow"}, false},
      {"deep_syntax", "local x = " + std::string(100000, '(') + "1" + std::string(100000, ')'),
       {"too many", "overflow"}, false},
      // A huge message is cut to a readable length.
      {"huge_error", std::string(long_string) + "error(s)", {"xxxxxxxx... ("}, false},
  };
  return table;
}

class LuaHostileTest : public ParticleTest {
 protected:
  // The instruction and memory budgets say which one was spent; the clock, which
  // would end some of them first on a busy machine, is left to its own test.
  LuaHostileTest() {
    engine_->game_time = 3.0f;
    system_->lua_limits.seconds_per_wave = 0.0;
  }

  // Makes a wave of the script; the particles it made.
  std::size_t run(const std::string& name, const std::string& text, uint32_t size = 4) {
    engine_->lua_functions[name] = text;
    const std::size_t before = count(name);
    system_->spawn_wave(engine_->game_time, Event{}, wave(name, size, name, false));
    return count(name) - before;
  }
  std::vector<std::string> messages(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : log_.lines()) {
      if (line.find("<particle> " + name + ": ") != std::string::npos) found.push_back(line);
    }
    return found;
  }
};

TEST_F(LuaHostileTest, EachHostileScriptStopsItsWaveWithOneMessageAndTheGameGoesOn) {
  for (const Hostile& hostile : hostile_scripts()) {
    SCOPED_TRACE(hostile.label);
    log_.clear();
    const std::size_t made = run(hostile.label, hostile.text);
    const auto said = messages(hostile.label);
    if (hostile.said.empty()) {
      EXPECT_EQ(made, 4u);
      EXPECT_TRUE(said.empty()) << log_.text();
    } else {
      EXPECT_EQ(made, 0u);
      ASSERT_EQ(said.size(), 1u) << log_.text();
      EXPECT_TRUE(std::any_of(hostile.said.begin(), hostile.said.end(),
                              [&](const char* part) { return said[0].find(part) != std::string::npos; }))
          << said[0];
      EXPECT_LT(said[0].size(), 800u) << "a message stays readable";
      EXPECT_EQ(said[0].find("set aside") != std::string::npos, hostile.spent) << said[0];
    }
    // A script that spent a budget would hold the game up at every wave: its next
    // waves make nothing and say nothing. Another script runs as ever.
    log_.clear();
    const std::size_t again = run(hostile.label, hostile.text);
    if (hostile.spent) {
      EXPECT_EQ(again, 0u);
      EXPECT_TRUE(messages(hostile.label).empty()) << log_.text();
    } else {
      EXPECT_EQ(messages(hostile.label).size(), hostile.said.empty() ? 0u : 1u);
    }
    EXPECT_EQ(run("good", "particle.lifespan = 1"), 4u) << log_.text();
  }
}

TEST_F(LuaHostileTest, AScriptSetAsideRunsAgainOnceItsTextChanges) {
  EXPECT_EQ(run("flaky", "while true do end"), 0u);
  EXPECT_EQ(run("flaky", "while true do end"), 0u);
  EXPECT_EQ(messages("flaky").size(), 1u);
  EXPECT_EQ(run("flaky", "particle.lifespan = 1"), 4u) << "the mended text, as a reload of the scripts gives it";
}

// Few instructions that each do much work: the clock ends them.
TEST_F(LuaHostileTest, InstructionsThatEachWorkLongAreEndedByTheClock) {
  system_->lua_limits.seconds_per_wave = 0.05;
  const std::string text = std::string(long_string) + "s = s .. 'z' while true do tonumber(s) end";
  EXPECT_EQ(run("slow_reads", text), 0u);
  ASSERT_EQ(messages("slow_reads").size(), 1u) << log_.text();
  EXPECT_THAT(messages("slow_reads")[0], HasSubstr("ms in one wave (the time budget of a wave)"));

  const std::string collections = std::string(long_string) +
                                  "local t = {} for k = 1, 1000 do t[k] = s .. k end while true do collectgarbage() end";
  EXPECT_EQ(run("collections", collections), 0u);
  ASSERT_EQ(messages("collections").size(), 1u) << log_.text();
  EXPECT_THAT(messages("collections")[0], HasSubstr("the time budget of a wave"));
}

TEST_F(LuaHostileTest, PrintWritesAtMostItsLinesAWave) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run("chatty", "for k = 1, 1000 do print('line', k) end particle.lifespan = 1", 3), 3u);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), system_->lua_limits.print_lines_per_wave);
  EXPECT_THAT(out, HasSubstr("line\t1\n"));
  EXPECT_THAT(out, HasSubstr("(further prints of this wave are dropped)\n"));
}

}  // namespace
}  // namespace Corvale::testing
