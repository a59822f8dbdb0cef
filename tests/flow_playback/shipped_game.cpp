/*
 * Runs the engine in playback mode without a screen or GPU, on a clock that it supplies itself.
 * Every press, move and frame becomes a text line that is logged and handed to the engine, so a
 * written log can be fed back through play_line. The constructor clears what an earlier game left
 * in the process, then sets up host, clock and renderer before the engine is prepared, and
 * subscribes to events after that. The waits and clicks are all built on frame, which counts time,
 * runs the frame check and notes the end of the playback. Delivered events are kept by name in
 * order, and waiting for one means comparing counts.
 */
#include "flow_playback/shipped_game.hpp"

#include "components/action_component.hpp"
#include "components/collider_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "core/graphics/graphics_hooks.hpp"
#include "core/input_log.hpp"
#include "core/persistent.hpp"
#include "editor/type_lists.hpp"
#include "game/systems/inventory_system.hpp"
#include "game/systems/achievement_system.hpp"
#include "platform/platform_engine_host.hpp"
#include "platform/platform_window.hpp"
#include "platform/sound_engine.hpp"
#include "platform/window.hpp"
#include "support/engine_probe.hpp"
#include "support/screenless_window.hpp"
#include "systems/input/playback_sink.hpp"
#include "systems/transition_system.hpp"
#include "utility/log.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <spdlog/spdlog.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>

namespace Corvale::testing {

namespace fs = std::filesystem;

namespace {

// On Linux this link names the running program, so the folder does not depend on the working
// folder.
fs::path program_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// One copy of the shipped data and sounds for the whole program, which finds both
// beside itself (through links) and reads the engine configuration against its
// working folder, as the program does from its own folder.
class ShippedCopy {
 public:
  // The first game makes the copy and later ones share it; it is removed when the program exits.
  static void ensure() { static ShippedCopy copy; }

 private:
  ShippedCopy() {
    const fs::path checkout = (fs::path(CORVALE_FIXTURES_DIR) / ".." / "..").lexically_normal();
    std::random_device device;
    // The random number keeps the copies of runs going on at the same time apart.
    root_ = fs::temp_directory_path() / (copy_prefix + std::to_string(device()));
    fs::create_directories(root_);
    // Written before any link is made, so that another run which follows a link here can find out
    // whether this one still lives.
    std::ofstream(root_ / owner_file) << getpid() << '\n';
    for (const char* folder : {"data", "sound"}) {
      fs::copy(checkout / folder, root_ / folder, fs::copy_options::recursive);
      const fs::path link = program_folder() / folder;
      std::error_code error;
      // is_symlink looks at the link itself while exists follows it, so a link to a vanished copy
      // goes straight to removal. After a crash, the check on "data" deletes the whole dead copy,
      // and the "sound" link then dangles and is simply replaced.
      if (fs::is_symlink(link, error)) {
        // A link to a copy that still exists is another run's, which needs it, unless
        // that run has died (a crash leaves its copy and links behind).
        if (fs::exists(link, error) && !left_by_dead_run(fs::read_symlink(link, error).parent_path())) {
          ADD_FAILURE() << link << " points at " << fs::read_symlink(link, error)
                        << ", the copy of another run of this program: run one at a time from this folder "
                           "(scripts/flow_fuzz.sh runs a copy of the program of its own)";
          continue;
        }
        // Removes the link and leaves its target alone.
        fs::remove(link, error);
      }
      if (fs::exists(link, error)) {
        ADD_FAILURE() << link << " exists and is not a link: it cannot be pointed at the copy";
        continue;
      }
      fs::create_directory_symlink(root_ / folder, link);
      // Remembers the links made here, so that a skipped one belonging to another run is left
      // alone at exit.
      links_.push_back(link);
    }
    if (chdir(program_folder().c_str()) != 0) ADD_FAILURE() << "cannot work from " << program_folder();
  }
  ~ShippedCopy() {
    std::error_code ignored;
    for (const fs::path& link : links_) {
      // A link that has since been pointed elsewhere stays. If it cannot be read, the path is
      // empty and does not match either; the error codes keep the destructor from throwing.
      if (fs::read_symlink(link, ignored).parent_path() == root_) fs::remove(link, ignored);
    }
    fs::remove_all(root_, ignored);
  }

  static constexpr const char* copy_prefix = "corvale-shipped-";
  static constexpr const char* owner_file = "owner";

