#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/engine_flags.hpp"
#include "core/event.hpp"
#include "core/reflection/schema.hpp"
#include "utility/enums.hpp"

#include <cstdint>
#include <string>

namespace Corvale::game {

// The debug mode. F9 and then F10 within five seconds switches it on or off (and the
// "debug_group" panel with it); edit mode switches it on. While it is on, the editor
// is shown, F2 toggles the drawing of growth bars, hydration bars and collider
// outlines of the system's subscribers, and the debug panel's cheat buttons work.
// Other systems read `enabled` through the DebugSwitch base.
class DebugSystem : public Type<System, DebugSystem>, public DebugSwitch {
 public:
  static constexpr const char* type_key_text = "debug";
  // Nothing of it is saved.
  static const Schema schema;

  static constexpr Button sequence_first_key = Button::f9;
  static constexpr Button sequence_second_key = Button::f10;
  static constexpr Button drawing_key = Button::f2;
  // The second key counts only this soon after the first.
  static constexpr int64_t sequence_window_ns = 5'000'000'000;
  static constexpr const char* panel_entity = "debug_group";

  void initialize() override;
  // The key sequence; the step is not used.
  void update(float step) override;
  // The debug drawing, while `debug_drawing` is set.
  void render() override;
  void shutdown() override {}

  // Flips `debug_drawing`, only while the mode is on.
  void toggle_drawing();

  bool debug_drawing = false;
  bool show_growth_bars = true;
  bool show_hydration_bars = true;
  // Engine clock nanoseconds of the last press of each key of the sequence.
  int64_t sequence_first_time = 0;
  int64_t sequence_second_time = 0;
};

// The cheats of the debug panel; each does nothing unless the debug mode is on.
namespace cheats {
void seeds(const Event& event);
void skip_tutorial(const Event& event);
void water_all(const Event& event);
void reset_game(const Event& event);
void harvest(const Event& event);
void sow_everywhere(const std::string& plant_type);
void sow_pattern(const std::string& plant_type, bool outermost);

inline constexpr const char* pumpkin = "pumpkin_plant";
inline constexpr const char* starfruit = "starfruit_plant";
inline constexpr const char* mangosteen = "mangosteen_plant";
inline constexpr const char* dragonfruit = "dragonfruit_plant";
// Seconds between two cheat sowings.
inline constexpr float sowing_interval = 0.1f;
}  // namespace cheats

}  // namespace Corvale::game
