/*
 * Builds the engine, window and four systems a UI test needs, then turns cursor and key actions
 * into queued input followed by engine updates. Input is taken in one update and what it raised is
 * delivered in the next, which is why the press and release helpers run two frames. Watched events
 * collect as text until a test takes them with seen().
 */
#include "ui/ui_fixture.hpp"

#include "components/action_component.hpp"
#include "components/collider_component.hpp"
#include "components/transform_component.hpp"
#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "support/fresh_engine.hpp"
#include "support/queued_input.hpp"
#include "support/screenless_window.hpp"

#include <filesystem>
#include <utility>

namespace Corvale::testing {

UITest::UITest() {
  engine_ = fresh_engine(home_);
  register_engine_layer_types();

  window_ = Window::get().lock();
  open_screenless_window(*window_, 800, 600, false);

  // In the engine's load order.
  events_ = Engine::create<EventSystem>().lock();
  input_ = Engine::create<InputSystem>().lock();
  cursor_system_ = Engine::create<CursorSystem>().lock();
  ui_ = Engine::create<UISystem>().lock();

  cursor_ = Engine::create<GameObject>("cursor").lock();
  // Far from every button until the mouse first moves, as the engine's data puts it.
  add_component<TransformComponent>(cursor_)->position = {-1000.0f, -1000.0f};
  add_component<ColliderComponent>(cursor_)->shape = ColliderShape::point;

  // Run last, once the systems and the cursor object exist.
  EngineProbe::on_init(*engine_);
}

UITest::~UITest() {
  // The handles go first, while the event system still exists. The shared pointers follow, so the
  // fixture holds no system or engine when the instances are destroyed; the temporary home is a
  // member and outlasts this body.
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

// Returned unplaced, so a test can still change or remove components before place() makes it join
// its systems.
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
  // Qualified because the member of the same name hides the free function.
  testing::queue_button(*window_->platform, button, state);
}

void UITest::queue_cursor(Vector2D at) {
  testing::queue_cursor(*window_->platform, at.x, at.y);
}

void UITest::move_to(Vector2D at) {
  queue_cursor(at);
  frame();
}

// The button stays down afterwards, so a cursor move that follows can become a drag; a test that
// presses must also release before the next press.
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
    // The name is copied into the listener, as the loop variable ends before any event arrives. An
    // event without a sender is recorded as "name:".
    watches_.push_back(events_->subscribe(name, [this, name](const Event& event) {
      seen_.push_back(name + ":" + (event.sender ? event.sender->name : std::string()));
    }));
  }
}

// Takes the record and leaves it empty, so a bare call discards what the setup raised.
std::vector<std::string> UITest::seen() { return std::exchange(seen_, {}); }

}  // namespace Corvale::testing