  // Whether the copy is one of ours whose run no longer lives; such a copy is removed.
  static bool left_by_dead_run(const fs::path& copy) {
    // Guards the remove_all below: nothing but a folder directly in the temporary folder and with
    // our prefix can be deleted.
    if (copy.parent_path() != fs::temp_directory_path() || !copy.filename().string().starts_with(copy_prefix)) {
      return false;
    }
    pid_t owner = 0;
    // A copy without a readable owner counts as still in use.
    if (!(std::ifstream(copy / owner_file) >> owner) || owner <= 0) return false;
    // Signal 0 is not delivered and just tests for the process. ESRCH means that there is none;
    // any other error, such as a missing permission, may come from a living process, so the copy
    // is kept.
    if (kill(owner, 0) == 0 || errno != ESRCH) return false;
    std::error_code ignored;
    fs::remove_all(copy, ignored);
    return true;
  }

  fs::path root_;
  std::vector<fs::path> links_;
};

PlatformWindow* platform_window() {
  // Null until the window exists and has its platform part, so the callers below answer false
  // before that.
  auto window = Window::existing().lock();
  return window && window->platform ? window->platform.get() : nullptr;
}

// The window and renderer of the program, less the screen and the GPU.
class HeadlessHost : public EngineHost {
 public:
  bool has_window() override { return true; }
  void create_window(EngineMode) override {
    if (auto window = Window::get().lock()) open_screenless_window(*window, 1280, 720, true);
  }
  bool window_open() override {
    PlatformWindow* platform = platform_window();
    return platform && platform->is_open();
  }
  bool dispatch_message() override {
    PlatformWindow* platform = platform_window();
    return platform && platform->dispatch_message();
  }
  // Input goes into the playback's own queues, as no real device or window message supplies it.
  void queue_button(int button, int state) override { play_back_button(button, state); }
  void queue_axis(int axis, float x, float y) override { play_back_axis(axis, x, y); }
  void place_window(int left, int top, int width, int height) override {
    play_back_placement(left, top, width, height);
  }

