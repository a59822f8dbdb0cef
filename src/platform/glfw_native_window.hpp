#pragma once

#include "platform/native_window.hpp"
#include "platform/window_message_queue.hpp"

#include <memory>
#include <optional>

struct GLFWwindow;

namespace Corvale {

// The product's window: a GLFW window carrying the OpenGL context. Its callbacks hand
// input to Dear ImGui (once its back end is on this window) and post everything onto
// the window's message queue. Destroyed only with this object, never from a callback.
class GlfwNativeWindow : public NativeWindow {
 public:
  // The X11 class of the window, so window managers can tell it apart from its title.
  static constexpr const char* class_name = "CorvaleWindowClass";

  // Creates the window hidden and without frame, with the given size (none: the
  // primary screen's) and position (none: the window manager's choice), and makes its
  // OpenGL 4.3 core debug context current with GLEW's entry points loaded. Empty when
  // a step fails; the reason has been logged.
  static std::unique_ptr<GlfwNativeWindow> create(std::optional<WindowRect> placement, WindowMessageQueue& queue);

  ~GlfwNativeWindow() override;
  GlfwNativeWindow(const GlfwNativeWindow&) = delete;
  GlfwNativeWindow& operator=(const GlfwNativeWindow&) = delete;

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
  int refresh_rate() const override;

  GLFWwindow* handle() const { return window_; }

 private:
  GlfwNativeWindow(GLFWwindow* window, WindowMessageQueue& queue);
  void install_callbacks();
  // Frame widths left, top, right, bottom; 0 without a frame or window manager.
  void frame_extents(int& left, int& top, int& right, int& bottom) const;
  bool imgui_receives_input() const;

  static GlfwNativeWindow* from(GLFWwindow* window);
  static void on_close(GLFWwindow* window);
  static void on_focus(GLFWwindow* window, int focused);
  static void on_position(GLFWwindow* window, int left, int top);
  static void on_framebuffer_size(GLFWwindow* window, int width, int height);
  static void on_iconify(GLFWwindow* window, int iconified);
  static void on_maximize(GLFWwindow* window, int maximized);
  static void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);
  static void on_char(GLFWwindow* window, unsigned int codepoint);
  static void on_mouse_button(GLFWwindow* window, int button, int action, int mods);
  static void on_cursor_position(GLFWwindow* window, double x, double y);
  static void on_cursor_enter(GLFWwindow* window, int entered);
  static void on_scroll(GLFWwindow* window, double x, double y);

  GLFWwindow* window_ = nullptr;
  WindowMessageQueue& queue_;
  bool imgui_backend_ = false;
};

}  // namespace Corvale
