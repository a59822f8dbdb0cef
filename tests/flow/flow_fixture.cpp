/*
 * Builds a real engine for the flow tests and drives it by hand, one step at a time. The
 * constructor makes the systems from flow.json, subscribes a recorder to each listed event,
 * initialises the systems and only then creates the entities. A test sends an event or queues a
 * key, the event system delivers it, and the recorders append it to seen_ with the current clock.
 * The counting and searching methods read that list, so what they report depends on the last
 * forget().
 */
#include "flow/flow_fixture.hpp"

#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "platform/platform_window.hpp"
#include "support/fresh_engine.hpp"
#include "support/queued_input.hpp"
#include "support/screenless_window.hpp"
#include "utility/json.hpp"

#include <filesystem>
#include <optional>

namespace Corvale::testing {

namespace {

// Everything the flow raises, and what it listens to.
const std::vector<std::string>& recorded_events() {
  // An event missing from this list leaves no record: count() stays 0 for it and run_until() uses
  // up its whole time.
  static const std::vector<std::string> names = {
      "on_logo_orvane", "on_logo_wwise", "on_logo_velks", "on_loading_start", "on_loading_finish", "on_arrive_sky",
      "on_reset_garden", "on_game_start", "on_game_pause", "on_game_resume", "on_audio_menu_open",
      "on_audio_menu_close", "on_controls_menu_open", "on_controls_menu_close", "on_confirm_quit_menu_open",
      "on_menu_title_open", "on_exit_title_menu", "on_exit_garden", "on_game_stop", "on_enter_title_menu",
      "on_exit_ending_menu", "on_engine_stop", "on_movement_finished",
      "on_exit_logo", "on_exit_loading", "on_exit_title", "on_exit_letter", "on_exit_pause", "on_exit_credits",
      "on_exit_ending", "on_arrive_loading", "on_arrive_title", "on_arrive_letter", "on_arrive_garden",
      "on_arrive_pause", "on_arrive_credits", "on_arrive_ending", "on_arrive_abyss",
      "on_interstitial_pause_title", "on_interstitial_pause_credits", "on_interstitial_credits_pause",
      "on_interstitial_letter_garden", "on_pause_button"};
  return names;
}

}  // namespace

// GoogleTest prints a FlowEvent through this operator when an assertion fails. The quotes keep an
// empty sender visible.
std::ostream& operator<<(std::ostream& out, const FlowEvent& event) {
  return out << event.name << " from '" << event.sender << "' at " << event.time;
}

// Tests switch all of these off before turning their own scenes on, so a scene left out here would
// keep its earlier state.
const std::vector<std::string>& flow_scenes() {
  static const std::vector<std::string> scenes = {
      "menu_splash_orva", "menu_title",      "menu_title_ui", "loading_sky",   "intro_mountains",
      "environment",      "lola_letter",     "level_garden",  "level_garden_ui", "menu_pause",
      "menu_audio",       "menu_controls",   "menu_confirm_quit", "menu_end",  "menu_credits"};
  return scenes;
}

json::Document flow_fixture(const std::string& file) {
  return json::read((std::filesystem::path(CORVALE_FIXTURES_DIR) / "flow" / file).string());
}

FlowTest::FlowTest() {
  // The window goes before the graphics it may hold, as it always has here.
  Window::destroy_instance();
  Graphics::destroy_instance();
  engine_ = fresh_engine(home_);
  // The types must be registered before the fixture's entries are turned into objects below.
  register_every_type();

  window_ = Window::get().lock();
  open_screenless_window(*window_, 1280, 720, true);
  graphics_ = Graphics::get().lock();

  const json::Document fixture = flow_fixture("flow.json");
  json::for_each(fixture, "systems", [](const json::Value& entry) { Engine::create_from_json(entry); });
  events_ = Engine::get_system<EventSystem>().lock();
  input_ = Engine::get_system<InputSystem>().lock();
  ui_ = Engine::get_system<UISystem>().lock();
  movement_ = Engine::get_system<MovementSystem>().lock();
  transition_ = Engine::get_system<TransitionSystem>().lock();
  plants_ = Engine::get_system<game::PlantSystem>().lock();
  garden_ = Engine::get_system<game::GardenSystem>().lock();
  flow_ = Engine::get_system<game::BehaviorSystem>().lock();
  // Subscribing comes before initialize() and before the entities, so a listed event delivered
  // during either is recorded too.
  for (const auto& name : recorded_events()) {
    recorders_.push_back(events_->subscribe(name, [this, name](const Event& event) {
      // The sender's name is copied, so the record outlives the sender; an event without one gets
      // an empty name.
      seen_.push_back({name, event.sender ? event.sender->name : std::string(), clock});
    }));
  }
  for (System* system : std::initializer_list<System*>{events_.get(), input_.get(), ui_.get(), movement_.get(),
                                                       transition_.get(), plants_.get(), garden_.get(), flow_.get()}) {
    system->initialize();
  }
  json::for_each(fixture, "entities", [](const json::Value& entry) { Engine::create_from_json(entry); });
}

FlowTest::~FlowTest() {
  // The recorder callbacks write to seen_ through this, so their handles go first, while the event
  // system is still held.
  recorders_.clear();
  // The systems are released in the reverse of the order in which they were initialised.
  flow_.reset();
  garden_.reset();
  plants_.reset();
  transition_.reset();
  movement_.reset();
  ui_.reset();
  input_.reset();
  events_.reset();
  graphics_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Graphics::destroy_instance();
  Window::destroy_instance();
  Persistent::reset_instance();
}

void FlowTest::frame(float step) {
  EngineProbe::on_update(*engine_, step);
  // The clock moves after the update, so an event delivered in the very first frame is stamped 0,
  // not 0.02.
  clock += step;
}

void FlowTest::run_for(float seconds, float step) {
  // Half a step is taken off so that rounding cannot add a frame: 0.1 seconds in steps of 0.02 end
  // at 0.09, which the fifth frame passes.
  const float end = clock + seconds - step * 0.5f;
  while (clock < end) frame(step);
}

// An event recorded before the call counts as well, and then no frame runs. Call forget() first to
// wait for a new one.
bool FlowTest::run_until(const std::string& event, float seconds, float step) {
  const float end = clock + seconds;
  while (clock < end) {
    if (count(event) > 0) return true;
    frame(step);
  }
  // The last frame may have delivered the event just as the time ran out.
  return count(event) > 0;
}

// No frame runs here, so the clock stands still and timers do not advance.
void FlowTest::send(const std::string& name, const Event& event) {
  events_->trigger(name, event);
  deliver();
}

void FlowTest::deliver() { events_->update(0.0f); }

void FlowTest::press(Button key) {
  queue_button(*window_->platform, key, ButtonState::PRESSED);
  frame();
}

void FlowTest::release(Button key) {
  queue_button(*window_->platform, key, ButtonState::RELEASED);
  frame();
}

void FlowTest::tap(Button key) {
  press(key);
  release(key);
}

void FlowTest::set_scenes(const std::map<std::string, bool>& states) {
  for (const auto& [name, on] : states) {
    // Scenes the map does not name keep their state, and a name without a scene is skipped.
    if (auto scene = engine_->get_scene(name).lock()) scene->set_active(on);
  }
}

bool FlowTest::active(const std::string& scene) const {
  auto found = engine_->get_scene(scene).lock();
  return found && found->active;
}

std::shared_ptr<Entity> FlowTest::entity(const std::string& name) const { return engine_->get_entity(name).lock(); }

std::vector<std::string> FlowTest::names() const {
  std::vector<std::string> list;
  for (const FlowEvent& event : seen_) list.push_back(event.name);
  return list;
}

int FlowTest::count(const std::string& name) const {
  int n = 0;
  for (const FlowEvent& event : seen_) n += event.name == name ? 1 : 0;
  return n;
}

// The pointer leads into seen_, so the next recorded event or forget() can invalidate it. Copy
// what is needed before running more frames.
const FlowEvent* FlowTest::first(const std::string& name) const {
  for (const FlowEvent& event : seen_) {
    if (event.name == name) return &event;
  }
  return nullptr;
}

// Sets the state directly instead of playing the way there. The engine's time scale is not
// touched, so a test that paused earlier has to restore it.
void FlowTest::place_in_garden() {
  flow_->splash_state = game::BehaviorSystem::splash_loading;
  flow_->game_running = true;
  std::map<std::string, bool> states;
  for (const auto& scene : flow_scenes()) states[scene] = false;
  states["environment"] = true;
  states["level_garden"] = true;
  states["level_garden_ui"] = true;
  set_scenes(states);
}

}  // namespace Corvale::testing
