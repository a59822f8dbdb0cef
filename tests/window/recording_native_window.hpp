#pragma once

#include "platform/native_window.hpp"
#include "platform/platform_window.hpp"
#include "platform/window_message_queue.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvale::testing {

// What a recording window did and looks like now; outlives the window, so tests can
// still read it after the window service is gone.
struct NativeJournal {
  std::vector<std::string> calls;  // "show", "position 0 0", "decorated 1", ...
  WindowRect rect;
  bool decorated = false;
  bool visible = false;
  bool cursor_visible = true;
  std::string title;
  int screen_width = 1920;
  int screen_height = 1080;
  int polls = 0;
  bool destroyed = false;
  // Runs inside poll_events, where the operating system would post its messages.
  std::function<void(WindowMessageQueue&)> on_poll;

  // The calls after the first `skip`, for checking what one step did.
  std::vector<std::string> calls_from(size_t skip) const {
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(skip, calls.size())), calls.end()};
  }
};

// A native window without a screen: it records every call and keeps the placement it
// was given, as a window manager that grants every request at once would.
class RecordingNativeWindow : public NativeWindow {
 public:
  RecordingNativeWindow(std::shared_ptr<NativeJournal> journal, std::optional<WindowRect> placement,
                        WindowMessageQueue& queue);
  ~RecordingNativeWindow() override;

  void show() override;
  void hide() override;
  void iconify() override;
  void maximize() override;
  void restore() override;
  void set_decorated(bool decorated) override;
  bool decorated() const override;
  void set_position(int left, int top) override;
  void set_size(int width, int height) override;
  WindowRect rect() const override;
  void client_size(int& width, int& height) const override;
  void screen_size(int& width, int& height) const override;
  void set_title(const std::string& title) override;
  void set_cursor_visible(bool visible) override;
  void swap_buffers() override;
  void make_current() override;
  bool should_close() const override;
  void poll_events() override;
  void init_imgui_backend() override;

 private:
  std::shared_ptr<NativeJournal> journal_;
  WindowMessageQueue& queue_;
};

// The factory that makes recording windows writing into the journal.
PlatformWindow::NativeFactory recording_factory(std::shared_ptr<NativeJournal> journal);

}  // namespace Corvale::testing
