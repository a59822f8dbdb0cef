#pragma once

#include "core/engine_settings.hpp"
#include "platform/platform_window.hpp"
#include "platform/window_hooks.hpp"
#include "utility/enums.hpp"

#include <functional>
#include <memory>
#include <string>

namespace Corvale {

// The process-wide service through which everything reaches the one window.
class Window {
 public:
  // Turns a GLFW key and its scan code into a button; the input system installs it.
  using KeyTranslator = std::function<Button(int key, int scancode)>;

  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the service (without a window) on first request.
  static std::weak_ptr<Window> get();
  // The service when one was made; empty otherwise.
  static std::weak_ptr<Window> existing();
  // Drops the service and with it the native window; tests start each case from none.
  static void destroy_instance();

  // Makes the platform window and creates the window; once per process.
  void create_context(EngineMode mode);
  void set_title(const std::string& title);
  // The title last set on the window; GLFW cannot read it back.
  const std::string& title() const { return title_; }

  // The native window maker; GLFW unless a test installs its own.
  void set_native_factory(PlatformWindow::NativeFactory factory);
  // Without a translator, key messages make no button events.
  void set_key_translator(KeyTranslator translator) { key_translator_ = std::move(translator); }
  const KeyTranslator& key_translator() const { return key_translator_; }

  WindowHooks hooks;
  std::unique_ptr<PlatformWindow> platform;

 private:
  PlatformWindow::NativeFactory native_factory_;
  KeyTranslator key_translator_;
  std::string title_;
};

}  // namespace Corvale
