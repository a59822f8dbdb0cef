#include "core/ecs/registry_base.hpp"
#include "core/event_system.hpp"
#include "core/persistent.hpp"
#include "core/reflection/register_type.hpp"
#include "engine_test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

using EngineLifecycleTest = RunningEngineTest;

// The passes are counted from the stop request to the end of the run, and the slack is how far
// that count may differ.
struct StopCase {
  const char* title;
  float shutdown_delay;
  bool from_timer;  // else from the probe "a", which updates after the event system
  bool stop_heard;
  int passes_after_stop;
  int slack;
};

class EngineStopTest : public EngineLifecycleTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(EngineStopTest, RunsOnForTheShutdownDelayThenShutsEverySystemDown) {
  const StopCase& c = GetParam();
  step_clock_by(0.01);
  int stop_pass = 0;
  std::vector<std::string> heard;
  // Declared outside the action so that the handle lives on after the pass that fills it.
  EventSystem::Handle listener;
  in_pass(1, [&] {
    listener = Engine::get_system<EventSystem>().lock()->subscribe("on_engine_stop", [&](const Event&) {
      heard.push_back("on_engine_stop");
    });
    // The timer calls this after the surrounding action has returned, so what it refers to must
    // live in the test body, as these variables do.
    auto stop = [&] {
      stop_pass = passes_;
      engine_->stop();
      engine_->stop();  // a second request while stopping changes nothing
    };
    if (c.from_timer) {
      // Added while the systems update, when this pass's timers have already run, so it fires at
      // the start of the next pass.
      engine_->timers.push_back(Timer{0.0f, true, stop});
    } else {
      stop();
    }
  });

  EXPECT_EQ(engine_->start(settings(EngineMode::play, c.shutdown_delay)), 0);

  EXPECT_NEAR(passes_ - stop_pass, c.passes_after_stop, c.slack) << c.title;
  // With no delay and a stop after the event system's turn, no later pass is left to deliver the
  // event. In the other cases it arrives once, although stop was called twice.
  EXPECT_EQ(heard.size(), c.stop_heard ? 1u : 0u) << c.title;
  EXPECT_EQ(count_logged("Engine stop requested; Initiating"), 1);
  EXPECT_FALSE(engine_->running);
  EXPECT_EQ(journal().back(), "a shutdown");
}

