/*
 * Holds the one window service in a function-local static and ties it to the renderer and to GLFW.
 * A new service starts with hooks that call Graphics and with the GLFW factory; create_context
 * passes the service and the factory to a PlatformWindow, which then creates the window.
 */
#include "platform/window.hpp"

#include "core/graphics/graphics.hpp"
#include "platform/glfw_native_window.hpp"
#include "utility/log.hpp"

namespace Corvale {

namespace {
std::shared_ptr<Window>& window_instance() {
  static std::shared_ptr<Window> instance;
  return instance;
}

std::unique_ptr<NativeWindow> make_glfw_window(std::optional<WindowRect> placement, WindowMessageQueue& queue) {
  return GlfwNativeWindow::create(placement, queue);
}

WindowHooks renderer_calls() {
  WindowHooks calls;
  // Only this hook goes through Graphics::get(); the other two use existing() and do nothing when
  // there is no renderer to lock.
  calls.create_context = [](RenderSurface& surface) {
    if (auto graphics = Graphics::get().lock()) graphics->create_context(&surface);
  };
  calls.resize = [](uint32_t width, uint32_t height) {
    if (auto graphics = Graphics::existing().lock()) graphics->resize(width, height);
  };
  calls.destroy_context = [] {
    if (auto graphics = Graphics::existing().lock()) graphics->destroy_context();
  };
  return calls;
}
}  // namespace

Window::Window() : hooks(renderer_calls()), native_factory_(make_glfw_window) {}

Window::~Window() = default;

std::weak_ptr<Window> Window::get() {
  auto& instance = window_instance();
  if (!instance) instance = std::make_shared<Window>();
  // Callers get a weak pointer, so destroy_instance ends the service unless a caller is holding a
  // lock on it at that moment.
  return instance;
}

std::weak_ptr<Window> Window::existing() { return window_instance(); }

void Window::destroy_instance() { window_instance().reset(); }

void Window::set_native_factory(PlatformWindow::NativeFactory factory) {
  // An empty factory restores the GLFW one, so create_context never passes on an empty function.
  native_factory_ = factory ? std::move(factory) : PlatformWindow::NativeFactory(make_glfw_window);
}

void Window::create_context(EngineMode mode) {
  if (platform) log_fatal(log_category(), "Cannot create new window context, one already exists.");
  platform = std::make_unique<PlatformWindow>(this, mode);
  if (!platform->create(native_factory_)) log_fatal(log_category(), "The window could not be created.");
}

void Window::set_title(const std::string& title) {
  if (!platform) {
    log_error(log_category(), "Setting window title prior to creation!");
    return;
  }
  // Once the window is closed the call is ignored and title() keeps the last title that reached
  // the native window.
  if (!platform->is_open()) return;
  platform->native->set_title(title);
  title_ = title;
}

}  // namespace Corvale
