#pragma once

namespace Corvale {

// The editor system's hold on the game. The editor sits above the engine, so the
// engine finds the system named "editor" and reads these through this base, which
// the editor system derives from. Both are true until the editor takes the game.
class EditorHold {
 public:
  virtual ~EditorHold() = default;
  bool update_systems = true;  // false: only the editor updates
  bool render_systems = true;  // false: only the editor renders, before the clear
};

// The debug system's switch, read the same way through the system named "debug".
class DebugSwitch {
 public:
  virtual ~DebugSwitch() = default;
  bool enabled = false;
};

// Whether the game's debug mode is on: the switch of the system named "debug" of the
// engine that exists, through the engine's handle (no name look-up while the systems
// stay as they are). Off without an engine, such a system, or one without the switch.
bool debug_mode_on();

}  // namespace Corvale
