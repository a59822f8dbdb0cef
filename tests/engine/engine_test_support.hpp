#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/engine_host.hpp"
#include "core/reflection/schema.hpp"
#include "support/debug_stand_in.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "utility/log_capture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {

namespace testing {

// What the test systems did, in order: "<name> initialize", "<name> update 0.02", ...
std::vector<std::string>& journal();

// A system that writes every call into the journal and runs the test's action for
// its name during its update.
class ProbeSystem : public Type<System, ProbeSystem> {
 public:
  static constexpr const char* type_key_text = "probe";
  static const Schema schema;
  static std::map<std::string, std::function<void(float)>>& update_actions();

  void initialize() override;
  void update(float step) override;
  void render() override;
  void shutdown() override;
};

// Stands in for the editor system: type key "editor" and its hold on the game.
class HoldingSystem : public Type<System, HoldingSystem>, public EditorHold {
 public:
  static constexpr const char* type_key_text = "editor";
  static const Schema schema;

  void initialize() override;
  void update(float step) override;
  void render() override;
  void shutdown() override;
};

// Stands in for the debug system: type key "debug" and its switch.
using SwitchSystem = DebugStandIn;

// Files the test types in the engine's registries.
void register_test_types();

// A window and renderer that record what the engine asks of them.
class FakeHost : public EngineHost {
 public:
  bool window = false;
  bool open = false;
  bool renderer = false;
  int pending_messages = 0;
  // Instead of pending_messages: exactly one message in every pass of the loop.
  bool one_message_per_pass = false;
  // Runs during a dispatch, as the window procedure would.
  std::function<void()> on_message;
  std::vector<std::string> calls;

  bool has_window() override { return window; }
  void create_window(EngineMode mode) override;
  bool window_open() override { return open; }
  void set_window_title(const std::string& title) override { calls.push_back("title " + title); }
  bool dispatch_message() override;
  void queue_button(int button, int state) override;
  void queue_axis(int axis, float x, float y) override;
  void place_window(int left, int top, int width, int height) override;
  bool has_renderer() override { return renderer; }
  void load_shader_functions(const std::string& folder) override { calls.push_back("library " + folder); }
  void load_shader(const ShaderSource& shader) override;
  void add_missing_texture_indicator(const std::string& name) override { calls.push_back("indicator " + name); }
  void empty_particle_clouds() override { calls.push_back("empty clouds"); }
  void begin_imgui_frame() override;
  void clear_frame() override { calls.push_back("clear"); }
  void render_frame() override;
  void idle() override {}
  // No pacing unless a test asks for it: most tests count passes of a fixed step.
  int64_t frame_period = 0;
  int64_t frame_period_ns() override { return frame_period; }

  std::vector<ShaderSource> shaders;

 private:
  bool dispatched_this_pass_ = false;
};

// Points the data folder (beside the running test program) at a fixture folder for
// the lifetime of the object.
class DataRoot {
 public:
  explicit DataRoot(const std::filesystem::path& folder);
  ~DataRoot();
  DataRoot(const DataRoot&) = delete;
  DataRoot& operator=(const DataRoot&) = delete;

 private:
  std::filesystem::path link_;
};

std::filesystem::path fixture(const std::string& relative);

// A fresh engine per test, in a temporary home, with a recording host, a clock the
// test sets by hand and the test types registered.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Drops the engine and makes a new one like the first: same host, clock and types.
  void fresh_engine();
  // Every reading of the clock moves it on by this much.
  void step_clock_by(double seconds) { clock_step_ns_ = static_cast<int64_t>(seconds * 1e9); }
  int64_t clock_now() const { return *clock_ns_; }
  // What the engine slept, in order; each sleep moves the test's clock on by as much.
  const std::vector<int64_t>& sleeps() const { return *sleeps_; }
  bool logged(const std::string& text) const;
  int count_logged(const std::string& text) const;

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<FakeHost> host_ = std::make_shared<FakeHost>();

 private:
  std::shared_ptr<int64_t> clock_ns_ = std::make_shared<int64_t>(1000000000);
  std::shared_ptr<std::vector<int64_t>> sleeps_ = std::make_shared<std::vector<int64_t>>();
  int64_t clock_step_ns_ = 0;
};

// Starts the engine on the lifecycle fixture: the systems "event" and the probe "a"
// from the engine file, "debug" from the game file.
class RunningEngineTest : public EngineTest {
 protected:
  RunningEngineTest() : data_(fixture("lifecycle")) {}

  // A configuration in the temporary home naming the fixture's data files.
  EngineSettings settings(EngineMode mode, float shutdown_delay, const std::string& recording = "");
  // Runs the action in the given pass of the probe "a" (counted from 1).
  void in_pass(int pass, std::function<void()> action);
  std::vector<std::string> system_load_order();
  static std::string read(const std::filesystem::path& path);

  DataRoot data_;
  std::map<int, std::function<void()>> actions_;
  int passes_ = 0;
};

}  // namespace testing
}  // namespace Corvale
