/*
 * Imitates a native window by writing the calls that change or drive it as short text lines into a
 * journal shared with the test. Placement, title and visibility are kept in the journal too, and
 * the queries answer from there without leaving a line. Polls are counted instead of listed, and a
 * test can post messages from inside one. The factory at the end hands such windows to the window
 * service.
 */
#include "window/recording_native_window.hpp"

#include <fmt/format.h>

namespace Corvale::testing {

// Without a placement the window covers the journal's screen, so a test has to set screen_width
// and screen_height before it opens the window. The queue is held by reference and must outlive
// the window.
RecordingNativeWindow::RecordingNativeWindow(std::shared_ptr<NativeJournal> journal,
                                             std::optional<WindowRect> placement, WindowMessageQueue& queue)
    : journal_(std::move(journal)), queue_(queue) {
  if (placement) {
    journal_->rect = *placement;
    journal_->calls.push_back(
        fmt::format("create {} {} {} {}", placement->left, placement->top, placement->width, placement->height));
  } else {
    journal_->rect = {0, 0, journal_->screen_width, journal_->screen_height};
    journal_->calls.push_back("create at screen size");
  }
}

RecordingNativeWindow::~RecordingNativeWindow() { journal_->destroyed = true; }

void RecordingNativeWindow::show() {
  journal_->visible = true;
  journal_->calls.push_back("show");
}
void RecordingNativeWindow::hide() {
  journal_->visible = false;
  journal_->calls.push_back("hide");
}
void RecordingNativeWindow::iconify() { journal_->calls.push_back("iconify"); }
void RecordingNativeWindow::maximize() { journal_->calls.push_back("maximize"); }
void RecordingNativeWindow::restore() { journal_->calls.push_back("restore"); }
void RecordingNativeWindow::set_decorated(bool decorated) {
  journal_->decorated = decorated;
  journal_->calls.push_back(fmt::format("decorated {}", decorated ? 1 : 0));
}
bool RecordingNativeWindow::decorated() const { return journal_->decorated; }
void RecordingNativeWindow::set_position(int left, int top) {
  journal_->rect.left = left;
  journal_->rect.top = top;
  journal_->calls.push_back(fmt::format("position {} {}", left, top));
}
// Changes the journal but posts no resized message. A test that wants the system's report posts it
// itself.
void RecordingNativeWindow::set_size(int width, int height) {
  journal_->rect.width = width;
  journal_->rect.height = height;
  journal_->calls.push_back(fmt::format("size {} {}", width, height));
}
WindowRect RecordingNativeWindow::rect() const { return journal_->rect; }
// There is no frame around the client area here, so its size is that of the whole rectangle.
void RecordingNativeWindow::client_size(int& width, int& height) const {
  width = journal_->rect.width;
  height = journal_->rect.height;
}
void RecordingNativeWindow::screen_size(int& width, int& height) const {
  width = journal_->screen_width;
  height = journal_->screen_height;
}
void RecordingNativeWindow::set_title(const std::string& title) {
  journal_->title = title;
  journal_->calls.push_back("title " + title);
}
void RecordingNativeWindow::set_cursor_visible(bool visible) {
  journal_->cursor_visible = visible;
  journal_->calls.push_back(fmt::format("cursor {}", visible ? 1 : 0));
}
void RecordingNativeWindow::swap_buffers() { journal_->calls.push_back("swap"); }
void RecordingNativeWindow::make_current() { journal_->calls.push_back("current"); }
// Closing is tested through a posted close_request, so this never asks for it.
bool RecordingNativeWindow::should_close() const { return false; }
void RecordingNativeWindow::poll_events() {
  ++journal_->polls;
  if (journal_->on_poll) journal_->on_poll(queue_);
}
void RecordingNativeWindow::init_imgui_backend() { journal_->calls.push_back("imgui"); }

PlatformWindow::NativeFactory recording_factory(std::shared_ptr<NativeJournal> journal) {
  // The lambda keeps its own share of the journal, and all windows from one factory write into the
  // same one.
  return [journal](std::optional<WindowRect> placement, WindowMessageQueue& queue) -> std::unique_ptr<NativeWindow> {
    return std::make_unique<RecordingNativeWindow>(journal, placement, queue);
  };
}

}  // namespace Corvale::testing
