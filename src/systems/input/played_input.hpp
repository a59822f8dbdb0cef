#pragma once

#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <optional>
#include <set>

namespace Corvale {

// What the input log played so far holds down and where its cursor points. While a
// log plays it is the only source of input, for the editor as for the game: Dear ImGui
// takes its pointer, mouse buttons and keys from here instead of the real ones.
struct PlayedInput {
  std::optional<Vector2D> cursor;  // world units, as the log records them
  std::set<Button> held;

  void button(Button button, ButtonState state);
  // Into Dear ImGui's input for the frame about to begin, over what its platform back
  // end read from the window; a client area of width by height pixels.
  void feed_imgui(float width, float height) const;
  // Whether Dear ImGui takes a press now, as it would take the real one: a mouse press
  // over its windows, a key while one of its text fields has the keyboard.
  static bool taken_by_imgui(Button button, ButtonState state);
};

PlayedInput& played_input();

}  // namespace Corvale
