/*
 * Drives single engine updates and short runs with probe systems that note their work in a shared
 * journal, then checks the order of the work and the step each part was given. The tests fill the
 * engine's timers, deferred calls and scales directly, call update, and read back the journal, the
 * host's call list and the engine's own fields. Within one update the deferred calls come first,
 * then the timers, then the systems in load order. A probe looks up its action by its own name, so
 * the action has to be in the map before the update that should run it.
 */
#include "engine_test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

class EngineUpdateTest : public EngineTest {
 protected:
  // The returned pointer may be ignored: the engine keeps the probe alive, and the tests that drop
  // it still see it update. A failed creation is only noted by the EXPECT, so the caller then gets
  // null and the test goes on.
  std::shared_ptr<ProbeSystem> add_probe(const std::string& name) {
    auto probe = Engine::create<ProbeSystem>(name).lock();
    EXPECT_TRUE(probe);
    return probe;
  }
  void update(float step) { EngineProbe::on_update(*engine_, step); }
  // Appends at the end, so the order of these calls is the order of the list, which is also the
  // order in which expired timers fire. The owner and on_drop fields keep their defaults.
  void add_timer(float remaining, bool unscaled, std::function<void()> callback) {
    engine_->timers.push_back(Timer{remaining, unscaled, std::move(callback)});
  }
};

// system_step is 0.02 times the scale. scaled_remaining is 1 less that step while scaled timers
// run, and stays 1 while they are held: a scale of 2 gives 0.04 and 0.96, or 0.04 and 1.
struct ScaleCase {
  float time_scale;
  bool scaled_timers_run;
  float system_step;
  float scaled_remaining;
};

class TimeScaleTest : public EngineUpdateTest, public ::testing::WithParamInterface<ScaleCase> {};

// One update of 0.02 s with two timers of 1 s, one scaled and one unscaled.
TEST_P(TimeScaleTest, ScalesSystemsGameTimeAndScaledTimers) {
  const ScaleCase& c = GetParam();
  std::vector<float> steps;
  add_probe("a");
  ProbeSystem::update_actions()["a"] = [&steps](float step) { steps.push_back(step); };
  engine_->time_scale = c.time_scale;
  engine_->scaled_timers_run = c.scaled_timers_run;
  add_timer(1.0f, false, [] {});
  add_timer(1.0f, true, [] {});

  update(0.02f);

  // This compares floats exactly. It holds because the scales are 0, 1 and 2, and doubling a float
  // loses nothing, so 0.02f * 2 is the same value as 0.04f. Another scale may need a tolerance.
  EXPECT_THAT(steps, ElementsAre(c.system_step));
  EXPECT_FLOAT_EQ(engine_->game_time, 0.02f * c.time_scale);
  // last_step keeps the step before scaling: at a scale of 2 the game time gains 0.04 while this
  // stays 0.02.
  EXPECT_FLOAT_EQ(engine_->last_step, 0.02f);
  ASSERT_EQ(engine_->timers.size(), 2u);
  EXPECT_FLOAT_EQ(engine_->timers[0].remaining, c.scaled_remaining);
  EXPECT_FLOAT_EQ(engine_->timers[1].remaining, 0.98f);  // unscaled: always the real step
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{1.0f, true, 0.02f, 0.98f},
                                           ScaleCase{0.0f, true, 0.0f, 1.0f},  // paused: scaled timers held
                                           ScaleCase{2.0f, true, 0.04f, 0.96f},
                                           ScaleCase{2.0f, false, 0.04f, 1.0f}));  // held whatever the scale

TEST_F(EngineUpdateTest, ALongFrameIsClampedForSystemsAndGameTime) {
  std::vector<float> steps;
  add_probe("a");
  // Stopping from within the first update makes the run end after one frame, so each figure below
  // belongs to that single long frame.
  ProbeSystem::update_actions()["a"] = [this, &steps](float step) {
    steps.push_back(step);
    engine_->stop();
  };
  engine_->time_scale = 2.0f;
  engine_->running = true;
  step_clock_by(0.5);

  EngineProbe::run(*engine_);

  // The clamp comes before the scale. Half a second is first cut to max_step and then doubled;
  // scaling first would give 1 second and a clamped result of max_step alone.
  EXPECT_THAT(steps, ElementsAre(2.0f * Engine::max_step));
  EXPECT_FLOAT_EQ(engine_->last_step, Engine::max_step);
  EXPECT_FLOAT_EQ(engine_->game_time, 2.0f * Engine::max_step);
  EXPECT_EQ(engine_->frame_count, 1u);
}

