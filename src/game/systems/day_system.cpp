/*
 * Advances a clock through the four cycles of a day and turns it into events, sprite alpha and
 * audio parameters. Loading prepares the occurrence table; the reset event puts the clock at its
 * starting point, paused, and the start or resume event lets it run. While it runs, each update
 * adds to the cycle and game times and changes the cycle once its duration is used up. Rendering
 * only reads the clock. Event handlers look the system up anew through the engine instead of
 * holding a pointer to it.
 */
#include "game/systems/day_system.hpp"

#include "components/sprite_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/object_handle.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "core/reflection/binding.hpp"
#include "game/systems/day_audio.hpp"
#include "platform/button_event_data.hpp"
#include "systems/input/input_system.hpp"
#include "utility/data_warning.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Corvale {

// Works on a copy of the held entries, so cycles the data leaves out keep their durations. Names
// that match no cycle share the one unknown entry, where the last valid number wins.
void MemberCodec<game::CycleDurations>::read(game::CycleDurations& member, const json::Value& value) {
  if (!value.IsObject()) return;
  game::CycleDurations result = member;
  for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
    auto name = cycle_from_name.find(std::string(it->name.GetString(), it->name.GetStringLength()));
    const game::Cycle cycle = name == cycle_from_name.end() ? game::Cycle::unknown : name->second;
    result[cycle] = json::get<float>(it->value, result.of(cycle));
  }
  member = std::move(result);
}

}  // namespace Corvale

