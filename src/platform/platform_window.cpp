/*
 * Runs a window from its creation through its messages to its closing. The native window's
 * callbacks post onto a queue; dispatch_message takes one message at a time, and handle_message
 * first lets it update the window and then turns it into a button or axis event. State changes by
 * two paths: set_state drives the native window and stores nothing, while a system command records
 * what the window has already done and stores it. Nothing else works before create has succeeded,
 * and open is what the methods test for that.
 */
#include "platform/platform_window.hpp"

#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/ecs/object.hpp"
#include "core/ecs/system.hpp"
#include "core/input_log.hpp"
#include "core/persistent.hpp"
#include "platform/sound_engine_flags.hpp"
#include "platform/window.hpp"
#include "platform/world_units.hpp"
#include "utility/log.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Corvale {

namespace {

constexpr const char* state_key = "window_state";
constexpr const char* size_key = "window_size";
constexpr const char* position_key = "window_pos";

// A stored coordinate in whole pixels, rounded to the nearest: negative positions
// must not move towards zero on every run. A damaged store cannot push the value out
// of the int range.
int to_pixels(float value) {
  // Adding a half and taking the floor rounds negative values properly: -10.0 gives floor(-9.5) =
  // -10, where a plain cast of -9.5 would give -9.
  constexpr float limit = 1.0e6f;
  return static_cast<int>(std::floor(std::clamp(value, -limit, limit) + 0.5f));
}

// Size and position fall back separately, so a store that holds only a position gives that
// position with 1600 by 900.
WindowRect stored_placement() {
  const Vector2D size = Persistent::get<Vector2D>(size_key, PlatformWindow::default_size);
  const Vector2D position = Persistent::get<Vector2D>(position_key, PlatformWindow::default_position);
  return {to_pixels(position.x), to_pixels(position.y), to_pixels(size.x), to_pixels(size.y)};
}

// The editor, while it holds the game, keeps the system cursor for its own widgets.
// Asked on every cursor move, so through the engine's handle rather than by name.
bool editor_keeps_cursor(Engine& engine) {
  // The cast gives null both without an editor and for one that is no EditorHold; the answer is
  // then false.
  auto editor = engine.editor_system();
  auto* hold = dynamic_cast<EditorHold*>(editor.get());
  return hold && !hold->update_systems;
}

// While Dear ImGui takes the typed keys (a text field is active) or the mouse (the
// pointer is over one of its windows, or a drag began there), a press goes to it alone.
// Releases always pass, so nothing the game saw pressed stays held.
bool imgui_takes(const WindowMessage& message) {
  // The context test has to come before GetIO, which may not be called without a current context.
  if (message.state != ButtonState::PRESSED || !ImGui::GetCurrentContext()) return false;
  const ImGuiIO& io = ImGui::GetIO();
  return message.kind == WindowMessage::Kind::key ? io.WantTextInput : io.WantCaptureMouse;
}

// Buttons beyond the first three become unknown, which handle_button_message drops.
Button mouse_button_of(int glfw_button) {
  switch (glfw_button) {
    case 0: return Button::mouse_left;
    case 1: return Button::mouse_right;
    case 2: return Button::mouse_middle;
    default: return Button::unknown;
  }
}

}  // namespace

PlatformWindow::PlatformWindow(Window* owner_, EngineMode mode_) : owner(owner_), mode(mode_) {}

bool PlatformWindow::create(const NativeFactory& factory) {
  const bool state_stored = Persistent::has(state_key);
  state = WindowState::unknown;
  std::optional<WindowRect> placement;
  // Without a stored state the factory gets no placement, even if a size or position is stored,
  // and the window stays in full screen.
  if (state_stored) placement = stored_placement();

  native = factory ? factory(placement, messages) : nullptr;
  if (!native) return false;
  open = true;

  if (!Engine::existing().expired()) native->init_imgui_backend();
  // drawable_size and the cursor's conversion to world units work from this cached size, so it is
  // filled before the renderer's hook receives the window.
  native->client_size(client_width_, client_height_);
  if (owner && owner->hooks.create_context) owner->hooks.create_context(*this);
  update_cursor();
  native->show();

  // Called directly, as there is no earlier state to compare with. A stored full screen then makes
  // set_state do nothing, and a stored minimized state finds full screen as the state before it.
  apply_state(WindowState::fullscreen);
  if (state_stored) set_state(Persistent::get<WindowState>(state_key, WindowState::fullscreen));
  return true;
}

