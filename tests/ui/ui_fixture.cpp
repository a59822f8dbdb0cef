#include "ui/ui_fixture.hpp"

#include "components/action_component.hpp"
#include "components/collider_component.hpp"
#include "components/component_types.hpp"
#include "components/transform_component.hpp"
#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "platform/axis_event_data.hpp"
#include "platform/button_event_data.hpp"
#include "platform/native_window.hpp"
#include "systems/system_types.hpp"

#include <filesystem>
#include <optional>
#include <utility>

namespace Corvale::testing {

namespace {

// A window without a screen that grants every request at once.
class StandInWindow : public NativeWindow {
 public:
  explicit StandInWindow(std::optional<WindowRect> placement) : rect_(placement.value_or(WindowRect{0, 0, 800, 600})) {}

  void show() override {}
  void hide() override {}
  void iconify() override {}
  void maximize() override {}
  void restore() override {}
  void set_decorated(bool decorated) override { decorated_ = decorated; }
  bool decorated() const override { return decorated_; }
  void set_position(int left, int top) override {
    rect_.left = left;
    rect_.top = top;
  }
  void set_size(int width, int height) override {
    rect_.width = width;
    rect_.height = height;
  }
  WindowRect rect() const override { return rect_; }
  void client_size(int& width, int& height) const override {
    width = rect_.width;
    height = rect_.height;
  }
  void screen_size(int& width, int& height) const override {
    width = 800;
    height = 600;
  }
  void set_title(const std::string&) override {}
  void set_cursor_visible(bool) override {}
  void swap_buffers() override {}
  void make_current() override {}
  bool should_close() const override { return false; }
  void poll_events() override {}
  void init_imgui_backend() override {}

 private:
  WindowRect rect_;
  bool decorated_ = false;
};

}  // namespace

UITest::UITest() {
  Window::destroy_instance();
  Engine::destroy_instance();
  Persistent::reset_instance();
  std::filesystem::create_directories(home_.save_folder());
  engine_ = Engine::get().lock();
  register_engine_types("engine");
  register_system_types("engine");
  register_component_types("engine");

  window_ = Window::get().lock();
  window_->hooks = {};  // no renderer behind this window
  window_->set_native_factory([](std::optional<WindowRect> placement, WindowMessageQueue&) {
    return std::make_unique<StandInWindow>(placement);
  });
  window_->create_context(EngineMode::play);

  // In the engine's load order.
  events_ = Engine::create<EventSystem>().lock();
  input_ = Engine::create<InputSystem>().lock();
  cursor_system_ = Engine::create<CursorSystem>().lock();
  ui_ = Engine::create<UISystem>().lock();

  cursor_ = Engine::create<GameObject>("cursor").lock();
  // Far from every button until the mouse first moves, as the engine's data puts it.
  add_component<TransformComponent>(cursor_)->position = {-1000.0f, -1000.0f};
  add_component<ColliderComponent>(cursor_)->shape = ColliderShape::point;

  EngineProbe::on_init(*engine_);
}

UITest::~UITest() {
  watches_.clear();
  cursor_.reset();
  ui_.reset();
  cursor_system_.reset();
  input_.reset();
  events_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Window::destroy_instance();
  Persistent::reset_instance();
}

std::shared_ptr<Scene> UITest::make_scene(const std::string& name) {
  auto scene = Engine::create<Scene>(name).lock();
  scene->set_active(true);
  return scene;
}

std::shared_ptr<GameObject> UITest::make_object(const std::string& name, std::vector<std::string> systems) {
  auto object = Engine::create<GameObject>(name).lock();
  object->systems.insert(systems.begin(), systems.end());
  return object;
}

void UITest::place(const std::shared_ptr<GameObject>& object, const std::shared_ptr<Scene>& scene) {
  if (scene) object->assign_parent(scene);
  // Makes the scene active too.
  object->set_active(true);
}

std::shared_ptr<GameObject> UITest::make_button(const std::string& name, const std::string& action, Button binding,
                                                Vector2D position, bool audible) {
  auto button = make_object(name);
  add_component<TransformComponent>(button)->position = position;
  auto collider = add_component<ColliderComponent>(button);
  collider->shape = ColliderShape::aabb;
  collider->radius = {0.1f, 0.1f};
  collider->audible = audible;
  auto held = add_component<ActionComponent>(button);
  held->action = action;
  held->binding = binding;
  return button;
}

void UITest::frame() { EngineProbe::on_update(*engine_, 1.0f / 60.0f); }

void UITest::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void UITest::queue_button(Button button, ButtonState state) {
  window_->platform->button_events.push_back(std::make_shared<ButtonEventData>(button, state));
}

void UITest::queue_cursor(Vector2D at) {
  window_->platform->axis_events.push_back(std::make_shared<AxisEventData>(Axis::cursor, at.x, at.y));
}

void UITest::move_to(Vector2D at) {
  queue_cursor(at);
  frame();
}

void UITest::press() {
  queue_button(Button::mouse_left, ButtonState::PRESSED);
  frames(2);
}

void UITest::release() {
  queue_button(Button::mouse_left, ButtonState::RELEASED);
  frames(2);
}

void UITest::click() {
  press();
  release();
}

void UITest::watch(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    watches_.push_back(events_->subscribe(name, [this, name](const Event& event) {
      seen_.push_back(name + ":" + (event.sender ? event.sender->name : std::string()));
    }));
  }
}

std::vector<std::string> UITest::seen() { return std::exchange(seen_, {}); }

}  // namespace Corvale::testing
