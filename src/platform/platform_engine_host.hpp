#pragma once

#include "core/engine_host.hpp"

namespace Corvale {

// The engine's window and renderer: our GLFW window layer and the OpenGL renderer.
class PlatformEngineHost : public EngineHost {
 public:
  bool has_window() override;
  void create_window(EngineMode mode) override;
  bool window_open() override;
  void set_window_title(const std::string& title) override;
  bool dispatch_message() override;

  void queue_button(int button, int state) override;
  void queue_axis(int axis, float x, float y) override;
  void place_window(int left, int top, int width, int height) override;

  bool has_renderer() override;
  void load_shader_functions(const std::string& folder) override;
  void load_shader(const ShaderSource& shader) override;
  void add_missing_texture_indicator(const std::string& name) override;
  void empty_particle_clouds() override;
  void begin_imgui_frame() override;
  void clear_frame() override;
  void render_frame() override;
  void idle() override;
  // One frame at the primary screen's refresh rate (60 Hz when it is not known).
  int64_t frame_period_ns() override;
};

// Points the renderer's hooks at the engine: game time, "on_loading_finish" through
// the event system, and the engine's Dear ImGui frame flag.
void install_graphics_hooks();

// Releases the renderer and the window, with their Dear ImGui back ends, while the
// engine (which owns the Dear ImGui context) still exists. The entry point calls it
// once the engine has returned; the GL objects go with the process.
void release_platform();

}  // namespace Corvale
