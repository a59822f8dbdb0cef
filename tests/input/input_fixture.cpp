/*
 * Sets up and tears down the engine, systems and window that the input tests share. Window
 * requests end in a journal the test can read, queued input goes to the platform window, and
 * watched events gather until delivered() hands them over.
 */
#include "input/input_fixture.hpp"

#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "core/reflection/register_type.hpp"
#include "support/fresh_engine.hpp"
#include "support/queued_input.hpp"

#include <filesystem>
#include <ostream>

namespace Corvale::testing {

// The journal is shared with the test. Without a placement the window starts at 0, 0 with 800 by
// 600 pixels.
FakeNativeWindow::FakeNativeWindow(std::shared_ptr<FakeWindowJournal> journal, std::optional<WindowRect> placement)
    : journal_(std::move(journal)) {
  journal_->rect = placement.value_or(WindowRect{0, 0, 800, 600});
}

void FakeNativeWindow::set_position(int left, int top) {
  journal_->rect.left = left;
  journal_->rect.top = top;
}

void FakeNativeWindow::set_size(int width, int height) {
  journal_->rect.width = width;
  journal_->rect.height = height;
}

// The client area equals the whole rectangle, as this window has no border.
void FakeNativeWindow::client_size(int& width, int& height) const {
  width = journal_->rect.width;
  height = journal_->rect.height;
}

void FakeNativeWindow::screen_size(int& width, int& height) const {
  width = 800;
  height = 600;
}

std::ostream& operator<<(std::ostream& out, const SeenEvent& event) {
  return out << event.name << " from " << event.sender;
}

InputTest::InputTest() {
  // Order matters: the engine comes before the types, and those before the systems created from
  // them.
  engine_ = fresh_engine(home_);
  register_engine_layer_types();
  register_type<DebugStandIn>("game");
  events_ = make_system<EventSystem>();
  input_ = make_system<InputSystem>();

  window_ = Window::get().lock();
  // No renderer behind this window.
  window_->hooks = {};
  auto journal = journal_;
  // The factory must be in place before create_context(). It captures a copy of the journal
  // pointer, not the fixture.
  window_->set_native_factory([journal](std::optional<WindowRect> placement, WindowMessageQueue&) {
    return std::make_unique<FakeNativeWindow>(journal, placement);
  });
  window_->create_context(EngineMode::play);
}

InputTest::~InputTest() {
  // The listeners point into this fixture, so they go before the event system, and the systems
  // before the engine.
  watches_.clear();
  input_.reset();
  events_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Window::destroy_instance();
  Persistent::reset_instance();
}

std::shared_ptr<GameObject> InputTest::make_object(const std::string& name) {
  return Engine::create<GameObject>(name).lock();
}

std::shared_ptr<Scene> InputTest::make_scene(const std::string& name) { return Engine::create<Scene>(name).lock(); }

void InputTest::queue_button(Button button, ButtonState state) {
  // The qualifier is needed: the member of the same name hides the free function.
  testing::queue_button(platform(), button, state);
}

void InputTest::queue_cursor(float x, float y) {
  testing::queue_cursor(platform(), x, y);
}

void InputTest::watch(const std::string& name) {
  watches_.push_back(events_->subscribe(name, [this, name](const Event& event) {
    // An event without a sender is recorded with an empty name.
    seen_.push_back({name, event.sender ? event.sender->name : std::string()});
  }));
}

std::vector<SeenEvent> InputTest::delivered() {
  events_->update(0.0f);
  // The exchange leaves the list empty, so no event is handed over twice.
  return std::exchange(seen_, {});
}

}  // namespace Corvale::testing
