#pragma once

#include "core/engine.hpp"
#include "core/persistent.hpp"
#include "platform/sound_engine_flags.hpp"
#include "platform/window.hpp"
#include "support/temp_home.hpp"
#include "window/recording_native_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace Corvale::testing {

// A window service on a recording native window, a fresh persistent store in a
// temporary home, and no engine unless a test makes one.
class WindowFixture : public ::testing::Test {
 protected:
  WindowFixture() {
    start_fresh();
    std::filesystem::create_directories(home_.save_folder());
  }
  ~WindowFixture() override { reset_process_state(); }

  static void reset_process_state() {
    Window::destroy_instance();
    Engine::destroy_instance();
    Persistent::reset_instance();
    sound_engine_ready = false;
    sound_engine_suspended = false;
    sound_engine_suspend = nullptr;
    sound_engine_wakeup = nullptr;
  }
  // A new window service, a new native journal and a store read again from disk.
  void start_fresh() {
    reset_process_state();
    journal_ = std::make_shared<NativeJournal>();
    // No renderer here: the window must not call into OpenGL without a context.
    Window::get().lock()->hooks = {};
  }

  std::shared_ptr<Window> window() { return Window::get().lock(); }

  PlatformWindow& open_window(EngineMode mode = EngineMode::play) {
    window()->set_native_factory(recording_factory(journal_));
    window()->create_context(mode);
    return *window()->platform;
  }

  // Replaces the store on disk with this text and makes the next access read it.
  void store_file(const std::string& text) {
    std::ofstream(home_.save_folder() / "persistent.json", std::ios::binary) << text;
    Persistent::reset_instance();
  }
  void store_fixture(const std::string& name) {
    std::filesystem::copy_file(std::filesystem::path(CORVALE_FIXTURES_DIR) / "window" / name,
                               home_.save_folder() / "persistent.json",
                               std::filesystem::copy_options::overwrite_existing);
    Persistent::reset_instance();
  }

  static std::optional<WindowState> stored_state() {
    if (!Persistent::has("window_state")) return std::nullopt;
    return Persistent::get<WindowState>("window_state", WindowState::unknown);
  }
  static std::optional<Vector2D> stored_vector(const std::string& key) {
    if (!Persistent::has(key)) return std::nullopt;
    return Persistent::get<Vector2D>(key, Vector2D{});
  }

  TempHome home_;
  std::shared_ptr<NativeJournal> journal_ = std::make_shared<NativeJournal>();
};

}  // namespace Corvale::testing
