/*
 * Builds a small playable world for the Mirel tests and gives them ways to drive it and see what
 * happened. Recorders subscribe to a fixed list of events before the fixture data is loaded, and
 * append to one shared list whenever queued events are delivered. Tests then place Mirel, step
 * frames or raise events, and take the recorded list, which empties it. Teardown drops the
 * recorders and the held systems before it destroys the singletons.
 */
#include "mirel/mirel_fixture.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/registry.hpp"
#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "core/reflection/register_type.hpp"
#include "game/systems/mirel_state_event.hpp"
#include "platform/platform_window.hpp"
#include "support/fresh_engine.hpp"
#include "support/queued_input.hpp"
#include "utility/json.hpp"

#include <filesystem>

namespace Corvale::testing {

std::ostream& operator<<(std::ostream& out, const SeenEvent& event) {
  out << event.name << " from '" << event.sender << "'";
  if (!event.change.empty()) out << " (" << event.change << ")";
  return out;
}

// An event missing here is never recorded, so a test that compares whole event lists would pass
// without noticing it.
const std::vector<std::string>& mirel_event_names() {
  static const std::vector<std::string> names = {
      "on_mirel_change_state", "on_mirel_state_transition", "on_mirel_idle", "on_mirel_frustrated",
      "on_mirel_enter_north", "on_mirel_enter_south", "on_mirel_enter_east", "on_mirel_enter_west",
      "on_mirel_cast_rain", "on_mirel_cast_harvest", "on_mirel_spellcasting_finish", "on_movement_finished",
      "on_cloud_appear"};
  return names;
}

json::Document mirel_fixture() {
  return json::read((std::filesystem::path(CORVALE_FIXTURES_DIR) / "mirel" / "mirel.json").string());
}

namespace {

void make_all(const json::Value& document, const char* list) {
  json::for_each(document, list, [](const json::Value& entry) { Engine::create_from_json(entry); });
}

}  // namespace

MirelTest::MirelTest() {
  engine_ = fresh_engine(home_);
  register_every_type();
  register_type<DebugStandIn>("game");

  events_ = Engine::create<EventSystem>().lock();
  input_ = Engine::create<InputSystem>().lock();
  animation_ = Engine::create<AnimationSystem>().lock();
  movement_system_ = Engine::create<MovementSystem>().lock();
  window_ = Window::get().lock();
  window_->platform = std::make_unique<PlatformWindow>(window_.get(), EngineMode::play);
  for (const auto& name : mirel_event_names()) {
    recorders_.push_back(events_->subscribe(name, [this, name](const Event& event) {
      std::string change;
      // A null payload, or one of another type such as a finished movement's, makes the cast yield
      // null and leaves the change empty.
      if (auto* payload = dynamic_cast<game::MirelStateEvent*>(event.data.get())) {
        change = payload->from + ">" + payload->to;
      }
      seen_.push_back({name, event.sender ? event.sender->name : std::string(), change});
    }));
  }

  const json::Document fixture = mirel_fixture();
  make_all(fixture, "component_archetypes");
  make_all(fixture, "systems");
  make_all(fixture, "entities");
  // These look-ups have to follow the loading, because the garden and Mirel's systems come from
  // the fixture data, unlike the four created by hand above.
  garden_ = Engine::get_system<game::GardenSystem>().lock();
  walks_ = Engine::get_system<game::MirelMovementSystem>().lock();
  conditions_ = Engine::get_system<game::MirelConditionsSystem>().lock();
  actions_ = Engine::get_system<game::MirelActionSystem>().lock();
  looks_ = Engine::get_system<game::MirelAnimationSystem>().lock();
  mirel_ = lookup::game_object("mirel");
  if (auto systems = get_registry<System>()) {
    for (const auto& system : systems->load_order) system->initialize();
  }
}

// A shared pointer still held would keep its object alive past the engine's destruction, so Mirel,
// the systems and the engine itself are released first.
MirelTest::~MirelTest() {
  recorders_.clear();
  mirel_.reset();
  garden_.reset();
  walks_.reset();
  conditions_.reset();
  actions_.reset();
  looks_.reset();
  movement_system_.reset();
  animation_.reset();
  input_.reset();
  events_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Window::destroy_instance();
  Persistent::reset_instance();
}

void MirelTest::frame(float step) {
  EngineProbe::on_update(*engine_, step);
  deliver();
}

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame, and a limit of 0 still gets one test.
bool MirelTest::frames_until(const std::function<bool()>& condition, float step, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (condition()) return true;
    frame(step);
  }
  return condition();
}

void MirelTest::raise(const std::string& name) {
  events_->trigger(name, Event());
  deliver();
}

std::vector<SeenEvent> MirelTest::seen() { return std::exchange(seen_, {}); }

// Takes the list through seen(), so calling both for the same events leaves the second call with
// nothing.
std::vector<std::string> MirelTest::seen_names() {
  std::vector<std::string> names;
  for (const auto& event : seen()) names.push_back(event.name);
  return names;
}

void MirelTest::tap(Button button) {
  queue_button(*window_->platform, button, ButtonState::PRESSED);
  frame(0.016f);
  queue_button(*window_->platform, button, ButtonState::RELEASED);
  frame(0.016f);
}

// Attaches the idle definition directly, which skips the state check and its events. Delivering
// before clearing matters: an event still queued would otherwise be recorded later, in the middle
// of the test.
void MirelTest::stand_at(game::Corner corner) {
  const std::string name = corner_to_name.at(corner);
  mirel_->get_component<TransformComponent>()->position = position_of(name);
  movement()->targetPosition.clear();
  garden_->active_corner = corner;
  mirel_->components[game::MirelConditionsComponent::type_key] = conditions_->definition("idle");
  deliver();
  seen_.clear();
}

// Gives (-99, -99) when the object or its transform is missing, a place far from the corners, so a
// comparison fails instead of null being dereferenced.
Vector2D MirelTest::position_of(const std::string& name) const {
  auto object = lookup::game_object(name);
  auto transform = object ? object->get_component<TransformComponent>() : nullptr;
  return transform ? transform->position : Vector2D(-99.0f, -99.0f);
}

std::shared_ptr<SpriteSheetComponent> MirelTest::sheet() const {
  return mirel_->get_component<SpriteSheetComponent>();
}

std::shared_ptr<MovementTargetComponent> MirelTest::movement() const {
  return mirel_->get_component<MovementTargetComponent>();
}

std::size_t MirelTest::registered_components() const {
  auto components = get_registry<Component>();
  return components ? components->instances.size() : 0;
}

bool MirelTest::logged(const std::string& text) const { return log_.text().find(text) != std::string::npos; }

}  // namespace Corvale::testing
