#include "platform/platform_engine_host.hpp"

#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "core/graphics/cloud.hpp"
#include "core/graphics/graphics_hooks.hpp"
#include "core/graphics/mesh.hpp"
#include "core/graphics/shader.hpp"
#include "platform/window.hpp"
#include "systems/input/playback_sink.hpp"
#include "systems/input/played_input.hpp"

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

namespace Corvale {

namespace {
PlatformWindow* open_platform_window() {
  auto window = Window::existing().lock();
  return window && window->platform ? window->platform.get() : nullptr;
}
}  // namespace

// The window is made on first request, so this host always has one to offer.
bool PlatformEngineHost::has_window() { return true; }

void PlatformEngineHost::create_window(EngineMode mode) {
  if (auto window = Window::get().lock()) window->create_context(mode);
}

bool PlatformEngineHost::window_open() {
  PlatformWindow* platform = open_platform_window();
  return platform && platform->is_open();
}

void PlatformEngineHost::set_window_title(const std::string& title) {
  if (auto window = Window::get().lock()) window->set_title(title);
}

bool PlatformEngineHost::dispatch_message() {
  PlatformWindow* platform = open_platform_window();
  return platform && platform->dispatch_message();
}

void PlatformEngineHost::queue_button(int button, int state) { play_back_button(button, state); }

void PlatformEngineHost::queue_axis(int axis, float x, float y) { play_back_axis(axis, x, y); }

void PlatformEngineHost::place_window(int left, int top, int width, int height) {
  play_back_placement(left, top, width, height);
}

bool PlatformEngineHost::has_renderer() {
  auto graphics = Graphics::existing().lock();
  return graphics && graphics->has_context();
}

void PlatformEngineHost::load_shader_functions(const std::string& folder) {
  if (auto graphics = Graphics::existing().lock()) graphics->load_shader_functions(folder);
}

void PlatformEngineHost::load_shader(const ShaderSource& source) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  Shader shader;
  shader.name = source.name;
  shader.file_name = source.file_name;
  shader.path = source.path;
  shader.vertex_source = source.vertex_source;
  shader.fragment_source = source.fragment_source;
  shader.geometry_source = source.geometry_source;
  shader.inject.insert(source.inject.begin(), source.inject.end());
  graphics->load_shader(std::move(shader));
}

void PlatformEngineHost::add_missing_texture_indicator(const std::string& name) {
  if (auto graphics = Graphics::existing().lock()) graphics->add_missing_texture_indicators({name});
}

void PlatformEngineHost::empty_particle_clouds() {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  // The clouds stay; only their particles go.
  graphics->for_each_cloud([&graphics](const std::string& name) {
    auto cloud = graphics->get_cloud(name);
    if (!cloud || !cloud->mesh) return;
    cloud->mesh->vertices.clear();
    cloud->mesh->dirty = true;
    cloud->recycle_cursor = 0;
  });
}

void PlatformEngineHost::begin_imgui_frame() {
  ImGuiIO& io = ImGui::GetIO();
  if (io.BackendRendererUserData) ImGui_ImplOpenGL3_NewFrame();
  if (io.BackendPlatformUserData) {
    ImGui_ImplGlfw_NewFrame();
  } else if (auto graphics = Graphics::existing().lock()) {
    // Without the GLFW back end Dear ImGui still needs a display size for its frame.
    io.DisplaySize = ImVec2(graphics->width > 0 ? graphics->width : 1.0f, graphics->height > 0 ? graphics->height : 1.0f);
  }
  // While a log plays, the editor hears the log, not the real pointer and keyboard.
  auto engine = Engine::existing().lock();
  if (engine && engine->mode == EngineMode::playback) played_input().feed_imgui(io.DisplaySize.x, io.DisplaySize.y);
}

void PlatformEngineHost::clear_frame() {
  if (auto graphics = Graphics::existing().lock()) graphics->clear();
}

void PlatformEngineHost::render_frame() {
  if (auto graphics = Graphics::existing().lock()) graphics->render();
  // Should the renderer have skipped the interface, the next update still begins one.
  imgui_frame_started = false;
}

void PlatformEngineHost::idle() {
  // A shown window presents with vertical sync, which paces the loop by itself.
  if (!window_open()) EngineHost::idle();
}

int64_t PlatformEngineHost::frame_period_ns() {
  PlatformWindow* platform = open_platform_window();
  const int rate = platform && platform->native ? platform->native->refresh_rate() : 0;
  // A rate beyond any display's would make the pacing pointless; 60 Hz serves then.
  if (rate <= 0 || rate > 1000) return EngineHost::frame_period_ns();
  return 1000000000LL / rate;
}

void install_graphics_hooks() {
  GraphicsHooks& hooks = graphics_hooks();
  hooks.game_time = []() -> std::optional<float> {
    auto engine = Engine::existing().lock();
    if (!engine) return std::nullopt;
    return engine->game_time;
  };
  hooks.loading_finished = [] {
    if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger("on_loading_finish", Event{});
  };
  hooks.take_ui_frame = [] {
    const bool started = imgui_frame_started;
    imgui_frame_started = false;
    return started;
  };
}

void release_platform() {
  // The renderer's GL objects go first, while the window still holds the context;
  // then the renderer itself, and only then the window with the context.
  if (auto graphics = Graphics::existing().lock()) graphics->destroy_context();
  Graphics::destroy_instance();
  Window::destroy_instance();
}

}  // namespace Corvale
