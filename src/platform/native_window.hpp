#pragma once

#include <string>

namespace Corvale {

// A rectangle of the whole window, frame included, in screen pixels.
struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The operating system's window, as the window service drives it. Positions and sizes
// are those of the whole window, frame included, as the stored placement keeps them.
// The GLFW implementation is the product's; tests use a recording one.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void iconify() = 0;
  virtual void maximize() = 0;
  // Back from minimized or maximized to a normal window.
  virtual void restore() = 0;
  // A frame with title bar (the windowed state) or none (full screen).
  virtual void set_decorated(bool decorated) = 0;
  virtual bool decorated() const = 0;
  virtual void set_position(int left, int top) = 0;
  virtual void set_size(int width, int height) = 0;
  virtual WindowRect rect() const = 0;
  // The client area's size in pixels, what the renderer draws into.
  virtual void client_size(int& width, int& height) const = 0;
  // The primary screen's size in pixels.
  virtual void screen_size(int& width, int& height) const = 0;
  virtual void set_title(const std::string& title) = 0;
  // The system cursor over the client area.
  virtual void set_cursor_visible(bool visible) = 0;
  virtual void swap_buffers() = 0;
  virtual void make_current() = 0;
  virtual bool should_close() const = 0;
  // Runs the pending operating-system events; their callbacks post window messages.
  virtual void poll_events() = 0;
  // Dear ImGui's platform back end on this window: from now on input reaches it.
  virtual void init_imgui_backend() = 0;
  // The primary screen's refresh rate in Hz; 0 when it is not known.
  virtual int refresh_rate() const { return 0; }
};

}  // namespace Corvale
