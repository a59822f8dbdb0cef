#include "platform/glfw_native_window.hpp"

#include "core/persistent.hpp"
#include "utility/log.hpp"

#include <dlfcn.h>

// GLEW must come before any other OpenGL header, GLFW's included.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>

namespace Corvale {

namespace {

// Xlib's handler for a lost display connection (the X server ended, the session
// closed). Xlib would exit from inside itself without flushing anything; this one
// writes what must not be lost first, and ends the process without running the
// destructors that would talk to the dead display again.
int on_display_lost(void* /*display*/) {
  log_error(log_category(), "The display connection was lost; writing the logs and the settings before ending");
  flush_logs();
  try {
    if (Persistent::is_open()) Persistent::write(true);
  } catch (...) {
    // Ending is all that is left; the logs are written.
  }
  flush_logs();
  std::_Exit(1);
}

// Installed through the loaded libX11, so no X11 header or link is needed; on a
// display without Xlib (Wayland) nothing is installed.
void install_display_loss_handler() {
  using IoErrorHandler = int (*)(void*);
  using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  void* symbol = library ? dlsym(library, "XSetIOErrorHandler") : dlsym(RTLD_DEFAULT, "XSetIOErrorHandler");
  if (symbol) reinterpret_cast<SetIoErrorHandler>(symbol)(on_display_lost);
  if (library) dlclose(library);
}

void report_glfw_error(int code, const char* description) {
  log_error(log_category(), "GLFW error 0x{:x}: {}", code, description ? description : "");
}

// GLFW is initialised with the first window and stays so until the process ends.
// Terminating it would unload the OpenGL driver, which leaves memory behind that the
// leak checker can no longer attribute; the process end frees everything anyway.
bool initialise_glfw() {
  static bool initialised = false;
  if (initialised) return true;
  glfwSetErrorCallback(report_glfw_error);
  if (glfwInit() != GLFW_TRUE) {
    log_error(log_category(), "GLFW could not be initialised; is a display available (DISPLAY set, or Xvfb)?");
    return false;
  }
  initialised = true;
  install_display_loss_handler();
  return true;
}

void set_context_hints() {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, 16);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  // Shown only once placed, and without a frame until a state asks for one.
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, GlfwNativeWindow::class_name);
}

bool load_gl_entry_points() {
  glewExperimental = GL_TRUE;
  const GLenum result = glewInit();
  if (result != GLEW_OK) {
    log_error(log_category(), "GLEW could not load the OpenGL entry points: {}",
              reinterpret_cast<const char*>(glewGetErrorString(result)));
    return false;
  }
  // glewInit asks for the extension string the old way, which a core context answers
  // with GL_INVALID_ENUM; that error is GLEW's, not ours.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!GLEW_VERSION_3_3 || !GLEW_VERSION_4_3) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    log_error(log_category(), "OpenGL 4.3 is not supported by this driver ({})", version ? version : "no version");
    return false;
  }
  return true;
}

ButtonState state_of(int action) { return action == GLFW_RELEASE ? ButtonState::RELEASED : ButtonState::PRESSED; }

}  // namespace

std::unique_ptr<GlfwNativeWindow> GlfwNativeWindow::create(std::optional<WindowRect> placement,
                                                           WindowMessageQueue& queue) {
  if (!initialise_glfw()) return nullptr;

  int width = 1600, height = 900;
  if (placement) {
    width = placement->width;
    height = placement->height;
  } else if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
      width = mode->width;
      height = mode->height;
    }
  }
  set_context_hints();
  GLFWwindow* window = glfwCreateWindow(std::max(width, 1), std::max(height, 1), "", nullptr, nullptr);
  if (!window) {
    log_error(log_category(), "The window with an OpenGL 4.3 core context could not be created");
    return nullptr;
  }
  std::unique_ptr<GlfwNativeWindow> result(new GlfwNativeWindow(window, queue));
  result->make_current();
  if (!load_gl_entry_points()) return nullptr;
  // Vertical sync: presenting waits for the display, which paces the main loop. Some
  // drivers (and Xvfb) still present at once; the engine then sleeps to the period.
  glfwSwapInterval(1);
  if (placement) result->set_position(placement->left, placement->top);
  result->install_callbacks();
  return result;
}

