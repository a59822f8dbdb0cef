/*
 * Plays the same round trip through the game's screens many times and compares a count of what is
 * alive before and after. The fixture takes the count from the registries and the engine's own
 * containers, and drives the flow by sending events rather than keys. Each test takes its first
 * count only once its starting screen is set up, so anything a pass adds and does not give back
 * piles up: one timer left per pass would show as 1000 extra after 1000 passes.
 */
#include "flow/flow_fixture.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"

namespace Corvale::testing {
namespace {

// What a round trip must give back: the objects of every registry, the live event
// listeners, the engine's timers and deferred calls, transitions and slides under way.
struct Footprint {
  std::map<std::string, int> objects;
  int live_listeners = 0;
  std::size_t timers = 0;
  std::size_t deferred = 0;
  std::size_t transitions = 0;
  std::size_t slides = 0;
  // Compares every field, so a new one is checked without further work, but the printer below must
  // be extended by hand.
  friend bool operator==(const Footprint&, const Footprint&) = default;
};

std::ostream& operator<<(std::ostream& out, const Footprint& print) {
  for (const auto& [category, n] : print.objects) out << category << " " << n << ", ";
  return out << "listeners " << print.live_listeners << ", timers " << print.timers << ", deferred "
             << print.deferred << ", transitions " << print.transitions << ", slides " << print.slides;
}

class RoundTripTest : public FlowTest {
 protected:
  Footprint footprint() const {
    Footprint print;
    for (const char* category : {"component", "entity", "system"}) {
      int n = 0;
      // A category without a registry counts as 0.
      if (auto registry = lookup::registry(category)) registry->for_each([&n](const std::shared_ptr<Object>&) { ++n; });
      print.objects[category] = n;
    }
    for (const auto& [name, list] : events_->listeners) {
      // Expired entries still in a list are not counted, so only listeners whose owner lives make
      // a difference.
      for (const auto& listener : list) print.live_listeners += listener.expired() ? 0 : 1;
    }
    print.timers = engine_->timers.size();
    print.deferred = engine_->deferred_calls.size();
    print.transitions = transition_->groups.size();
    print.slides = movement_->move_targets.size();
    return print;
  }
  void on_title() {
    // The state the splash ends in, since the logos are not played here.
    flow_->splash_state = game::BehaviorSystem::splash_loading;
    std::map<std::string, bool> states;
    for (const auto& scene : flow_scenes()) states[scene] = false;
    for (const char* scene : {"menu_title", "menu_title_ui", "intro_mountains", "loading_sky", "environment"}) {
      states[scene] = true;
    }
    set_scenes(states);
  }
  // Sends the event, then runs until the arrival (or the time is up).
  void go(const std::string& event, const std::string& arrival, float step = 0.1f) {
    // A failed assertion leaves only this function, so callers must ask HasFatalFailure()
    // themselves.
    forget();
    send(event);
    ASSERT_TRUE(run_until(arrival, 20.0f, step)) << event;
    frame(step);
  }
};

TEST_F(RoundTripTest, PauseAndResumeLeaveNothingBehind) {
  place_in_garden();
  send("on_pause_button");
  send("on_pause_menu_resume_button");
  frame();
  // Counted after one full pause and resume, so what the first pass creates once and keeps is part
  // of the baseline.
  const Footprint before = footprint();
  for (int i = 0; i < 1000; ++i) {
    send("on_pause_button");
    frame();
    send("on_pause_menu_resume_button");
    frame();
  }
  EXPECT_EQ(footprint(), before);
  EXPECT_EQ(engine_->time_scale, 1.0f);
}

TEST_F(RoundTripTest, CreditsLeaveNothingBehind) {
  on_title();
  const Footprint before = footprint();
  for (int i = 0; i < 1000; ++i) {
    go("on_title_credits_button", "on_arrive_credits");
    go("on_credits_skip_button", "on_arrive_title");
    // Stops at the first failed pass instead of waiting out the rest.
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(footprint(), before);
  EXPECT_TRUE(active("menu_title"));
}

// A whole game twice per pass: once to the ending, once quit from the pause menu.
TEST_F(RoundTripTest, GamesEndingAndQuittingLeaveNothingBehind) {
  on_title();
  const Footprint before = footprint();
  for (int i = 0; i < 25; ++i) {
    go("on_start_button", "on_arrive_letter");
    go("on_letter_continue_button", "on_game_start");
    go("on_game_stop", "on_arrive_ending");
    go("on_end_menu_return", "on_arrive_title");
    go("on_start_button", "on_arrive_letter");
    go("on_letter_continue_button", "on_game_start");
    // No frame runs between pausing and quitting.
    send("on_pause_button");
    send("on_pause_menu_quit_button");
    go("on_confirm_quit_yes", "on_enter_title_menu");
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(footprint(), before);
  // The last game was left from the pause menu, so the time scale must have been restored on the
  // way out.
  EXPECT_EQ(engine_->time_scale, 1.0f);
  EXPECT_TRUE(active("menu_title"));
  EXPECT_FALSE(active("level_garden"));
}

}  // namespace
}  // namespace Corvale::testing
