#pragma once

#include "core/ecs/game_object.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "platform/native_window.hpp"
#include "platform/window.hpp"
#include "support/debug_stand_in.hpp"
#include "support/temp_home.hpp"
#include "systems/input/input_system.hpp"
#include "utility/enums.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvale::testing {

// What the fake window was asked to do.
struct FakeWindowJournal {
  std::string title;
  bool decorated = false;
  WindowRect rect;
};

// A native window without a screen that grants every request at once.
class FakeNativeWindow : public NativeWindow {
 public:
  FakeNativeWindow(std::shared_ptr<FakeWindowJournal> journal, std::optional<WindowRect> placement);

  void show() override {}
  void hide() override {}
  void iconify() override {}
  void maximize() override {}
  void restore() override {}
  void set_decorated(bool decorated) override { journal_->decorated = decorated; }
  bool decorated() const override { return journal_->decorated; }
  void set_position(int left, int top) override;
  void set_size(int width, int height) override;
  WindowRect rect() const override { return journal_->rect; }
  void client_size(int& width, int& height) const override;
  void screen_size(int& width, int& height) const override;
  void set_title(const std::string& title) override { journal_->title = title; }
  void set_cursor_visible(bool) override {}
  void swap_buffers() override {}
  void make_current() override {}
  bool should_close() const override { return false; }
  void poll_events() override {}
  void init_imgui_backend() override {}

 private:
  std::shared_ptr<FakeWindowJournal> journal_;
};

// One event as a listener saw it: its name (or the listener's tag) and sender.
struct SeenEvent {
  std::string name;
  std::string sender;
  friend bool operator==(const SeenEvent&, const SeenEvent&) = default;
};
std::ostream& operator<<(std::ostream& out, const SeenEvent& event);

// A fresh engine per test with the engine's, the components' and the systems' types
// registered, its event and input systems made, and a window on a fake native window
// (800 by 600 pixels) in a temporary home.
class InputTest : public ::testing::Test {
 protected:
  InputTest();
  ~InputTest() override;

  template <class T>
  std::shared_ptr<T> make_system() {
    return Engine::create<T>().lock();
  }
  template <class T>
  std::shared_ptr<T> add_component(const std::shared_ptr<Entity>& entity) {
    auto component = Engine::create<T>().lock();
    entity->add_component(component);
    return component;
  }
  std::shared_ptr<GameObject> make_object(const std::string& name);
  std::shared_ptr<Scene> make_scene(const std::string& name);

  PlatformWindow& platform() { return *window_->platform; }
  void queue_button(Button button, ButtonState state);
  void queue_cursor(float x, float y);

  // Records every event of the name that the event system delivers.
  void watch(const std::string& name);
  // Delivers what the event system holds, and hands over what was seen since the last call.
  std::vector<SeenEvent> delivered();

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<FakeWindowJournal> journal_ = std::make_shared<FakeWindowJournal>();
  std::shared_ptr<EventSystem> events_;
  std::shared_ptr<InputSystem> input_;

 private:
  std::vector<EventSystem::Handle> watches_;
  std::vector<SeenEvent> seen_;
};

}  // namespace Corvale::testing
