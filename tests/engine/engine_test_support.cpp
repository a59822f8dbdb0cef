/*
 * Backs the engine tests with systems and a host that record what is asked of them, and with
 * fixtures that give each test a new engine on a clock moved by hand. The systems write to one
 * process-wide journal and, for the probe, look up an action by system name, so a test can act in
 * the middle of the loop. Both stores outlive a test, which is why the fixture clears them. Data
 * is found through a link beside the test program, which must exist before the engine loads and
 * goes away with its owner.
 */
#include "engine_test_support.hpp"

#include "core/ecs/registry_base.hpp"
#include "core/event_system.hpp"
#include "core/persistent.hpp"
#include "core/reflection/register_type.hpp"
#include "utility/log.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Corvale::testing {

std::vector<std::string>& journal() {
  static std::vector<std::string> entries;
  return entries;
}

const Schema ProbeSystem::schema{3, {}};
const Schema HoldingSystem::schema{3, {}};
std::map<std::string, std::function<void(float)>>& ProbeSystem::update_actions() {
  static std::map<std::string, std::function<void(float)>> actions;
  return actions;
}

void ProbeSystem::initialize() { journal().push_back(name + " initialize"); }
void ProbeSystem::update(float step) {
  journal().push_back(fmt::format("{} update {}", name, step));
  auto& actions = update_actions();
  // The entry is already in the journal here, so it stands even if the action stops the engine. An
  // empty function counts as no action, since calling it would throw.
  if (auto found = actions.find(name); found != actions.end() && found->second) found->second(step);
}
void ProbeSystem::render() { journal().push_back(name + " render"); }
void ProbeSystem::shutdown() { journal().push_back(name + " shutdown"); }

void HoldingSystem::initialize() { journal().push_back(name + " initialize"); }
void HoldingSystem::update(float step) { journal().push_back(fmt::format("{} update {}", name, step)); }
void HoldingSystem::render() { journal().push_back(name + " render"); }
void HoldingSystem::shutdown() { journal().push_back(name + " shutdown"); }

void register_test_types() {
  register_type<EventSystem>("engine");
  register_type<ProbeSystem>("engine");
  register_type<HoldingSystem>("editor");
  register_type<SwitchSystem>("game");
}

void FakeHost::create_window(EngineMode mode) { calls.push_back(fmt::format("create window {}", static_cast<int>(mode))); }

bool FakeHost::dispatch_message() {
  if (one_message_per_pass) {
    // The pump asks until there is no message, so every other request ends a pass.
    dispatched_this_pass_ = !dispatched_this_pass_;
    // The flag starts false, so the first request flips it to true and delivers a message, and the
    // second flips it back and ends the pump.
    if (!dispatched_this_pass_) return false;
  } else {
    if (pending_messages == 0) return false;
    --pending_messages;
  }
  calls.push_back("message");
  if (on_message) on_message();
  return true;
}

void FakeHost::queue_button(int button, int state) { calls.push_back(fmt::format("button {} {}", button, state)); }
void FakeHost::queue_axis(int axis, float x, float y) { calls.push_back(fmt::format("axis {} {} {}", axis, x, y)); }
void FakeHost::place_window(int left, int top, int width, int height) {
  calls.push_back(fmt::format("window {} {} {} {}", left, top, width, height));
}

void FakeHost::load_shader(const ShaderSource& shader) {
  calls.push_back("shader " + shader.name);
  shaders.push_back(shader);
}