void PlatformWindow::set_state(WindowState new_state) {
  if (new_state == state) return;
  apply_state(new_state);
}

// Carries out a switch on the native window. The move and resize callbacks it causes only post
// messages, which are handled later, when state already has its new value.
void PlatformWindow::apply_state(WindowState new_state) {
  const WindowState old_state = state;
  // First, so that whatever the calls below report already meets the new state.
  state = new_state;
  // Taken from old_state, because state has been overwritten by now.
  const bool leaves_minimized_or_maximized =
      old_state == WindowState::minimized || old_state == WindowState::maximized;
  switch (new_state) {
    case WindowState::minimized:
      // Remembered here because the iconify message that follows finds the state already
      // minimized, and on_system_command returns before it would note it.
      state_before_minimize_ = old_state;
      native->iconify();
      break;
    case WindowState::maximized:
      native->maximize();
      break;
    case WindowState::fullscreen: {
      if (leaves_minimized_or_maximized) native->restore();
      int width = 0, height = 0;
      native->screen_size(width, height);
      // The frame changes before position and size are set, since both count the whole window with
      // its frame.
      native->set_decorated(false);
      native->set_position(0, 0);
      native->set_size(width, height);
      native->show();
      break;
    }
    case WindowState::windowed: {
      if (leaves_minimized_or_maximized) native->restore();
      native->set_decorated(true);
      // Still the last windowed placement: on_placement_changed stores nothing in the other
      // states, so a spell in full screen does not overwrite it.
      const WindowRect placement = stored_placement();
      native->set_position(placement.left, placement.top);
      native->set_size(placement.width, placement.height);
      native->show();
      break;
    }
    case WindowState::unknown:
      break;
  }
}

void PlatformWindow::swap_buffers() {
  if (native) native->swap_buffers();
}

SurfaceSize PlatformWindow::drawable_size() const {
  // A negative size must not reach the unsigned cast, where -1 would become 4294967295.
  return {static_cast<uint32_t>(std::max(client_width_, 0)), static_cast<uint32_t>(std::max(client_height_, 0))};
}

void PlatformWindow::place(const WindowRect& rect) {
  // open is set only once native exists, so this test also guards the calls below.
  if (!open) return;
  native->set_position(rect.left, rect.top);
  native->set_size(rect.width, rect.height);
}

bool PlatformWindow::dispatch_message() {
  if (!open) return false;
  // One poll may post several messages. They are used up in order before the operating system is
  // asked again.
  if (messages.empty()) native->poll_events();
  auto message = messages.take();
  if (!message) return false;
  handle_message(*message);
  return true;
}

// The limit keeps a flood of messages from holding up the main loop: with the default of 10, 25
// waiting messages need at least three passes. A close message ends the pass early, as
// dispatch_message then answers false.
int PlatformWindow::pump(int limit) {
  int handled = 0;
  while (handled < limit && dispatch_message()) ++handled;
  return handled;
}

void PlatformWindow::handle_message(const WindowMessage& message) {
  using Kind = WindowMessage::Kind;
  switch (message.kind) {
    case Kind::close: on_close(); break;
    case Kind::focus: on_focus(message.flag); break;
    case Kind::move: on_placement_changed(); break;
    case Kind::resize: on_resize(message.x, message.y); break;
    case Kind::iconify: on_system_command(message.flag ? Command::minimize : Command::restore); break;
    case Kind::maximize: on_system_command(message.flag ? Command::maximize : Command::restore); break;
    case Kind::cursor_move: update_cursor(); break;
    case Kind::key:
    case Kind::mouse_button: break;
  }
  // Both handlers see each message and ignore the kinds that are not theirs. A cursor move thus
  // updates the cursor above and queues an axis event here.
  handle_button_message(message);
  handle_mouse_move(message);
}

// Once the engine is gone, real input counts again even in playback mode.
bool PlatformWindow::playing_back() const { return mode == EngineMode::playback && !Engine::existing().expired(); }

bool PlatformWindow::handle_button_message(const WindowMessage& message) {
  using Kind = WindowMessage::Kind;
  if (message.kind != Kind::key && message.kind != Kind::mouse_button) return false;
  // While an input log plays, it is the only source of input.
  if (playing_back()) return false;
  if (imgui_takes(message)) return false;
  Button button = Button::unknown;
  if (message.kind == Kind::key) {
    // Without an owner an empty translator stands in, and the key is dropped.
    const auto& translate = owner ? owner->key_translator() : Window::KeyTranslator{};
    if (!translate) return false;
    button = translate(message.code, message.scancode);
  } else {
    button = mouse_button_of(message.code);
    if (button == Button::unknown) return false;
  }
  button_events.push_back(std::make_shared<ButtonEventData>(button, message.state));
  return true;
}

