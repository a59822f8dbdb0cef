#pragma once

#include "core/engine_settings.hpp"
#include "core/graphics/render_surface.hpp"
#include "platform/axis_event_data.hpp"
#include "platform/button_event_data.hpp"
#include "platform/native_window.hpp"
#include "platform/window_message.hpp"
#include "platform/window_message_queue.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvale {

class Window;

// The window itself: its native window, its message handling, its state and the two
// queues of input events; the renderer presents on it. Made once by
// Window::create_context; the native window lives until the process ends, also after
// the user closed it.
class PlatformWindow : public RenderSurface {
 public:
  using NativeFactory =
      std::function<std::unique_ptr<NativeWindow>(std::optional<WindowRect> placement, WindowMessageQueue& queue)>;

  static constexpr int max_messages_per_pass = 10;
  static constexpr Vector2D default_size{1600.0f, 900.0f};
  static constexpr Vector2D default_position{0.0f, 0.0f};

  PlatformWindow(Window* owner, EngineMode mode);
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // Creates the native window in the stored placement, hands it to Dear ImGui and the
  // renderer, shows it and applies full screen and then the stored state. False when
  // no window could be made.
  bool create(const NativeFactory& factory);
  void set_state(WindowState new_state);
  // Moves and sizes the whole window, as a played-back window record does.
  void place(const WindowRect& rect);

  // One message of the queue, handled; when the queue is empty the operating system's
  // events are fetched first. False when there was none or the window is closed.
  bool dispatch_message();
  // What the main loop does once per pass: at most max_messages_per_pass messages.
  int pump(int limit = max_messages_per_pass);
  void handle_message(const WindowMessage& message);
  // True when the message queued a button event.
  bool handle_button_message(const WindowMessage& message);
  // True for a mouse move outside playback, also when it had to be dropped.
  bool handle_mouse_move(const WindowMessage& message);

  // The window exists and the user has not closed it: the main loop pumps and renders.
  bool is_open() const { return open; }

  void swap_buffers() override;
  SurfaceSize drawable_size() const override;

  Window* owner = nullptr;
  // Declared before the native window, whose callbacks post onto it.
  WindowMessageQueue messages;
  std::unique_ptr<NativeWindow> native;
  bool open = false;
  std::vector<std::shared_ptr<ButtonEventData>> button_events;
  std::vector<std::shared_ptr<AxisEventData>> axis_events;
  EngineMode mode = EngineMode::play;
  WindowState state = WindowState::unknown;

 private:
  enum class Command { minimize, maximize, restore };

  void apply_state(WindowState new_state);
  void on_system_command(Command command);
  void on_close();
  void on_focus(bool gained);
  void on_resize(int width, int height);
  // After a move or resize: a window record in record mode, else while windowed the
  // placement is remembered.
  void on_placement_changed();
  void update_cursor();
  bool playing_back() const;

  int client_width_ = 0;
  int client_height_ = 0;
  // Restoring a window that was minimized from maximized gives maximized back.
  WindowState state_before_minimize_ = WindowState::unknown;
  std::optional<bool> cursor_visible_;
};

}  // namespace Corvale