INSTANTIATE_TEST_SUITE_P(
    Delays, EngineStopTest,
    // A timer runs before the systems, so the pass it stops in still updates them.
    ::testing::Values(StopCase{"no delay, stopped by a timer", 0.0f, true, true, 1, 0},
                      StopCase{"no delay, stopped after the event system", 0.0f, false, false, 0, 0},
                      // 0.1 s in passes of 0.01 s; float rounding may add one.
                      StopCase{"delay, stopped after the event system", 0.1f, false, true, 10, 1}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(EngineLifecycleTest, StartsInOrderAndAnnouncesTheStart) {
  std::vector<std::string> heard;
  EventSystem::Handle listener;
  in_pass(1, [&] {
    // The event system delivered "on_engine_start" earlier in this same pass.
    EXPECT_TRUE(logged("!- Event triggered: on_engine_start"));
    engine_->stop();
  });

  EXPECT_EQ(engine_->start(settings(EngineMode::play, 0.0f)), 0);

  EXPECT_THAT(system_load_order(), ElementsAre("event", "a", "debug"));
  // A stop in the first pass with no delay ends the run there, so "a" updates once.
  EXPECT_THAT(journal(), ElementsAre("a initialize", "a update 0", "a shutdown"));
  EXPECT_EQ(engine_->frame_count, 1u);
  EXPECT_FLOAT_EQ(engine_->shutdown_delay, 0.0f);
}

// The test acts from the host's messages because "a" never updates while the editor holds the
// game. The reload is asked for in pass 1 and the stop in pass 3, which leaves room for the reload
// in between.
TEST_F(EngineLifecycleTest, EditModeHoldsTheGameForTheEditorAndSwitchesDebugOn) {
  int editors_made = 0;
  engine_->editor_loader = [&editors_made] {
    ++editors_made;
    Engine::create<HoldingSystem>("editor");
  };
  std::vector<std::string> updates;
  int passes = 0;
  bool debug_on = false;
  ProbeSystem::update_actions()["a"] = [&updates](float) { updates.push_back("a"); };
  host_->window = true;
  host_->open = true;
  host_->on_message = [&] {
    ++passes;
    if (passes == 1) {
      auto debug = Engine::get_system<SwitchSystem>().lock();
      debug_on = debug && debug->enabled;
      engine_->reload();
      engine_->reload();  // twice in one frame: still one reload
    }
    if (passes == 3) engine_->stop();
  };
  // Makes the count of messages equal the count of passes.
  host_->one_message_per_pass = true;
  step_clock_by(0.01);

  EXPECT_EQ(engine_->start(settings(EngineMode::edit, 0.0f)), 0);

  EXPECT_TRUE(debug_on);
  EXPECT_EQ(editors_made, 1);
  EXPECT_TRUE(updates.empty());  // only the editor updates while it holds the game
  // Once at the start and once for the two reload requests together.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a initialize"), 2);
  // The editor is made once but shut down twice, at the reload and at the end of the run, so its
  // shutdown must bear being repeated.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "editor shutdown"), 2);
  // The editor survives the reload as the only system kept, so it now comes first.
  EXPECT_THAT(system_load_order(), ElementsAre("editor", "event", "a", "debug"));
}

struct ReloadCase {
  EngineMode mode;
  bool reloads;
};

class EngineReloadModeTest : public EngineLifecycleTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(EngineReloadModeTest, ThePendingReloadRunsBetweenFramesOutsideRecordings) {
  step_clock_by(0.01);
  std::vector<std::string> fired;
  in_pass(1, [&] {
    // Due after 10 s, while the run lasts two passes of 0.01 s, so it cannot fire in either mode;
    // what differs is whether a reload clears it from the list.
    engine_->timers.push_back(Timer{10.0f, false, [&fired] { fired.push_back("dropped"); }});
    engine_->reload();
  });
  in_pass(2, [&] { engine_->stop(); });

  engine_->start(settings(GetParam().mode, 0.0f));

  // The first initialize belongs to the start, so a second one is the mark of a reload. In record
  // mode the request has no effect and the count stays at 1.
  const bool reloaded = std::count(journal().begin(), journal().end(), "a initialize") == 2;
  EXPECT_EQ(reloaded, GetParam().reloads);
  if (GetParam().reloads) {
    EXPECT_TRUE(engine_->timers.empty());
    EXPECT_LT(engine_->game_time, 0.02f);  // restarted at the reload
  }
  EXPECT_TRUE(fired.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineReloadModeTest,
                         ::testing::Values(ReloadCase{EngineMode::play, true}, ReloadCase{EngineMode::record, false}));

// Neither request may linger: a reload kept pending would strike at the next start, and the stop
// does not even log.
TEST_F(EngineLifecycleTest, AReloadRequestedWhileNotRunningIsIgnored) {
  engine_->reload();
  EXPECT_FALSE(engine_->pending_action);
  engine_->stop();
  EXPECT_FALSE(logged("Engine stop requested"));
}

TEST_F(EngineLifecycleTest, DearImGuiKeepsItsFilesInTheSaveFolderAndFramesWaitForARenderer) {
  in_pass(2, [&] { engine_->stop(); });
  // Dear ImGui keeps these as plain pointers and does not copy the text, so they are compared
  // while the engine is still alive.
  const char* ini = nullptr;
  const char* imgui_log = nullptr;
  in_pass(1, [&] {
    ini = ImGui::GetIO().IniFilename;
    imgui_log = ImGui::GetIO().LogFilename;
    EXPECT_FALSE(imgui_frame_started);  // headless: no back end could draw a frame
    // Switched on during pass 1, after that pass has gone by without a frame. The stop comes in
    // pass 2, which leaves exactly one frame to count.
    host_->window = host_->open = host_->renderer = true;
  });

  engine_->start(settings(EngineMode::play, 0.0f));

  ASSERT_NE(ini, nullptr);
  EXPECT_EQ(std::string(ini), (home_.save_folder() / "imgui.ini").string());
  EXPECT_EQ(std::string(imgui_log), (home_.save_folder() / "imgui.log").string());
  // With a renderer from the second pass on, that pass begins a frame and draws it.
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "imgui frame"), 1);
  EXPECT_FALSE(imgui_frame_started);
  // Dear ImGui saves its settings when its context is destroyed, so the file is looked for after
  // the engine is gone. The test's own reference is given up first.
  engine_.reset();
  Engine::destroy_instance();
  EXPECT_TRUE(std::filesystem::exists(home_.save_folder() / "imgui.ini"));
}

TEST_F(EngineLifecycleTest, TheSettingsStoreIsWrittenAtTheEndOnlyWhenItWasOpened) {
  const auto store = home_.save_folder() / "persistent.json";
  // A file stream does not create folders, and the store must be in place before the run.
  std::filesystem::create_directories(home_.save_folder());
  std::ofstream(store) << R"({"kept":"1")";  // damaged: nobody opened it, so it stays as it is
  in_pass(1, [&] { engine_->stop(); });
  engine_->start(settings(EngineMode::play, 0.0f));
  EXPECT_EQ(read(store), R"({"kept":"1")");
  // Opening the damaged store could also show as a backup beside it, so the unchanged text alone
  // is not enough.
  EXPECT_FALSE(std::filesystem::exists(home_.save_folder() / "persistent.json.backup"));
}

TEST_F(EngineLifecycleTest, TheSettingsStoreOpenedDuringTheRunIsWrittenAtItsEnd) {
  in_pass(1, [&] {
    Persistent::set<float>("first", 1.0f);   // written at once
    Persistent::set<float>("second", 2.0f);  // throttled, waits for the deferred write
    engine_->stop();
  });
  engine_->start(settings(EngineMode::play, 0.0f));
  // "first" is in the file from the moment it is set and would prove nothing; "second" gets there
  // only through the deferred write.
  EXPECT_NE(read(home_.save_folder() / "persistent.json").find("second"), std::string::npos);
}

// Play and record modes: the audio system is shut down and the process ends with 1.
class AudioStandIn : public Type<System, AudioStandIn> {
 public:
  static constexpr const char* type_key_text = "audio";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  // Written to standard error because the death test matches its pattern against that stream of
  // the child process.
  void shutdown() override { std::fputs("audio shut down\n", stderr); }
};
const Schema AudioStandIn::schema{3, {}};

TEST_F(EngineLifecycleTest, AFatalErrorInPlayShutsTheAudioDownAndExitsWithOne) {
  // In this style the child process runs the test program afresh up to the statement below instead
  // of merely forking, which suits code that may have started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        register_type<AudioStandIn>("engine");
        in_pass(1, [] {
          // The audio system must exist before the error, as the fatal path can only shut down a
          // system that is there.
          Engine::create<AudioStandIn>();
          log_fatal(log_category(), "Something broke");
        });
        engine_->start(settings(EngineMode::play, 0.0f));
      },
      ::testing::ExitedWithCode(1), "audio shut down");
}

// Here the process must live on: the error leaves start as an exception, so the caller decides
// what happens next. It is raised inside a host message, and the one pending message makes sure
// that handler runs.
TEST_F(EngineLifecycleTest, AFatalErrorInEditModeRaisesCriticalError) {
  engine_->editor_loader = [] { Engine::create<HoldingSystem>("editor"); };
  host_->window = host_->open = true;
  host_->pending_messages = 1;
  host_->on_message = [] { log_fatal(log_category(), "Something broke"); };
  EXPECT_THROW(engine_->start(settings(EngineMode::edit, 0.0f)), CriticalError);
  // The message is logged before the exception is thrown, so it is in the log even if the caller
  // drops the exception.
  EXPECT_TRUE(logged("[critical] <Corvale nc> Something broke"));
}

}  // namespace
}  // namespace Corvale::testing