TEST_F(EngineUpdateTest, TimersFireOnlyOnceBelowZero) {
  std::vector<std::string> fired;
  add_timer(0.0f, false, [&fired] { fired.push_back("zero"); });
  add_timer(0.01f, false, [&fired] { fired.push_back("exact"); });

  update(0.0f);  // a step of 0 leaves 0, which is not below zero
  EXPECT_TRUE(fired.empty());
  // The step and the remaining time are the same float, so the difference is exactly 0 with no
  // rounding left over. The other timer goes to -0.01 and fires.
  update(0.01f);  // "exact" reaches exactly 0 and waits
  EXPECT_THAT(fired, ElementsAre("zero"));
  update(0.01f);
  EXPECT_THAT(fired, ElementsAre("zero", "exact"));
  EXPECT_TRUE(engine_->timers.empty());
}

TEST_F(EngineUpdateTest, ExpiredTimersRunInTheirOrderAfterTheWalk) {
  std::vector<std::string> fired;
  // With a step of 0.01 the first timer falls to -0.005 and the third to -0.009, while the second
  // keeps 0.01. The third is further past its end yet fires last, since the list's order decides
  // and not the time of expiry.
  add_timer(0.005f, false, [&fired] { fired.push_back("a"); });
  add_timer(0.02f, false, [&fired] { fired.push_back("b"); });
  add_timer(0.001f, true, [&fired, this] {
    fired.push_back("c");
    // Already taken off the list: what the walk kept is all that is left.
    EXPECT_EQ(engine_->timers.size(), 1u);
  });

  update(0.01f);

  EXPECT_THAT(fired, ElementsAre("a", "c"));
  ASSERT_EQ(engine_->timers.size(), 1u);
  EXPECT_FLOAT_EQ(engine_->timers[0].remaining, 0.01f);
}

TEST_F(EngineUpdateTest, ATimerAddedByACallbackFiresInTheNextUpdate) {
  std::vector<std::string> fired;
  add_timer(0.0f, false, [&fired, this] {
    fired.push_back("first");
    // The new timer is below zero from the start, so it would fire at once if the running update
    // looked at it. Even a step of 0 is enough for the next update to fire it.
    add_timer(-1.0f, false, [&fired] { fired.push_back("added"); });
  });

  update(0.01f);
  EXPECT_THAT(fired, ElementsAre("first"));
  update(0.0f);
  EXPECT_THAT(fired, ElementsAre("first", "added"));
}

// Leaving a part of the game drops only that part's timers: none of them fires, each
// gives back what it took, and the program's timers run on.
TEST_F(EngineUpdateTest, DroppingAnOwnersTimersLeavesTheOthersAndGivesBack) {
  std::vector<std::string> heard;
  const auto timer = [&heard](const char* name, const char* owner, bool gives_back) {
    Timer made{0.0f, false, [&heard, name] { heard.push_back(std::string(name) + " fired"); }, owner};
    if (gives_back) made.on_drop = [&heard, name] { heard.push_back(std::string(name) + " given back"); };
    return made;
  };
  engine_->timers = {timer("sowing", "garden", true), timer("sticker", "", false), timer("watering", "garden", false),
                     timer("rain", "garden", true), timer("other", "title", false)};

  // Three timers belong to the garden, but watering has no on_drop and leaves without a word. The
  // two that stay start at 0, so the next step of 0.01 takes them below zero.
  engine_->drop_timers("garden");
  EXPECT_THAT(heard, ElementsAre("sowing given back", "rain given back"));
  update(0.01f);
  EXPECT_THAT(heard, ElementsAre("sowing given back", "rain given back", "sticker fired", "other fired"));
}

