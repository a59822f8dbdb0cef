#pragma once

#include "platform/native_window.hpp"
#include "platform/window.hpp"

#include <optional>
#include <string>

namespace Corvale::testing {

// A native window without a screen that grants every request at once.
class ScreenlessWindow : public NativeWindow {
 public:
  ScreenlessWindow(std::optional<WindowRect> placement, int screen_width, int screen_height, bool decorated);

  void show() override {}
  void hide() override {}
  void iconify() override {}
  void maximize() override {}
  void restore() override {}
  void set_decorated(bool decorated) override { decorated_ = decorated; }
  bool decorated() const override { return decorated_; }
  void set_position(int left, int top) override;
  void set_size(int width, int height) override;
  WindowRect rect() const override { return rect_; }
  void client_size(int& width, int& height) const override;
  void screen_size(int& width, int& height) const override;
  void set_title(const std::string&) override {}
  void set_cursor_visible(bool) override {}
  void swap_buffers() override {}
  void make_current() override {}
  bool should_close() const override { return false; }
  void poll_events() override {}
  void init_imgui_backend() override {}

 private:
  WindowRect rect_;
  int screen_width_;
  int screen_height_;
  bool decorated_;
};

// Opens the window service in play mode on a screenless window, with no renderer behind
// it, on a screen of the given size; the window starts with the decoration given.
void open_screenless_window(Window& window, int screen_width, int screen_height, bool decorated);

}  // namespace Corvale::testing