GlfwNativeWindow::GlfwNativeWindow(GLFWwindow* window, WindowMessageQueue& queue) : window_(window), queue_(queue) {
  glfwSetWindowUserPointer(window_, this);
}

GlfwNativeWindow::~GlfwNativeWindow() {
  if (imgui_backend_ && ImGui::GetCurrentContext() && ImGui::GetIO().BackendPlatformUserData) {
    ImGui_ImplGlfw_Shutdown();
  }
  if (glfwGetCurrentContext() == window_) glfwMakeContextCurrent(nullptr);
  glfwDestroyWindow(window_);
}

void GlfwNativeWindow::install_callbacks() {
  glfwSetWindowCloseCallback(window_, on_close);
  glfwSetWindowFocusCallback(window_, on_focus);
  glfwSetWindowPosCallback(window_, on_position);
  glfwSetFramebufferSizeCallback(window_, on_framebuffer_size);
  glfwSetWindowIconifyCallback(window_, on_iconify);
  glfwSetWindowMaximizeCallback(window_, on_maximize);
  glfwSetKeyCallback(window_, on_key);
  glfwSetCharCallback(window_, on_char);
  glfwSetMouseButtonCallback(window_, on_mouse_button);
  glfwSetCursorPosCallback(window_, on_cursor_position);
  glfwSetCursorEnterCallback(window_, on_cursor_enter);
  glfwSetScrollCallback(window_, on_scroll);
}

void GlfwNativeWindow::show() { glfwShowWindow(window_); }
void GlfwNativeWindow::hide() { glfwHideWindow(window_); }
void GlfwNativeWindow::iconify() { glfwIconifyWindow(window_); }
void GlfwNativeWindow::maximize() { glfwMaximizeWindow(window_); }
void GlfwNativeWindow::restore() { glfwRestoreWindow(window_); }

void GlfwNativeWindow::set_decorated(bool decorated) {
  glfwSetWindowAttrib(window_, GLFW_DECORATED, decorated ? GLFW_TRUE : GLFW_FALSE);
}

bool GlfwNativeWindow::decorated() const { return glfwGetWindowAttrib(window_, GLFW_DECORATED) == GLFW_TRUE; }

void GlfwNativeWindow::frame_extents(int& left, int& top, int& right, int& bottom) const {
  left = top = right = bottom = 0;
  glfwGetWindowFrameSize(window_, &left, &top, &right, &bottom);
}

void GlfwNativeWindow::set_position(int left, int top) {
  int frame_left, frame_top, frame_right, frame_bottom;
  frame_extents(frame_left, frame_top, frame_right, frame_bottom);
  glfwSetWindowPos(window_, left + frame_left, top + frame_top);
}

void GlfwNativeWindow::set_size(int width, int height) {
  int frame_left, frame_top, frame_right, frame_bottom;
  frame_extents(frame_left, frame_top, frame_right, frame_bottom);
  glfwSetWindowSize(window_, std::max(width - frame_left - frame_right, 1),
                    std::max(height - frame_top - frame_bottom, 1));
}

WindowRect GlfwNativeWindow::rect() const {
  int frame_left, frame_top, frame_right, frame_bottom;
  frame_extents(frame_left, frame_top, frame_right, frame_bottom);
  int x = 0, y = 0, width = 0, height = 0;
  glfwGetWindowPos(window_, &x, &y);
  glfwGetWindowSize(window_, &width, &height);
  return {x - frame_left, y - frame_top, width + frame_left + frame_right, height + frame_top + frame_bottom};
}

void GlfwNativeWindow::client_size(int& width, int& height) const { glfwGetFramebufferSize(window_, &width, &height); }

void GlfwNativeWindow::screen_size(int& width, int& height) const {
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
      width = mode->width;
      height = mode->height;
      return;
    }
  }
  // No monitor reported: the window's own size is the best guess at the screen.
  glfwGetWindowSize(window_, &width, &height);
}

void GlfwNativeWindow::set_title(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }

