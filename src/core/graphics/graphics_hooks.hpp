#pragma once

#include <functional>
#include <optional>

namespace Corvale {

// What the renderer needs from the engine and the game without including them: each
// hook answers "nothing" until the layer that owns the answer installs it at start-up.
struct GraphicsHooks {
  // The engine's game time in seconds; empty while there is no engine.
  std::function<std::optional<float>()> game_time;
  // floor(phase changes x 0.25) + day progress of the day system; empty without one.
  std::function<std::optional<float>()> day_value;
  // Announces "on_loading_finish" (no sender, no payload) through the event system.
  std::function<void()> loading_finished;
  // True when the engine began a Dear ImGui frame that is still to be drawn; clears the
  // engine's flag. Without it the renderer asks Dear ImGui whether a frame is open.
  std::function<bool()> take_ui_frame;
};

GraphicsHooks& graphics_hooks();

}  // namespace Corvale