  bool has_renderer() override { return !Graphics::existing().expired(); }
  void begin_imgui_frame() override {
    // Dear ImGui expects its platform backend to set the display size and time step before each
    // frame; here there is none, so both are fixed values.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = ShippedGame::frame_step;
    // Dear ImGui 1.86 asks for the keys of its keyboard navigation to be mapped.
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    // Dear ImGui needs a built font atlas when a frame starts, which a renderer backend would
    // normally see to. Asking for the pixels builds it; the pixels themselves are not used.
    if (!io.Fonts->IsBuilt()) {
      unsigned char* pixels = nullptr;
      int width = 0;
      int height = 0;
      io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
  }
  void render_frame() override {
    auto graphics = Graphics::existing().lock();
    if (graphics) {
      // Without a context the renderer only drops the frame's draws.
      graphics->render();
      // The real renderer loads one queued texture per frame, then announces the end.
      if (graphics->loading && graphics->texture_queue.empty()) {
        graphics->loading = false;
        if (graphics_hooks().loading_finished) graphics_hooks().loading_finished();
      } else if (!graphics->texture_queue.empty()) {
        graphics->texture_queue.pop_front();
      }
    }
    // Render closes a started ImGui frame; clearing the flag keeps it from being closed again
    // before the next one starts.
    if (imgui_frame_started) {
      ImGui::Render();
      imgui_frame_started = false;
    }
  }
  int64_t frame_period_ns() override { return 0; }
};

// Delivered far too often to be worth keeping.
const std::set<std::string>& unrecorded_events() {
  static const std::set<std::string> names = {"on_ui_hover_enter", "on_ui_hover_exit", "on_cursor_hover_enter",
                                              "on_cursor_hover_exit", "on_slider", "on_movement_finished"};
  return names;
}

// The flow's own events and those of the transitions; the button actions are added
// from the loaded data.
const std::vector<std::string>& flow_events() {
  // An event that is neither here nor a button's action is not recorded, and waiting for it would
  // run until the time limit.
  static const std::vector<std::string> names = {
      "on_engine_start", "on_engine_stop", "on_loading_start", "on_loading_finish", "on_reset_garden",
      "on_game_start", "on_game_pause", "on_game_resume", "on_game_stop", "on_exit_transition",
      "on_arrive_transition", "on_interstitial", "on_enter_title_menu", "on_exit_title_menu", "on_exit_garden",
      "on_exit_ending_menu", "on_menu_title_open", "on_audio_menu_open", "on_audio_menu_close",
      "on_controls_menu_open", "on_controls_menu_close", "on_confirm_quit_menu_open", "on_arrive_title",
      "on_arrive_letter", "on_arrive_garden", "on_arrive_pause", "on_arrive_credits", "on_arrive_ending",
      "on_arrive_loading", "on_seed_select", "on_seed_plant", "on_seed_collect", "on_plant_harvest",
      "on_mirel_cast_sow", "on_mirel_cast_harvest", "on_mirel_cast_rain", "on_spawn_plant_seed",
      "on_mangosteen_corners", "on_velk_appear", "on_cursor_click", "on_cursor_press"};
  return names;
}

}  // namespace

fs::path output_folder() {
  // The variable counts only if it is set and not empty.
  if (const char* folder = std::getenv("CORVALE_FLOW_OUT"); folder && *folder) return folder;
  return program_folder();
}

ShippedGame::ShippedGame() {
  ShippedCopy::ensure();
  // The engine, window, renderer and saved state are process-wide, so those of an earlier game go
  // before new ones are made.
  Window::destroy_instance();
  Graphics::destroy_instance();
  Engine::destroy_instance();
  Persistent::reset_instance();
  imgui_frame_started = false;
  fs::create_directories(home_.save_folder());
  // Critical lines only: the event trace of thousands of frames is not read, and a
  // renderer without a context refuses every texture it is asked to load.
  reset_logging();
  initialize_logging();
  if (auto logger = spdlog::get("Corvale Log")) logger->set_level(spdlog::level::critical);

  // What the program does before it starts the engine, and what a run left behind
  // in the process-wide tables, so that every game plays alike.
  install_type_lists();
  install_graphics_hooks();
  SoundEngine::default_options().force_loopback = true;
  SoundEngine::default_options().advance_loopback = false;
  // A fixed seed gives the inventory the same random choices in every game.
  game::InventorySystem::seed_source() = [] { return 20240613u; };
  game::AchievementSystem::sticker_count = 0;
  game::AchievementSystem::zidedid_clicked = false;

  engine_ = Engine::get().lock();
  engine_->set_host(std::make_shared<HeadlessHost>());
  // Clock and sleeper share one counter: a sleep of 5 ms adds 5,000,000 to it at once, and the
  // engine sees that time as passed.
  engine_->set_clock([clock = clock_ns_] { return *clock; });
  // The playback's hold on a frame moves the clock on instead of sleeping.
  engine_->set_sleeper([clock = clock_ns_](int64_t ns) { *clock += ns; });
  // Creates the renderer before the engine is prepared, as has_renderer answers true only while
  // one exists.
  Graphics::get();
  EngineSettings settings;
  settings.mode = EngineMode::playback;
  settings.recording_path = "flow playback";
  EngineProbe::prepare(*engine_, settings);
  progress_.reference = engine_->now();
  // Comes after prepare because the names of the button actions are read from the loaded objects.
  listen_to_events();
  // The first line of the log, so a replay starts with the same window placement.
  play("W0 0 640 360");
}

ShippedGame::~ShippedGame() {
  // The listeners point to this object and go first, so that events raised while the run ends no
  // longer reach it.
  listeners_.clear();
  if (engine_) EngineProbe::end_run(*engine_);
  // As long as this reference is held, the engine would outlive destroy_instance.
  engine_.reset();
  Engine::destroy_instance();
  Graphics::destroy_instance();
  Window::destroy_instance();
  Persistent::reset_instance();
  imgui_frame_started = false;
}

void ShippedGame::listen_to_events() {
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  // A set, so that a button action which is also a flow event gets one listener: the action
  // "game_pause" gives "on_game_pause", which would otherwise be recorded twice for each delivery.
  std::set<std::string> names(flow_events().begin(), flow_events().end());
  engine_->for_each_game_object([&names](std::shared_ptr<GameObject> object) {
    if (auto action = object->get_component<ActionComponent>()) names.insert("on_" + action->action);
  });
  for (const std::string& name : names) {
    if (unrecorded_events().count(name)) continue;
    // The listener keeps its own copy of the name, which outlasts the set.
    listeners_.push_back(events->subscribe(name, [this, name](const Event&) { events_.push_back(name); }));
  }
}

void ShippedGame::play(const std::string& line) {
  log_.push_back(line);
  // After the end of the playback, input is still logged but no longer reaches the engine.
  if (!ended_) EngineProbe::play_line(*engine_, line, progress_);
}

void ShippedGame::play_line(const std::string& line) {
  const input_log::Record record = input_log::parse(line);
  if (record.kind == input_log::RecordKind::frame) {
    // Frames go through frame so that time, frame check and end are kept up. The frame number in
    // the line is replaced by the engine's current one.
    frame(record.step);
  } else {
    play(line);
  }
}

void ShippedGame::press(Button button) {
  play(fmt::format("B{} {}", static_cast<int>(button), static_cast<int>(ButtonState::PRESSED)));
}

void ShippedGame::release(Button button) {
  play(fmt::format("B{} {}", static_cast<int>(button), static_cast<int>(ButtonState::RELEASED)));
}

// The format writes the shortest text that reads back as the same float, so a replay moves to
// exactly the same point.
void ShippedGame::move(Vector2D at) { play(fmt::format("A{} {} {}", static_cast<int>(Axis::cursor), at.x, at.y)); }

bool ShippedGame::frame(float step) {
  if (ended_) return false;
  const std::string line = fmt::format("F{} {}", engine_->frame_count, step);
  log_.push_back(line);
  const bool goes_on = EngineProbe::play_line(*engine_, line, progress_);
  ++frames_;
  // Adds the unscaled step, so durations in this class do not shrink when Tab speeds the game up.
  seconds_ += step;
  // Runs before ended_ is set, so the final frame is checked too.
  if (frame_check_) frame_check_(*this);
  ended_ = !goes_on;
  return goes_on;
}

bool ShippedGame::play_for(float seconds) {
  // Half a step of margin absorbs rounding. With a step of 0.1, 0.3 seconds end at 0.25, so
  // exactly three frames are played even if their sum falls just short of 0.3.
  const float end = seconds_ + seconds - frame_step * 0.5f;
  while (seconds_ < end) {
    if (!frame()) return false;
  }
  return true;
}

bool ShippedGame::play_until(const std::function<bool()>& condition, float seconds) {
  const float end = seconds_ + seconds;
  while (!condition()) {
    // The condition is asked again because the very frame that ended the playback may have met it.
    // A condition that holds from the start plays no frame.
    if (seconds_ >= end || !frame()) return condition();
  }
  return true;
}

bool ShippedGame::play_until_event(const std::string& event, float seconds) {
  // If the event has come twice already, this waits for the third.
  return play_until_more(event, delivered(event), seconds);
}

bool ShippedGame::play_until_more(const std::string& event, int seen, float seconds) {
  // Takes the count from the caller, who can read it before a click and so not miss an event that
  // arrives during the click's own frames.
  return play_until([&] { return delivered(event) > seen; }, seconds);
}

void ShippedGame::tap(Button button, int held_frames) {
  press(button);
  for (int i = 0; i < held_frames; ++i) frame();
  release(button);
  // One more frame, so that the game handles the release before the caller goes on.
  frame();
}

void ShippedGame::click_at(Vector2D at) {
  move(at);
  // Two frames with the cursor in place precede the press. With the tap's three and the last one,
  // a click takes six frames.
  frame();
  frame();
  tap(Button::mouse_left, 2);
  frame();
}

bool ShippedGame::click(const std::string& button) {
  auto found = object(button);
  // False means that there is no such button or no place to click. True says that the click was
  // made, not that the button was live or did anything.
  if (!found || !found->get_component<ActionComponent>()) return false;
  const auto at = place_of(*found);
  if (!at) return false;
  click_at(*at);
  return true;
}

bool ShippedGame::scene_on(const std::string& scene) const {
  auto found = lookup::scene(scene);
  return found && found->is_active_in_hierarchy();
}

std::vector<std::string> ShippedGame::scenes_on() const {
  std::vector<std::string> names;
  engine_->for_each_scene([&names](std::shared_ptr<Scene> scene) {
    if (scene->is_active_in_hierarchy()) names.push_back(scene->name);
  });
  return names;
}

bool ShippedGame::transition_running() const {
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  return transitions && transitions->is_running();
}

std::shared_ptr<GameObject> ShippedGame::object(const std::string& name) const { return lookup::game_object(name); }

std::optional<Vector2D> ShippedGame::place_of(const GameObject& object) const {
  auto transform = object.get_component<TransformComponent>();
  auto collider = object.get_component<ColliderComponent>();
  if (!transform || !collider) return std::nullopt;
  Vector2D at = transform->position + collider->origin;
  // Turns a world position into one relative to the camera: position 3, collider origin 0.5 and
  // camera offset 3 give 0.5. Without a scene the world position is returned as it is.
  if (auto scene = object.get_scene()) at -= scene->camera_offset;
  return at;
}

int ShippedGame::delivered(const std::string& event) const {
  // Counts over the whole run, so callers compare two counts rather than test for zero.
  return static_cast<int>(std::count(events_.begin(), events_.end(), event));
}

void ShippedGame::write_log(const fs::path& path) const {
  fs::create_directories(path.parent_path());
  std::ofstream out(path);
  // One record per line in the order played, as play_line takes them.
  for (const std::string& line : log_) out << line << '\n';
}

}  // namespace Corvale::testing