void GlfwNativeWindow::set_cursor_visible(bool visible) {
  glfwSetInputMode(window_, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
  // Dear ImGui's back end sets the cursor in every frame; while the game hides it, the
  // back end must leave the cursor alone.
  if (imgui_backend_ && ImGui::GetCurrentContext()) {
    ImGuiIO& io = ImGui::GetIO();
    if (visible) io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    else io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  }
}

void GlfwNativeWindow::swap_buffers() { glfwSwapBuffers(window_); }
void GlfwNativeWindow::make_current() { glfwMakeContextCurrent(window_); }
bool GlfwNativeWindow::should_close() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }
void GlfwNativeWindow::poll_events() { glfwPollEvents(); }

void GlfwNativeWindow::init_imgui_backend() {
  if (imgui_backend_ || !ImGui::GetCurrentContext()) return;
  // Our own callbacks stay installed and hand Dear ImGui its share.
  imgui_backend_ = ImGui_ImplGlfw_InitForOpenGL(window_, false);
}

int GlfwNativeWindow::refresh_rate() const {
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) return mode->refreshRate;
  }
  return 0;
}

bool GlfwNativeWindow::imgui_receives_input() const {
  return imgui_backend_ && ImGui::GetCurrentContext() && ImGui::GetIO().BackendPlatformUserData;
}

GlfwNativeWindow* GlfwNativeWindow::from(GLFWwindow* window) {
  return static_cast<GlfwNativeWindow*>(glfwGetWindowUserPointer(window));
}

void GlfwNativeWindow::on_close(GLFWwindow* window) {
  if (auto* self = from(window)) self->queue_.post(WindowMessage::close_request());
}

void GlfwNativeWindow::on_focus(GLFWwindow* window, int focused) {
  auto* self = from(window);
  if (!self) return;
  if (self->imgui_receives_input()) ImGui_ImplGlfw_WindowFocusCallback(window, focused);
  self->queue_.post(WindowMessage::focus_change(focused == GLFW_TRUE));
}

void GlfwNativeWindow::on_position(GLFWwindow* window, int left, int top) {
  if (auto* self = from(window)) self->queue_.post(WindowMessage::moved(left, top));
}

void GlfwNativeWindow::on_framebuffer_size(GLFWwindow* window, int width, int height) {
  if (auto* self = from(window)) self->queue_.post(WindowMessage::resized(width, height));
}

void GlfwNativeWindow::on_iconify(GLFWwindow* window, int iconified) {
  if (auto* self = from(window)) self->queue_.post(WindowMessage::iconified(iconified == GLFW_TRUE));
}

void GlfwNativeWindow::on_maximize(GLFWwindow* window, int maximized) {
  if (auto* self = from(window)) self->queue_.post(WindowMessage::maximized(maximized == GLFW_TRUE));
}

void GlfwNativeWindow::on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
  auto* self = from(window);
  if (!self) return;
  if (self->imgui_receives_input()) ImGui_ImplGlfw_KeyCallback(window, key, scancode, action, mods);
  self->queue_.post(WindowMessage::key_change(key, scancode, state_of(action)));
}

void GlfwNativeWindow::on_char(GLFWwindow* window, unsigned int codepoint) {
  auto* self = from(window);
  if (self && self->imgui_receives_input()) ImGui_ImplGlfw_CharCallback(window, codepoint);
}

void GlfwNativeWindow::on_mouse_button(GLFWwindow* window, int button, int action, int mods) {
  auto* self = from(window);
  if (!self) return;
  if (self->imgui_receives_input()) ImGui_ImplGlfw_MouseButtonCallback(window, button, action, mods);
  self->queue_.post(WindowMessage::mouse_button_change(button, state_of(action)));
}

void GlfwNativeWindow::on_cursor_position(GLFWwindow* window, double x, double y) {
  if (auto* self = from(window)) self->queue_.post(WindowMessage::cursor_moved(x, y));
}

void GlfwNativeWindow::on_cursor_enter(GLFWwindow* window, int entered) {
  auto* self = from(window);
  if (self && self->imgui_receives_input()) ImGui_ImplGlfw_CursorEnterCallback(window, entered);
}

void GlfwNativeWindow::on_scroll(GLFWwindow* window, double x, double y) {
  auto* self = from(window);
  if (self && self->imgui_receives_input()) ImGui_ImplGlfw_ScrollCallback(window, x, y);
}

}  // namespace Corvale
