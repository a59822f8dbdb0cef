/*
 * Keeps a window's rectangle, screen size and decoration as plain values, so what is set can be
 * read back at once without a display. The opening function installs a factory for such windows
 * and then creates the context.
 */
#include "support/screenless_window.hpp"

#include "core/engine_settings.hpp"
#include "platform/platform_window.hpp"

#include <memory>

namespace Corvale::testing {

ScreenlessWindow::ScreenlessWindow(std::optional<WindowRect> placement, int screen_width, int screen_height,
                                   bool decorated)
    : rect_(placement.value_or(WindowRect{0, 0, 800, 600})),
      screen_width_(screen_width),
      screen_height_(screen_height),
      decorated_(decorated) {}

void ScreenlessWindow::set_position(int left, int top) {
  rect_.left = left;
  rect_.top = top;
}

void ScreenlessWindow::set_size(int width, int height) {
  rect_.width = width;
  rect_.height = height;
}

void ScreenlessWindow::client_size(int& width, int& height) const {
  width = rect_.width;
  height = rect_.height;
}

void ScreenlessWindow::screen_size(int& width, int& height) const {
  width = screen_width_;
  height = screen_height_;
}

void open_screenless_window(Window& window, int screen_width, int screen_height, bool decorated) {
  window.hooks = {};  // no renderer behind this window
  // Set before the context is created; the captures are copies, so the factory outlives this
  // call's parameters.
  window.set_native_factory(
      [screen_width, screen_height, decorated](std::optional<WindowRect> placement, WindowMessageQueue&) {
        return std::make_unique<ScreenlessWindow>(placement, screen_width, screen_height, decorated);
      });
  window.create_context(EngineMode::play);
}

}  // namespace Corvale::testing