void FakeHost::begin_imgui_frame() {
  calls.push_back("imgui frame");
  // What a real back end does before the first frame: a size and a built font atlas.
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(640.0f, 360.0f);
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // Asking for the pixels is what builds the atlas; the pixels themselves are not used.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

void FakeHost::render_frame() {
  calls.push_back("render");
  if (imgui_frame_started) {
    ImGui::Render();
    // Without this a second render with no new frame between would call ImGui::Render again.
    imgui_frame_started = false;
  }
}

DataRoot::DataRoot(const std::filesystem::path& folder) {
  link_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
  std::error_code error;
  // This comes before the exists check because exists follows links: a leftover link to a deleted
  // folder would look absent, and creating the new link would then fail.
  if (std::filesystem::is_symlink(link_, error)) std::filesystem::remove(link_, error);
  if (std::filesystem::exists(link_, error)) {
    ADD_FAILURE() << link_ << " exists and is not a link; the data folder cannot be pointed at a fixture";
    // An empty path tells the destructor that there is nothing of ours to remove.
    link_.clear();
    return;
  }
  std::filesystem::create_directory_symlink(folder, link_);
}

DataRoot::~DataRoot() {
  std::error_code error;
  if (!link_.empty()) std::filesystem::remove(link_, error);
}

std::filesystem::path fixture(const std::string& relative) {
  return std::filesystem::path(CORVALE_FIXTURES_DIR) / "engine" / relative;
}

EngineTest::EngineTest() {
  Engine::destroy_instance();
  Persistent::reset_instance();
  journal().clear();
  ProbeSystem::update_actions().clear();
  imgui_frame_started = false;
  fresh_engine();
}

void EngineTest::fresh_engine() {
  // This pointer shares ownership, so the old engine would outlive destroy_instance if it were
  // still held.
  engine_.reset();
  Engine::destroy_instance();
  engine_ = Engine::get().lock();
  engine_->set_host(host_);
  // The clock moves before it is read: from 1000000000 with a step of 0.001 s, the first reading
  // is 1001000000.
  engine_->set_clock([this] { return *clock_ns_ += clock_step_ns_; });
  // Holds the shared pointers by value, so the sleeper does not depend on the test object as the
  // clock does.
  engine_->set_sleeper([clock = clock_ns_, sleeps = sleeps_](int64_t ns) {
    sleeps->push_back(ns);
    *clock += ns;
  });
  register_test_types();
}

EngineTest::~EngineTest() {
  engine_.reset();
  Engine::destroy_instance();
  Persistent::reset_instance();
  set_critical_error_handler(nullptr);
  imgui_frame_started = false;
  // Actions may capture the test or its locals, so none may stay in the static map.
  ProbeSystem::update_actions().clear();
}

bool EngineTest::logged(const std::string& text) const { return count_logged(text) > 0; }

int EngineTest::count_logged(const std::string& text) const {
  const auto lines = log_.lines();
  // Counts lines, not hits: a line holding the text twice adds one.
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

EngineSettings RunningEngineTest::settings(EngineMode mode, float shutdown_delay, const std::string& recording) {
  const std::filesystem::path config = home_.path() / "engine.jsonc";
  // Doubled braces are literal ones to fmt. The unnamed stream closes at the end of the statement,
  // so the file is complete before its path is handed out.
  std::ofstream(config) << fmt::format(R"({{ "ecs": "{}", "game_json": "{}", "shutdown_delay": {} }})",
                                       fixture("lifecycle/ecs.json").string(), fixture("lifecycle/game.json").string(),
                                       shutdown_delay);
  EngineSettings result;
  result.config_path = config.string();
  result.mode = mode;
  result.recording_path = recording;
  return result;
}

void RunningEngineTest::in_pass(int pass, std::function<void()> action) {
  // A second action for the same pass replaces the first.
  actions_[pass] = std::move(action);
  ProbeSystem::update_actions()["a"] = [this](float) {
    // Nothing here resets the count, so it runs on across fresh_engine(): after two updates of
    // "a", an action for pass 3 runs in the next one, even in a new engine.
    ++passes_;
    if (auto found = actions_.find(passes_); found != actions_.end()) found->second();
  };
}

std::vector<std::string> RunningEngineTest::system_load_order() {
  std::vector<std::string> names;
  engine_->registries.at("system")->for_each([&names](std::shared_ptr<Object> object) { names.push_back(object->name); });
  return names;
}

std::string RunningEngineTest::read(const std::filesystem::path& path) {
  // Binary mode keeps line endings as they are; a file that cannot be opened reads as an empty
  // string.
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace Corvale::testing
