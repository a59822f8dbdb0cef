/*
 * Steps the day clock through sunrise, day, sunset and night and checks the events, counters,
 * progress values, sprite alphas and time scale that follow. The fixture's clock is started by
 * queued reset and start events, then moved by direct updates or by pause, resume and stop events.
 * Further clocks, made from short JSON texts, cover limits, odd durations and defaults. Events
 * raised by an update reach the record only after a delivery, so tests that look at events deliver
 * before they read.
 */
#include "garden/garden_fixture.hpp"

#include "components/sprite_component.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "platform/button_event_data.hpp"
#include "systems/day_clock.hpp"
#include "systems/input/input_system.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace Corvale::testing {
namespace {

using game::Cycle;
using ::testing::ElementsAre;

class DayTest : public GardenTest {
 protected:
  // The reset is queued ahead of the start and both are delivered here. What they raise is
  // dropped, so a test begins with a running clock at sunrise, nothing elapsed and an empty
  // record.
  DayTest() {
    events_->trigger("on_reset_garden", Event());
    events_->trigger("on_game_start", Event());
    deliver();
    seen();
  }
  // Makes a second day system beside the fixture's, under its own name. The data must be a
  // complete JSON object, since it is pasted into the entry as text. Such a clock has received no
  // start event and stays paused, so tests that run it set paused and, if needed, the cycle by
  // hand.
  std::shared_ptr<game::DaySystem> day_from(const std::string& data) {
    const json::Document entry = json::parse(R"({"class":"system","type":"day","name":"other_day","data":)" + data + "}");
    return Engine::create_from_json<game::DaySystem>(entry).lock();
  }
};

// Sunrise 10, day 60, sunset 10, night 30 from sunrise, a limit of 8 (the fixture).
TEST_F(DayTest, TheScheduleWithItsLimit) {
  std::vector<std::pair<float, std::string>> schedule;
  float now = 0.0f;
  // 460 steps of 0.5 s make 230 s, ten more than the stop at 220 s, so a late event would show.
  // Sums of 0.5 are exact in a float, which allows comparing the times for equality.
  for (int i = 0; i < 460; ++i) {
    now += 0.5f;
    day_->update(0.5f);
    deliver();
    for (const auto& event : seen()) {
      // Growth and seed events come from the plants, not from the clock; rfind from position 0
      // tests for a prefix.
      if (event.name.rfind("on_plant", 0) == 0 || event.name.rfind("on_spawn", 0) == 0) continue;
      schedule.emplace_back(now, event.name);
    }
  }
  // The limit counts changes of cycle: 10, 70, 80, 110, 120, 180, 190 and 220 s are the eight. The
  // eighth raises the stop in place of a third sunrise. A day's number is announced at its sunset.
  const std::vector<std::pair<float, std::string>> expected = {
      {10, "on_daylight"}, {70, "on_sunset"},   {70, "on_day_1"},    {80, "on_evening"}, {80, "on_night_1"},
      {110, "on_sunrise"}, {120, "on_daylight"}, {180, "on_sunset"}, {180, "on_day_2"},  {190, "on_evening"},
      {190, "on_night_2"}, {220, "on_game_stop"},
  };
  EXPECT_EQ(schedule, expected);
  EXPECT_TRUE(day_->paused) << "the stop pauses the clock";
  EXPECT_EQ(day_->cycles_passed, 8);
}

TEST_F(DayTest, OneChangePerUpdateCarriesTheExcess) {
  // Sunrise takes 10 of the 25 s and the other 15 s are carried into the day.
  day_->update(25.0f);
  EXPECT_EQ(day_->current_cycle, Cycle::day);
  EXPECT_FLOAT_EQ(day_->cycle_elapsed, 15.0f);
  EXPECT_EQ(day_->cycles_passed, 1);
  day_->time_multiplier = 2.0f;
  // The multiplier doubles the step: 15 + 20 = 35 s into the day, and 25 + 20 = 45 s of game.
  day_->update(10.0f);
  EXPECT_FLOAT_EQ(day_->cycle_elapsed, 35.0f);
  EXPECT_FLOAT_EQ(day_->game_elapsed, 45.0f);
}

TEST_F(DayTest, OccurrencesOfAGame) {
  struct Row {
    const char* start;
    int limit;
    int sunrise, day, sunset, night;
  };
  // The limit is dealt out in cycle order from the start: nine from day give each cycle two and
  // day the ninth. A limit of 0 or less gives none. With an unknown start, one of the five falls
  // on no named cycle.
  const Row rows[] = {
      {"day", 9, 2, 3, 2, 2}, {"night", 9, 2, 2, 2, 3}, {"sunrise", 8, 2, 2, 2, 2},
      {"sunset", 1, 0, 0, 1, 0}, {"day", 0, 0, 0, 0, 0}, {"day", -3, 0, 0, 0, 0}, {"unknown", 5, 1, 1, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.start) + " " + std::to_string(row.limit));
    auto other = day_from(std::string(R"({"starting_cycle":")") + row.start + R"(","cycle_limit":)" +
                          std::to_string(row.limit) + "}");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->occurrences.at(Cycle::sunrise), row.sunrise);
    EXPECT_EQ(other->occurrences.at(Cycle::day), row.day);
    EXPECT_EQ(other->occurrences.at(Cycle::sunset), row.sunset);
    EXPECT_EQ(other->occurrences.at(Cycle::night), row.night);
    EXPECT_EQ(other->current_cycle, Cycle::day) << "read from data: day, nothing elapsed";
  }
  EXPECT_EQ(game::count_occurrences(Cycle::day, 2'000'000'000).at(Cycle::day), 500'000'000);
  // This line stems from the row that starts at night with a limit of 9.
  EXPECT_NE(log_.text().find("Number of NIGHT: 3"), std::string::npos);
}

TEST_F(DayTest, GameProgressReachesOneAtTheEnd) {
  auto other = day_from(R"({"starting_cycle":"day","cycle_limit":9,
      "durations":{"sunrise":10,"day":60,"sunset":10,"night":30}})");
  other->current_cycle = Cycle::day;
  other->paused = false;
  float progress = 0.0f;
  // Nine changes from day take two rounds of 110 s and one more day of 60 s, 280 s or 560 steps.
  // The bound of 2000 only keeps a clock that stands still from looping forever.
  for (int i = 0; i < 2000 && other->cycles_passed < 9; ++i) {
    other->update(0.5f);
    progress = other->game_progress();
  }
  EXPECT_EQ(other->cycles_passed, 9);
  EXPECT_FLOAT_EQ(progress, 1.0f);
}

TEST_F(DayTest, SetProgress) {
  struct Row {
    const char* what;
    const char* data;
    float fraction;
    Cycle cycle;
    float elapsed;
  };
  const char* standard = R"({"durations":{"sunrise":10,"day":60,"sunset":10,"night":30}})";
  // The fraction is taken of the summed durations, from the starting cycle on. Half of 110 s is 55
  // s: from sunrise that is 45 s into day, from sunset 10 + 30 + 10 s are used up and 5 s of day
  // remain. A negative duration counts as 0, so -10 for sunrise leaves 100 s and half lies 50 s
  // into day. With no length at all the clock stays at the start.
  const Row rows[] = {
      {"0", standard, 0.0f, Cycle::sunrise, 0.0f},
      {"0.5", standard, 0.5f, Cycle::day, 45.0f},
      {"1", standard, 1.0f, Cycle::night, 30.0f},
      {"7 is clamped", standard, 7.0f, Cycle::night, 30.0f},
      {"negative", standard, -2.0f, Cycle::sunrise, 0.0f},
      {"NaN", standard, std::numeric_limits<float>::quiet_NaN(), Cycle::sunrise, 0.0f},
      {"a negative duration", R"({"durations":{"sunrise":-10,"day":60,"sunset":10,"night":30}})", 0.5f, Cycle::day, 50.0f},
      {"all negative", R"({"durations":{"sunrise":-1,"day":-1,"sunset":-1,"night":-1}})", 1.0f, Cycle::sunrise, 0.0f},
      {"an unknown start", R"({"starting_cycle":"noon","durations":{"sunrise":10,"day":60,"sunset":10,"night":30}})",
       0.5f, Cycle::day, 45.0f},
      {"from sunset", R"({"starting_cycle":"sunset","durations":{"sunrise":10,"day":60,"sunset":10,"night":30}})",
       0.5f, Cycle::day, 5.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto other = day_from(row.data);
    ASSERT_TRUE(other);
    // Set by hand, so the row does not depend on how the name in the data is read.
    if (std::string(row.what) == "an unknown start") other->starting_cycle = Cycle::unknown;
    // Any non-zero number will do: placing the clock must leave the count of changes alone.
    other->cycles_passed = 3;
    other->set_progress(row.fraction);
    EXPECT_EQ(other->current_cycle, row.cycle);
    EXPECT_FLOAT_EQ(other->cycle_elapsed, row.elapsed);
    EXPECT_EQ(other->cycles_passed, 3);
  }
}

TEST_F(DayTest, ProgressDarknessAndAlphas) {
  day_->current_cycle = Cycle::sunrise;  // a quarter into sunrise
  day_->cycle_elapsed = 2.5f;
  EXPECT_FLOAT_EQ(day_->darkness(), 0.75f);
  // The day's progress is measured from the start of day, not from sunrise, so sunrise is the last
  // part: 102.5 of 110 s.
  EXPECT_FLOAT_EQ(day_->day_progress(), (60.0f + 10.0f + 30.0f + 2.5f) / 110.0f);
  day_->render();
  // The two alphas come out as half the darkness and the darkness itself.
  EXPECT_FLOAT_EQ(lookup::game_object("atmospheric_scattering")->get_component<SpriteComponent>()->alpha, 0.375f);
  EXPECT_FLOAT_EQ(lookup::game_object("background")->get_component<SpriteComponent>()->alpha, 0.75f);
  day_->current_cycle = Cycle::sunset;
  day_->cycle_elapsed = 2.5f;
  EXPECT_FLOAT_EQ(day_->darkness(), 0.25f);
  day_->current_cycle = Cycle::night;
  EXPECT_FLOAT_EQ(day_->darkness(), 1.0f);
  day_->current_cycle = Cycle::day;
  EXPECT_FLOAT_EQ(day_->darkness(), 0.0f);
  EXPECT_FLOAT_EQ(day_->day_progress(), 2.5f / 110.0f);
}

TEST_F(DayTest, ProgressWithNothingToDivideByIsZero) {
  auto other = day_from(R"({"cycle_limit":0})");
  // With no durations and a limit of 0 each quotient has a zero divisor; 5 / 0 would be infinite
  // and 0 / 0 not a number.
  other->cycle_elapsed = 5.0f;
  other->game_elapsed = 5.0f;
  for (Cycle cycle : {Cycle::sunrise, Cycle::day, Cycle::sunset, Cycle::night, Cycle::unknown}) {
    other->current_cycle = cycle;
    EXPECT_EQ(other->cycle_progress(), 0.0f);
    EXPECT_EQ(other->day_progress(), 0.0f);
    EXPECT_EQ(other->game_progress(), 0.0f);
    EXPECT_FALSE(std::isnan(other->darkness()));
  }
  // A limit of 0 ends the game at the first change.
  other->paused = false;
  other->update(0.1f);
  deliver();
  EXPECT_THAT(seen_names(), ElementsAre("on_game_stop"));
}

TEST_F(DayTest, PausedTheClockStandsAndTheCountdownPlacesTheDay) {
  events_->trigger("on_game_pause", Event());
  deliver();
  day_->update(5.0f);
  EXPECT_FLOAT_EQ(day_->cycle_elapsed, 0.0f);
  // The countdown runs while the clock is paused and sets the day's progress to the part already
  // counted: 1.5 of 3 s is half, 55 of 110 s, or 45 s into day. Overshooting stops at 0 and leaves
  // the clock in the night.
  day_->countdown = 3.0f;
  day_->update(1.5f);
  EXPECT_FLOAT_EQ(day_->countdown, 1.5f);
  EXPECT_EQ(day_->current_cycle, Cycle::day);
  EXPECT_FLOAT_EQ(day_->cycle_elapsed, 45.0f) << "half the day from sunrise";
  day_->update(5.0f);
  EXPECT_FLOAT_EQ(day_->countdown, 0.0f);
  EXPECT_EQ(day_->current_cycle, Cycle::night);
  events_->trigger("on_game_resume", Event());
  deliver();
  EXPECT_FALSE(day_->paused);
}

TEST_F(DayTest, TabFastForwardsInDebugModeAndAlwaysRestores) {
  auto input = Engine::create<InputSystem>().lock();
  // The input system did not exist when the fixture initialised the clock. Initialising again lets
  // the clock listen for the key, and clearing the handles first keeps old subscriptions from
  // staying beside the new ones.
  day_->handles.clear();
  day_->initialize();
  auto debug = Engine::create<DebugStandIn>().lock();
  const auto tab = [&](ButtonState state) {
    const Event event(input, std::make_shared<ButtonEventData>(Button::tab, state));
    // Calls the listeners directly, without the event queue, so the time scale can be checked at
    // once. They are held weakly and an expired one is skipped.
    for (const auto& listener : input->button_listeners[Button::tab]) {
      if (auto call = listener.lock()) (*call)(event);
    }
  };
  tab(ButtonState::PRESSED);
  EXPECT_FLOAT_EQ(engine_->time_scale, 1.0f) << "debug mode off";
  debug->enabled = true;
  tab(ButtonState::PRESSED);
  EXPECT_FLOAT_EQ(engine_->time_scale, 100.0f);
  tab(ButtonState::HELD);
  EXPECT_FLOAT_EQ(engine_->time_scale, 100.0f);
  // Debug mode switched off while the key is held: the release still restores.
  debug->enabled = false;
  tab(ButtonState::RELEASED);
  EXPECT_FLOAT_EQ(engine_->time_scale, 1.0f);
  // Paused, the key does nothing.
  debug->enabled = true;
  day_->paused = true;
  tab(ButtonState::PRESSED);
  EXPECT_FLOAT_EQ(engine_->time_scale, 1.0f);
  day_->paused = false;
  // Paused while the key is held: the release leaves the pause's time scale alone.
  tab(ButtonState::PRESSED);
  events_->trigger("on_game_pause", Event());
  deliver();
  engine_->time_scale = 0.0f;
  tab(ButtonState::RELEASED);
  EXPECT_FLOAT_EQ(engine_->time_scale, 0.0f);
  events_->trigger("on_game_resume", Event());
  deliver();
  engine_->time_scale = 1.0f;
  tab(ButtonState::PRESSED);
  // A stop while the key is down restores the time scale without waiting for the release.
  events_->trigger("on_game_stop", Event());
  deliver();
  EXPECT_FLOAT_EQ(engine_->time_scale, 1.0f);
  EXPECT_TRUE(day_->paused);
}

TEST_F(DayTest, DurationsReadByCycleName) {
  // Both noon and !night land on unknown, where 7 replaces 5. A text in place of a number reads as
  // 0, and a cycle that is not named gets no entry.
  auto other = day_from(R"({"durations":{"day":120,"noon":5,"!night":7,"sunset":"long"}})");
  EXPECT_FLOAT_EQ(other->durations.at(Cycle::day), 120.0f);
  EXPECT_FLOAT_EQ(other->durations.at(Cycle::unknown), 7.0f) << "names that are no cycle stand for unknown";
  EXPECT_FLOAT_EQ(other->durations.at(Cycle::sunset), 0.0f);
  EXPECT_EQ(other->durations.count(Cycle::night), 0u);
  EXPECT_TRUE(other->paused);
  EXPECT_FLOAT_EQ(other->time_multiplier, 1.0f);
  EXPECT_FLOAT_EQ(other->countdown_length, 3.0f);
}

TEST_F(DayTest, TheRenderersDayValueWithAndWithoutTheDaySystem) {
  day_->cycles_passed = 5;
  day_->current_cycle = Cycle::day;
  day_->cycle_elapsed = 27.5f;
  ASSERT_TRUE(current_day_value());
  // Five changes hold one whole round of four, and 27.5 of 110 s is a quarter: 1.25.
  EXPECT_FLOAT_EQ(*current_day_value(), 1.25f);
  // The clock itself lives on in day_; only its registry entry goes, and that is enough to leave
  // no value.
  lookup::registry("system")->remove(day_->name);
  EXPECT_EQ(current_day_value(), std::nullopt);
}

}  // namespace
}  // namespace Corvale::testing