TEST_F(EngineUpdateTest, DeferredCallsQueuedWhileRunningRunInTheSameUpdateBeforeTimersAndSystems) {
  add_probe("a");
  engine_->deferred_calls.push_back([this] {
    journal().push_back("deferred 1");
    // Queued while the first call is still running, this goes behind the second one, which is
    // already waiting. The loop over the deferred calls therefore has to allow the list to grow
    // under it.
    engine_->deferred_calls.push_back([] { journal().push_back("deferred 3"); });
  });
  engine_->deferred_calls.push_back([] { journal().push_back("deferred 2"); });
  add_timer(-1.0f, false, [] { journal().push_back("timer"); });

  update(0.01f);

  EXPECT_THAT(journal(), ElementsAre("deferred 1", "deferred 2", "deferred 3", "timer", "a update 0.01"));
  EXPECT_TRUE(engine_->deferred_calls.empty());
}

TEST_F(EngineUpdateTest, SystemsUpdateAndRenderInLoadOrder) {
  add_probe("b");
  add_probe("a");
  host_->window = host_->open = host_->renderer = true;

  update(0.01f);
  EngineProbe::on_render(*engine_);

  EXPECT_THAT(journal(), ElementsAre("b update 0.01", "a update 0.01", "b render", "a render"));
  // The journal and the host's calls are separate lists, so this shows the order within each but
  // not how the two interleave.
  EXPECT_THAT(host_->calls, ElementsAre("clear", "render"));
}

TEST_F(EngineUpdateTest, NothingRendersWithoutAnOpenWindowAndARenderer) {
  add_probe("a");
  host_->renderer = true;  // a renderer, but the window's handle is gone
  EngineProbe::on_render(*engine_);
  host_->renderer = false;
  host_->window = host_->open = true;
  EngineProbe::on_render(*engine_);
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(host_->calls.empty());
}

TEST_F(EngineUpdateTest, TheEditorHoldingTheGameUpdatesAndRendersAlone) {
  add_probe("a");
  auto editor = Engine::create<HoldingSystem>("editor").lock();
  ASSERT_TRUE(editor);
  editor->update_systems = false;
  editor->render_systems = false;
  // The editor gets the scaled step too: 0.02 at half speed is the 0.01 in the journal.
  engine_->time_scale = 0.5f;
  host_->window = host_->open = host_->renderer = true;

  update(0.02f);
  EngineProbe::on_render(*engine_);

  // The editor renders before the frame is cleared, and nothing else renders.
  EXPECT_THAT(journal(), ElementsAre("editor update 0.01", "editor render"));
  EXPECT_THAT(host_->calls, ElementsAre("clear", "render"));
}

TEST_F(EngineUpdateTest, TheEditorLettingTheGameRunUpdatesWithEverySystem) {
  // The flags keep their defaults, which let the other systems update. The editor comes first here
  // only because it was created first.
  auto editor = Engine::create<HoldingSystem>("editor").lock();
  add_probe("a");
  update(0.02f);
  EXPECT_THAT(journal(), ElementsAre("editor update 0.02", "a update 0.02"));
}

TEST_F(EngineUpdateTest, MessagesArePumpedTenPerPass) {
  host_->window = host_->open = host_->renderer = true;
  host_->pending_messages = 25;
  add_probe("a");
  int passes = 0;
  ProbeSystem::update_actions()["a"] = [this, &passes](float) {
    if (++passes == 3) engine_->stop();
  };
  engine_->running = true;
  step_clock_by(0.01);

  EngineProbe::run(*engine_);

  std::vector<int> per_pass;
  int messages = 0;
  // The host's calls form one flat list, and the clear of each pass closes a group of messages.
  // That is why the window and the renderer must be there: without them nothing is cleared and no
  // group would be counted.
  for (const auto& call : host_->calls) {
    if (call == "message") ++messages;
    if (call == "clear") {
      per_pass.push_back(messages);
      messages = 0;
    }
  }
  EXPECT_THAT(per_pass, ElementsAre(10, 10, 5));
}

}  // namespace
}  // namespace Corvale::testing
