/*
 * Sets up a private engine for one test, fills it from JSON, steps it by hand and records the
 * events that come out. Triggered events wait in the event system until deliver() runs its update,
 * which frame() and raise() do as their last step. Names given to watch() are noted in seen_ on
 * delivery; seen() and seen_names() drain that list, while count() leaves it alone. Construction
 * and destruction both clear the process-wide state, so one test's engine does not reach the next.
 */
#include "achievements_debug/flow_fixture.hpp"

#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "editor/type_lists.hpp"
#include "game/systems/achievement_system.hpp"
#include "game/systems/special_patterns.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace Corvale::testing {

std::ostream& operator<<(std::ostream& out, const SeenEvent& event) {
  return out << event.name << " from '" << event.sender << "'";
}

json::Document fixture_document(const std::string& file) {
  return json::read((std::filesystem::path(CORVALE_FIXTURES_DIR) / "achievements_debug" / file).string());
}

namespace {
void empty_big_pumpies() {
  for (auto& [corner, pumpkin] : game::big_pumpies()) pumpkin.reset();
}
}  // namespace

FlowTest::FlowTest() {
  Engine::destroy_instance();
  Persistent::reset_instance();
  std::filesystem::create_directories(home_.save_folder());
  empty_big_pumpies();
  // Process-wide state of the achievements; each test starts a fresh run.
  game::AchievementSystem::sticker_count = 0;
  game::AchievementSystem::zidedid_clicked = false;
  engine_ = Engine::get().lock();
  // The clock reads clock_ns at each call, so a test moves time by assigning that field; frame()
  // does not advance it.
  engine_->set_clock([this] { return clock_ns; });
  install_type_lists();
  register_all_types();
  events_ = Engine::create<EventSystem>().lock();
  input_ = Engine::create<InputSystem>().lock();
}

FlowTest::~FlowTest() {
  // The recorders' handlers write to seen_ through this, so they go before the event system they
  // subscribed to.
  recorders_.clear();
  empty_big_pumpies();
  input_.reset();
  events_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Persistent::reset_instance();
}

void FlowTest::load(const std::string& fixture_file) {
  const json::Document document = fixture_document(fixture_file);
  // A failed assertion returns from load() alone; the calling test runs on with nothing loaded.
  ASSERT_TRUE(document.IsObject()) << fixture_file;
  json::for_each(document, "component_archetypes", [](const json::Value& entry) { Engine::create_from_json(entry); });
  json::for_each(document, "entity_archetypes", [](const json::Value& entry) { Engine::create_from_json(entry); });
  json::for_each(document, "systems", [](const json::Value& entry) {
    if (auto system = std::dynamic_pointer_cast<System>(Engine::create_from_json(entry).lock())) system->initialize();
  });
  json::for_each(document, "entities", [](const json::Value& entry) { Engine::create_from_json(entry); });
}

void FlowTest::frame(float step) {
  EngineProbe::on_update(*engine_, step);
  deliver();
}

void FlowTest::run_for(float seconds, float step) {
  // The half step absorbs float rounding in the sum: 0.1 seconds at 0.05 gives frames at 0 and
  // 0.05, then 0.1 + 0.025 is past the end, so exactly two run.
  for (float passed = 0.0f; passed + step * 0.5f < seconds; passed += step) frame(step);
}

void FlowTest::deliver() { events_->update(0.0f); }

void FlowTest::raise(const std::string& name, const Event& event) {
  events_->trigger(name, event);
  deliver();
}

// Calls the listeners directly and delivers nothing, so events they trigger wait for the next
// deliver() or frame().
void FlowTest::press(Button button) {
  // A copy: a listener may register more.
  const auto listeners = input_->button_state_listeners[button][ButtonState::PRESSED];
  for (const auto& weak : listeners) {
    if (auto listener = weak.lock()) (*listener)(Event());
  }
}

void FlowTest::watch(const std::string& name) {
  recorders_.push_back(events_->subscribe(name, [this, name](const Event& event) {
    seen_.push_back({name, event.sender ? event.sender->name : std::string()});
  }));
}

std::vector<SeenEvent> FlowTest::seen() { return std::exchange(seen_, {}); }

std::vector<std::string> FlowTest::seen_names() {
  std::vector<std::string> names;
  for (const auto& event : seen()) names.push_back(event.name);
  return names;
}

int FlowTest::count(const std::string& name) const {
  return static_cast<int>(std::count_if(seen_.begin(), seen_.end(), [&](const SeenEvent& e) { return e.name == name; }));
}

}  // namespace Corvale::testing
