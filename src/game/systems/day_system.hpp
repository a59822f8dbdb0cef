#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/duration.hpp"
#include "core/reflection/member_codec.hpp"
#include "core/reflection/schema.hpp"
#include "systems/day_clock.hpp"
#include "utility/enums.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Corvale::game {

// The length of each cycle in seconds. In data the keys are cycle names; a name that
// is no cycle (a leading "!" included) stands for "unknown"; a value that is no number
// keeps the held entry (0 for a new one).
struct CycleDurations : std::map<Cycle, float> {
  using Base = std::map<Cycle, float>;
  using Base::Base;
  // The entry of the cycle, or 0; never adds one (the map is saved).
  float of(Cycle cycle) const {
    auto found = find(cycle);
    return found == end() ? 0.0f : found->second;
  }
};

// The cycle that follows: sunrise, day, sunset, night, sunrise; "unknown" becomes day.
Cycle next_cycle(Cycle cycle);

// The game's clock through sunrise, day, sunset and night, each of its own length:
// the cycle events, the darkness of the atmosphere and the background, four audio
// parameters, and the progress figures the renderer, plants, debug mode and editor
// read. After "cycle_limit" cycle changes the game stops.
class DaySystem : public Type<System, DaySystem>, public DayClock {
 public:
  static constexpr const char* type_key_text = "day";
  // "atmosphere_intensity", "background_entity", "cycle_limit", "durations",
  // "starting_cycle", "starting_duration".
  static const Schema schema;

  static constexpr const char* atmosphere_object = "atmospheric_scattering";
  // Time scale while the debug fast-forward key is held.
  static constexpr float fast_forward_scale = 100.0f;

  void on_extract(const json::Value& value) override;
  void initialize() override;
  void update(float step) override;
  void render() override;
  void shutdown() override {}

  // Cycle elapsed over the current cycle's duration: 0 to 1 (0 for a duration of 0 or less).
  float cycle_progress() const;
  // From the start of the day cycle over the whole day: 0 to 1 (0 for a day of 0 or less).
  float day_progress() const override;
  int32_t phase_changes() const override { return cycles_passed; }
  // Game elapsed over the whole game's length: 0 to 1 (0 for a length of 0 or less).
  float game_progress() const;
  // Darkness of the current cycle: 1 at night, 0 by day, fading at sunrise and sunset.
  float darkness() const;
  // Places the clock at a fraction of a whole day counted from the start of the
  // starting cycle (sunrise when that is "unknown"); the fraction is clamped to 0 to 1.
  void set_progress(float fraction);
  // The seconds of a whole game: occurrences times duration over the four cycles.
  float game_length() const;

  bool paused = true;
  Cycle starting_cycle = Cycle::sunrise;
  Seconds starting_duration{0.0f};
  int32_t cycles_passed = 0;
  int32_t cycle_limit = 0;
  float atmosphere_intensity = 0.0f;
  Cycle current_cycle = Cycle::sunrise;
  float cycle_elapsed = 0.0f;
  float game_elapsed = 0.0f;
  CycleDurations durations;
  std::string background_entity;
  std::map<Cycle, int32_t> occurrences;
  // The clock advances by the step times this.
  float time_multiplier = 1.0f;
  // While paused, a countdown above 0 runs down by the step and places the day's
  // progress at 1 - countdown / countdown_length.
  float countdown_length = 3.0f;
  float countdown = 0.0f;
  // Set while the tab key holds the time scale at fast_forward_scale.
  bool fast_forwarding = false;

 private:
  void change_cycle();
  void set_audio_parameters() const;
};

// The occurrences of each of the four cycles in a game of `limit` cycle positions
// starting at `start`.
std::map<Cycle, int32_t> count_occurrences(Cycle start, int32_t limit);

}  // namespace Corvale::game

namespace Corvale {

template <>
struct MemberCodec<game::CycleDurations> {
  using Base = game::CycleDurations::Base;
  static void read(game::CycleDurations& member, const json::Value& value);
  static void copy(const game::CycleDurations& source, game::CycleDurations& target) { assign_map(target, source); }
  static void write(json::Tokens& tokens, const game::CycleDurations& value) { json::write<Base>(tokens, value); }
  static void write_diff(json::Tokens& tokens, const game::CycleDurations& value,
                         const game::CycleDurations& reference) {
    json::write_diff<Base>(tokens, value, reference);
  }
  static bool tweak(game::CycleDurations& value, const std::string& label) {
    if (!ImGui::TreeNode(label.c_str())) return false;
    const bool changed = editor::tweak_enum_map(static_cast<Base&>(value), label);
    ImGui::TreePop();
    return changed;
  }
};

}  // namespace Corvale