// Unlike presses, moves are not held back while Dear ImGui has the mouse. A move without a world
// position queues nothing but still counts as handled.
bool PlatformWindow::handle_mouse_move(const WindowMessage& message) {
  if (message.kind != WindowMessage::Kind::cursor_move || playing_back()) return false;
  const auto world = pixel_to_world(message.cursor_x, message.cursor_y, static_cast<float>(client_width_),
                                    static_cast<float>(client_height_));
  if (world) axis_events.push_back(std::make_shared<AxisEventData>(Axis::cursor, world->x, world->y));
  return true;
}

void PlatformWindow::on_system_command(Command command) {
  WindowState next = state;
  switch (command) {
    case Command::minimize:
      next = WindowState::minimized;
      break;
    case Command::maximize:
      next = WindowState::maximized;
      break;
    case Command::restore:
      // A restore does not say what it restores to. For a window maximized and then minimized,
      // state is minimized and the remembered state maximized, so maximized it is again.
      if (state == WindowState::minimized && state_before_minimize_ == WindowState::maximized) {
        next = WindowState::maximized;
      } else {
        // apply_state gives a windowed window a frame and full screen none, so the frame tells the
        // two apart.
        next = native->decorated() ? WindowState::windowed : WindowState::fullscreen;
      }
      break;
  }
  // GLFW reports our own switches too; one that leaves the state as it is came from
  // set_state, which stores nothing.
  if (next == state) return;
  // Has to precede the assignment below, while state still holds the old value.
  if (next == WindowState::minimized) state_before_minimize_ = state;
  state = next;
  Persistent::set<WindowState>(state_key, state);
}

void PlatformWindow::on_close() {
  if (!open) return;
  // The native window stays until the process ends; it is only taken off the screen.
  open = false;
  native->hide();
  if (owner && owner->hooks.destroy_context) owner->hooks.destroy_context();
  if (auto engine = Engine::existing().lock()) engine->stop();
}

void PlatformWindow::on_focus(bool gained) {
  auto engine = Engine::existing().lock();
  if (gained) {
    if (engine) engine->suspended = false;
    // The flag pairs each wakeup with an earlier suspend: a sound engine that was not ready when
    // focus was lost is not woken here.
    if (sound_engine_ready && sound_engine_suspended) {
      if (sound_engine_wakeup) sound_engine_wakeup();
      sound_engine_suspended = false;
    }
  } else {
    if (engine) engine->suspended = true;
    if (sound_engine_ready && !sound_engine_suspended) {
      if (sound_engine_suspend) sound_engine_suspend();
      sound_engine_suspended = true;
    }
  }
}

void PlatformWindow::on_resize(int width, int height) {
  // Updated before the hook runs, so that drawable_size already gives the new size there.
  client_width_ = width;
  client_height_ = height;
  if (owner && owner->hooks.resize) {
    owner->hooks.resize(static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0)));
  }
  on_placement_changed();
}

void PlatformWindow::on_placement_changed() {
  // Read from the window now, not from the message: a move queued before a switch to windowed must
  // not store its outdated position.
  const WindowRect rect = native->rect();
  if (mode == EngineMode::record) {
    input_log::write(input_log::window_record(rect.left, rect.top, rect.width, rect.height));
    return;
  }
  if (state != WindowState::windowed) return;
  Persistent::set<Vector2D>(position_key, Vector2D(static_cast<float>(rect.left), static_cast<float>(rect.top)));
  Persistent::set<Vector2D>(size_key, Vector2D(static_cast<float>(rect.width), static_cast<float>(rect.height)));
}

// Asked at creation and on every cursor move, so a change in the editor's hold shows with the next
// move. Without an engine the cursor is hidden.
void PlatformWindow::update_cursor() {
  auto engine = Engine::existing().lock();
  const bool visible = engine && editor_keeps_cursor(*engine);
  // cursor_visible_ starts empty, which equals neither true nor false, so the first call always
  // reaches the native window.
  if (cursor_visible_ == visible) return;
  cursor_visible_ = visible;
  native->set_cursor_visible(visible);
}

}  // namespace Corvale
