// The main loop's pacing, on the test's clock: a pass that presenting did not hold
// is slept out to the frame period; one that took the period already is not.
#include "engine_test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

constexpr int64_t period_ns = 16666667;

class EnginePacingTest : public EngineTest {
 protected:
  // Runs the loop in the mode for the given number of passes; the steps systems saw.
  std::vector<float> run_passes(EngineMode mode, int passes) {
    EXPECT_TRUE(Engine::create<ProbeSystem>("a").lock());
    std::vector<float> steps;
    ProbeSystem::update_actions()["a"] = [this, &steps, passes](float step) {
      steps.push_back(step);
      if (static_cast<int>(steps.size()) == passes) engine_->stop();
    };
    engine_->mode = mode;
    engine_->running = true;
    EngineProbe::run(*engine_);
    return steps;
  }
};

// Before the mend nothing paced a loop whose presenting returned at once (a driver
// whose swap interval is 0, as under Xvfb): it ran as fast as it could.
TEST_F(EnginePacingTest, AFastPassIsSleptOutToTheFramePeriod) {
  host_->frame_period = period_ns;
  step_clock_by(0.001);
  const int64_t before = clock_now();
  const std::vector<float> steps = run_passes(EngineMode::play, 30);
  ASSERT_EQ(steps.size(), 30u);
  // Each pass after the first begins a period after the one before.
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 1.0f / 60.0f, 1e-6f) << i;
  EXPECT_GE(sleeps().size(), 29u);
  const double seconds = static_cast<double>(clock_now() - before) / 1e9;
  EXPECT_NEAR(seconds, 30.0 / 60.0, 0.05);
}

TEST_F(EnginePacingTest, TheEditLoopIsPacedToo) {
  host_->frame_period = period_ns;
  step_clock_by(0.002);
  const std::vector<float> steps = run_passes(EngineMode::edit, 10);
  ASSERT_EQ(steps.size(), 10u);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 1.0f / 60.0f, 1e-6f) << i;
}

TEST_F(EnginePacingTest, APassHeldByPresentingIsNotSleptAfter) {
  host_->frame_period = period_ns;
  step_clock_by(0.017);  // as long as a frame at 60 Hz: vertical sync held it
  const std::vector<float> steps = run_passes(EngineMode::play, 10);
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_TRUE(sleeps().empty());
  EXPECT_NEAR(steps.back(), 0.017f, 1e-6f);
}

TEST_F(EnginePacingTest, AHostWithoutAPeriodIsNotPaced) {
  step_clock_by(0.001);
  run_passes(EngineMode::play, 10);
  EXPECT_TRUE(sleeps().empty());
}

TEST(EngineHostPacing, TheHeadlessHostPacesAtSixtyHertz) {
  EngineHost host;
  EXPECT_EQ(host.frame_period_ns(), period_ns);
}

// Playback keeps its own pacing: its frames are held by the recording, not the period.
TEST_F(EnginePacingTest, PlaybackIsNotPacedByThePeriod) {
  host_->frame_period = period_ns;
  step_clock_by(0.001);
  const std::string path = (home_.path() / "fast.log").string();
  {
    std::ofstream out(path);
    for (int i = 0; i < 10; ++i) out << "F" << i << " 0.001\n";
  }
  EXPECT_TRUE(Engine::create<ProbeSystem>("a").lock());
  engine_->mode = EngineMode::playback;
  engine_->settings.recording_path = path;
  engine_->running = true;
  EXPECT_EQ(EngineProbe::run(*engine_), 0);
  EXPECT_TRUE(sleeps().empty());
}

}  // namespace
}  // namespace Corvale::testing