namespace Corvale::game {

const Schema DaySystem::schema{3, {
    bind<&DaySystem::starting_cycle>("starting_cycle"),
    bind<&DaySystem::starting_duration>("starting_duration"),
    bind<&DaySystem::cycle_limit>("cycle_limit"),
    bind<&DaySystem::atmosphere_intensity>("atmosphere_intensity"),
    bind<&DaySystem::durations>("durations"),
    bind<&DaySystem::background_entity>("background_entity"),
}};

namespace {

constexpr std::array<Cycle, 4> four_cycles = {Cycle::sunrise, Cycle::day, Cycle::sunset, Cycle::night};

std::shared_ptr<DaySystem> day_system() {
  if (Engine::existing().expired()) return nullptr;
  return Engine::get_system<DaySystem>().lock();
}

// A share of a whole: 0 for a whole of 0 or less (or no number), else clamped to 0..1.
float share(float part, float whole) {
  // The negated test also turns away NaN, which a plain "whole <= 0" would let through to the
  // division.
  if (!(whole > 0.0f)) return 0.0f;
  const float ratio = part / whole;
  if (!(ratio >= 0.0f)) return 0.0f;
  return std::min(ratio, 1.0f);
}

void set_sprite_alpha(const std::string& object_name, float alpha) {
  if (object_name.empty()) return;
  // Every frame, for two names from the data: handles, not name look-ups.
  static HandleCache<GameObject> objects("entity");
  auto object = objects.get(object_name);
  if (!object) return;
  if (auto sprite = object->get_component<SpriteComponent>()) sprite->alpha = alpha;
}

void on_tab(const Event& event) {
  const auto* button = dynamic_cast<const ButtonEventData*>(event.data.get());
  auto day = day_system();
  auto engine = Engine::existing().lock();
  if (!button || !day || !engine) return;
  if (button->state == ButtonState::PRESSED) {
    if (!debug_mode_on() || day->paused) return;
    engine->time_scale = DaySystem::fast_forward_scale;
    day->fast_forwarding = true;
  } else if (button->state == ButtonState::RELEASED) {
    // The key that raised the time scale brings it back, also when the debug mode
    // went off meanwhile; but a pause (or the end of the game) that came meanwhile
    // holds the time scale now, and the release leaves it to it.
    if (!day->paused && (day->fast_forwarding || debug_mode_on())) engine->time_scale = 1.0f;
    day->fast_forwarding = false;
  }
}

}  // namespace

Cycle next_cycle(Cycle cycle) {
  switch (cycle) {
    case Cycle::sunrise: return Cycle::day;
    case Cycle::day: return Cycle::sunset;
    case Cycle::sunset: return Cycle::night;
    case Cycle::night: return Cycle::sunrise;
    case Cycle::unknown: break;
  }
  return Cycle::day;
}

// Deals the positions out in whole rounds of four, plus a rest that goes to the first cycles in
// playing order. A start at sunset with a limit of 6 gives sunset 2, night 2, sunrise 1, day 1. An
// unknown start uses up position 0 uncounted, so the same limit gives day 2 and the others 1.
std::map<Cycle, int32_t> count_occurrences(Cycle start, int32_t limit) {
  std::map<Cycle, int32_t> counts;
  for (Cycle cycle : four_cycles) counts[cycle] = 0;
  if (limit <= 0) return counts;
  // Position 0 plays the start; an unknown start is followed by day.
  int64_t positions = limit;
  Cycle first = start;
  if (start == Cycle::unknown) {
    --positions;
    first = Cycle::day;
  }
  const auto whole_days = static_cast<int32_t>(positions / 4);
  const auto rest = static_cast<int32_t>(positions % 4);
  Cycle cycle = first;
  for (int32_t i = 0; i < 4; ++i) {
    counts[cycle] = whole_days + (i < rest ? 1 : 0);
    cycle = next_cycle(cycle);
  }
  return counts;
}

void DaySystem::on_extract(const json::Value&) {
  // The Part's rule takes a missing duration as 0: such a cycle passes at once, and a
  // game of only such cycles ends within its first updates.
  std::string missing;
  for (Cycle cycle : four_cycles) {
    if (durations.of(cycle) > 0.0f) continue;
    if (!missing.empty()) missing += ", ";
    missing += cycle_to_name.at(cycle);
  }
  if (!missing.empty()) {
    warn_data(json::source_file(), name, "durations", "no duration above 0 for " + missing,
              "those cycles pass at once (a game of them ends within its first updates)");
  }
  current_cycle = Cycle::day;
  cycle_elapsed = 0.0f;
  game_elapsed = 0.0f;
  // Worked out once, here: game_length() and game_progress() rest on this table, so a later change
  // of the starting cycle or the limit does not reach them by itself.
  occurrences = count_occurrences(starting_cycle, cycle_limit);
  log_trace(log_category(), "Cycles per game: {}", cycle_limit);
  log_trace(log_category(), "Number of SUNRISE: {}", occurrences[Cycle::sunrise]);
  log_trace(log_category(), "Number of DAY: {}", occurrences[Cycle::day]);
  log_trace(log_category(), "Number of SUNSET: {}", occurrences[Cycle::sunset]);
  log_trace(log_category(), "Number of NIGHT: {}", occurrences[Cycle::night]);
}

void DaySystem::initialize() {
  if (Engine::existing().expired()) return;
  set_sprite_alpha(atmosphere_object, 0.0f);
  set_sprite_alpha(background_entity, 0.0f);
  if (auto events = Engine::get_system<EventSystem>().lock()) {
    handles.push_back(events->subscribe("on_reset_garden", [](const Event&) {
      auto day = day_system();
      if (!day) return;
      day->current_cycle = day->starting_cycle;
      day->cycle_elapsed = day->starting_duration.count();
      day->game_elapsed = day->starting_duration.count();
      day->cycles_passed = 0;
      day->paused = true;
    }));
    // Start and resume only lift the pause; neither rewinds the clock, so a new game depends on
    // on_reset_garden having come first.
    const auto run = [](const Event&) {
      if (auto day = day_system()) day->paused = false;
    };
    handles.push_back(events->subscribe("on_game_start", run));
    handles.push_back(events->subscribe("on_game_pause", [](const Event&) {
      if (auto day = day_system()) day->paused = true;
    }));
    handles.push_back(events->subscribe("on_game_resume", run));
    handles.push_back(events->subscribe("on_game_stop", [](const Event&) {
      auto day = day_system();
      if (!day) return;
      day->paused = true;
      day->fast_forwarding = false;
      // on_tab leaves the time scale alone while paused, so a stop during fast-forward has to
      // restore it here.
      if (auto engine = Engine::existing().lock()) engine->time_scale = 1.0f;
    }));
  }
  if (auto input = Engine::get_system<InputSystem>().lock()) {
    handles.push_back(input->listen_to_button(Button::tab, &on_tab));
  }
}

float DaySystem::cycle_progress() const { return share(cycle_elapsed, durations.of(current_cycle)); }

// Sunrise is the last stretch here, whatever the starting cycle, and the figure falls back to 0
// when it ends. With sunrise 10, day 60, sunset 10 and night 40 seconds, 5 seconds into sunset
// gives 65 / 120, about 0.54, and 5 seconds into sunrise 115 / 120, about 0.96.
float DaySystem::day_progress() const {
  float day_length = 0.0f;
  for (Cycle cycle : four_cycles) day_length += durations.of(cycle);
  float since_day = cycle_elapsed;
  switch (current_cycle) {
    case Cycle::day:
    case Cycle::unknown:
      break;
    case Cycle::sunset:
      since_day += durations.of(Cycle::day);
      break;
    case Cycle::night:
      since_day += durations.of(Cycle::day) + durations.of(Cycle::sunset);
      break;
    case Cycle::sunrise:
      since_day += durations.of(Cycle::day) + durations.of(Cycle::sunset) + durations.of(Cycle::night);
      break;
  }
  return share(since_day, day_length);
}

float DaySystem::game_length() const {
  float length = 0.0f;
  for (Cycle cycle : four_cycles) {
    auto count = occurrences.find(cycle);
    if (count != occurrences.end()) length += static_cast<float>(count->second) * durations.of(cycle);
  }
  return length;
}

float DaySystem::game_progress() const { return share(game_elapsed, game_length()); }

// A cycle of no length has progress 0, so such a sunset counts as light and such a sunrise as
// dark. 2.5 seconds into a 10-second sunrise gives 0.75, into a sunset of that length 0.25.
float DaySystem::darkness() const {
  switch (current_cycle) {
    case Cycle::sunrise: return 1.0f - cycle_progress();
    case Cycle::sunset: return cycle_progress();
    case Cycle::night: return 1.0f;
    case Cycle::day:
    case Cycle::unknown: break;
  }
  return 0.0f;
}

// Leaves game_elapsed and cycles_passed as they are and raises no cycle event. With a start at
// sunset and lengths of sunset 10, night 40, sunrise 10 and day 60, a fraction of 0.5 is 60
// seconds: 50 remain after sunset, 10 after night, and the walk stops at the very end of sunrise
// because 10 - 10 is not above 0.
void DaySystem::set_progress(float fraction) {
  // NaN, negative and huge fractions would walk for ever or land nowhere.
  if (!(fraction > 0.0f)) fraction = 0.0f;
  fraction = std::min(fraction, 1.0f);
  // A negative duration counts as none, or the walk below would never end.
  const auto length_of = [this](Cycle cycle) { return std::max(0.0f, durations.of(cycle)); };
  float day_length = 0.0f;
  for (Cycle cycle : four_cycles) day_length += length_of(cycle);
  float remaining = fraction * day_length;
  Cycle cycle = starting_cycle == Cycle::unknown ? Cycle::sunrise : starting_cycle;
  // At most once round the day: a fraction of 1 lands at the end of the last cycle.
  for (int steps = 0; steps < 4 && remaining - length_of(cycle) > 0.0f; ++steps) {
    remaining -= length_of(cycle);
    cycle = next_cycle(cycle);
  }
  current_cycle = cycle;
  cycle_elapsed = remaining;
}

void DaySystem::change_cycle() {
  // Must come before current_cycle moves on: it takes off the duration of the cycle that ended and
  // leaves the excess for the next.
  cycle_elapsed -= durations.of(current_cycle);
  ++cycles_passed;
  const Cycle from = current_cycle;
  current_cycle = next_cycle(from);
  // Integer division numbers the days from 1. Started at sunrise, the day cycle ends at the 2nd
  // change, where 2 / 4 + 1 = 1 raises on_day_1, and again at the 6th, which raises on_day_2.
  const std::string day_number = std::to_string(cycles_passed / 4 + 1);
  std::vector<std::string> raised;
  switch (from) {
    case Cycle::sunrise: raised = {"on_daylight"}; break;
    case Cycle::day: raised = {"on_sunset", "on_day_" + day_number}; break;
    case Cycle::sunset: raised = {"on_evening", "on_night_" + day_number}; break;
    case Cycle::night: raised = {"on_sunrise"}; break;
    case Cycle::unknown: break;
  }
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  // The last change raises on_game_stop in place of the cycle's own events. A limit of 0 or less
  // stops the game at the first change.
  if (cycles_passed >= cycle_limit) {
    events->trigger("on_game_stop", Event());
    return;
  }
  for (const auto& name : raised) events->trigger(name, Event());
}

void DaySystem::update(float step) {
  if (Engine::existing().expired()) return;
  if (!paused) {
    const float advance = step * time_multiplier;
    cycle_elapsed += advance;
    game_elapsed += advance;
    // At most one change per update; the excess carries into the next cycle.
    if (cycle_elapsed >= durations.of(current_cycle)) change_cycle();
  } else if (countdown > 0.0f) {
    // Runs on the plain step, without time_multiplier. With a countdown_length of 3, 1.5 left
    // places the clock halfway through the day; at 0 it rests at the end of the last cycle and
    // this branch no longer runs.
    countdown = std::max(0.0f, countdown - step);
    set_progress(1.0f - share(countdown, countdown_length));
  }
  // Also while paused, so the audio follows the countdown and a reset.
  set_audio_parameters();
}

void DaySystem::set_audio_parameters() const {
  day_audio::set("time_darkness", darkness());
  day_audio::set("time_cycle_progress", cycle_progress());
  day_audio::set("time_day_progress", day_progress());
  day_audio::set("time_game_progress", game_progress());
}

void DaySystem::render() {
  if (Engine::existing().expired()) return;
  const float dark = darkness();
  // Only the atmosphere is scaled: a darkness of 0.5 with an intensity of 0.6 gives it 0.3 and the
  // background 0.5.
  set_sprite_alpha(atmosphere_object, dark * atmosphere_intensity);
  set_sprite_alpha(background_entity, dark);
}

}  // namespace Corvale::game
