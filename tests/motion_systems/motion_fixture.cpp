/*
 * Builds a running engine around each motion test and gives the tests ways to step it, press
 * buttons and read back what happened. The constructor registers the types before creating the
 * systems, and initialises them only once all five and the window's platform exist. Everything
 * that passes time goes through update, so tap and update_until move the clock as well. Watched
 * events gather in seen during those passes.
 */
#include "motion_systems/motion_fixture.hpp"

#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "core/reflection/register_type.hpp"
#include "platform/platform_window.hpp"
#include "support/fresh_engine.hpp"
#include "support/queued_input.hpp"

#include <filesystem>
#include <sstream>

namespace Corvale::testing {

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << seen.name << " from '" << seen.sender << "' at " << seen.time;
}

MotionTest::MotionTest() {
  engine_ = fresh_engine(home_);
  register_engine_layer_types();
  register_type<DebugModeStandIn>("game");
  events_ = Engine::create<EventSystem>().lock();
  input_ = Engine::create<InputSystem>().lock();
  animation_ = Engine::create<AnimationSystem>().lock();
  movement_ = Engine::create<MovementSystem>().lock();
  transition_ = Engine::create<TransitionSystem>().lock();
  window_ = Window::get().lock();
  window_->platform = std::make_unique<PlatformWindow>(window_.get(), EngineMode::play);
  for (System* system : std::initializer_list<System*>{events_.get(), input_.get(), animation_.get(), movement_.get(),
                                                       transition_.get()}) {
    system->initialize();
  }
}

// The watches go first, while the event system they subscribed to is still held. The systems
// follow in reverse order of creation, and the engine pointer is dropped before the instance is
// destroyed.
MotionTest::~MotionTest() {
  watches_.clear();
  transition_.reset();
  movement_.reset();
  animation_.reset();
  input_.reset();
  events_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Window::destroy_instance();
  Persistent::reset_instance();
}

std::shared_ptr<Scene> MotionTest::make_scene(const std::string& name, bool active) {
  auto scene = Engine::create<Scene>(name).lock();
  scene->set_active(active);
  return scene;
}

std::shared_ptr<GameObject> MotionTest::make_object(const std::string& name, const std::shared_ptr<Scene>& scene,
                                                    const std::set<std::string>& systems, bool active) {
  auto object = Engine::create<GameObject>(name).lock();
  object->systems = systems;
  if (scene) object->assign_parent(scene);
  if (active) {
    // Cleared directly so that set_active(true) starts from an inactive object, with its parent
    // already assigned.
    object->active = false;
    object->set_active(true);
  }
  return object;
}

void MotionTest::update(float step) {
  EngineProbe::on_update(*engine_, step);
  clock += step;
}

// The condition is tested before each update and once after the last: with limit 3, at most four
// checks and three updates. One that already holds costs no update.
bool MotionTest::update_until(const std::function<bool()>& condition, float step, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (condition()) return true;
    update(step);
  }
  return condition();
}

void MotionTest::tap(Button button) {
  queue_button(*window_->platform, button, ButtonState::PRESSED);
  update(0.016f);
  queue_button(*window_->platform, button, ButtonState::RELEASED);
  update(0.016f);
}

void MotionTest::watch(const std::string& name) {
  watches_.push_back(events_->subscribe(name, [this, name](const Event& event) {
    // An event without a sender is recorded with an empty sender name.
    seen.push_back({name, event.sender ? event.sender->name : std::string(), clock});
  }));
}

std::vector<std::string> MotionTest::seen_names() const {
  std::vector<std::string> names;
  for (const Seen& s : seen) names.push_back(s.name);
  return names;
}

bool MotionTest::logged(const std::string& text) const { return log_.text().find(text) != std::string::npos; }

int MotionTest::count_logged(const std::string& text) const {
  int count = 0;
  // A line holding the text twice still adds 1.
  for (const std::string& line : log_.lines()) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace Corvale::testing
