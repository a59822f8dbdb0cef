#pragma once

#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "platform/window.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "systems/cursor_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/ui_system.hpp"
#include "utility/enums.hpp"
#include "utility/log_capture.hpp"
#include "utility/vector2d.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvale {

namespace testing {

// A fresh engine per test with the engine's, the systems' and the components' types,
// a window on a native stand-in (800 by 600, no screen) in a temporary home, and the
// systems the UI needs in the engine's order: event, input, cursor, ui. The cursor
// object carries a point collider; every frame is one engine update, so events raised
// in one frame reach their listeners at the start of the next.
class UITest : public ::testing::Test {
 public:
  UITest();
  ~UITest() override;

  template <class T>
  std::shared_ptr<T> add_component(const std::shared_ptr<Entity>& entity) {
    auto component = Engine::create<T>().lock();
    entity->add_component(component);
    return component;
  }
  // An active scene.
  std::shared_ptr<Scene> make_scene(const std::string& name);
  // A game object of the scene, listing the systems; it subscribes once placed with place().
  std::shared_ptr<GameObject> make_object(const std::string& name, std::vector<std::string> systems = {"cursor", "ui"});
  // Puts the object into the scene and makes it active: it joins its systems.
  void place(const std::shared_ptr<GameObject>& object, const std::shared_ptr<Scene>& scene);
  // A button: a transform, a box collider of half extents 0.1, an action.
  std::shared_ptr<GameObject> make_button(const std::string& name, const std::string& action, Button binding,
                                          Vector2D position, bool audible = true);

  // One engine update of 1/60 s.
  void frame();
  void frames(int count);
  // Queues input for the next frame.
  void queue_button(Button button, ButtonState state);
  void queue_cursor(Vector2D at);
  // A frame with the cursor moved there.
  void move_to(Vector2D at);
  // Press and release of the left mouse button where the cursor is, one frame each,
  // and one frame more so that what they raised is delivered.
  void press();
  void release();
  void click();

  // Records the events of these names as the event system delivers them.
  void watch(const std::vector<std::string>& names);
  // The names of what was delivered since the last call, as "name:sender".
  std::vector<std::string> seen();

  TempHome home_;
  LogCapture log_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<EventSystem> events_;
  std::shared_ptr<InputSystem> input_;
  std::shared_ptr<CursorSystem> cursor_system_;
  std::shared_ptr<UISystem> ui_;
  std::shared_ptr<GameObject> cursor_;

 private:
  std::vector<EventSystem::Handle> watches_;
  std::vector<std::string> seen_;
};

}  // namespace testing
}  // namespace Corvale
