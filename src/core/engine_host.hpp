#pragma once

#include "core/engine_settings.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace Corvale {

// One shader as the configuration describes it, with its stage sources read.
struct ShaderSource {
  std::string name;       // registration name: the entry's "alias", else its "name"
  std::string file_name;  // the entry's "name", the base name of the stage files
  std::string path;       // folder of the stage files under the data folder
  std::map<std::string, std::string> inject;
  std::string vertex_source;
  std::string fragment_source;
  std::string geometry_source;  // empty when the shader has no geometry stage
};

// What the engine needs of the window and the renderer. The platform layer sits above
// the engine, so it installs its implementation at start-up (Engine::set_host); this
// base answers "no window, no renderer", and with it the engine runs headless.
class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // Window.
  virtual bool has_window() { return false; }
  virtual void create_window(EngineMode /*mode*/) {}
  // Whether the platform window still has its handle; pumping and rendering need it.
  virtual bool window_open() { return false; }
  virtual void set_window_title(const std::string& /*title*/) {}
  // Dispatches one pending window message; false when there was none.
  virtual bool dispatch_message() { return false; }

  // Input-log records, played back into the window's queues and placement.
  virtual void queue_button(int /*button*/, int /*state*/) {}
  virtual void queue_axis(int /*axis*/, float /*x*/, float /*y*/) {}
  virtual void place_window(int /*left*/, int /*top*/, int /*width*/, int /*height*/) {}

  // Renderer.
  virtual bool has_renderer() { return false; }
  virtual void load_shader_functions(const std::string& /*folder*/) {}
  virtual void load_shader(const ShaderSource& /*shader*/) {}
  // Puts the name at the front of the texture queue and on the list of indicators.
  virtual void add_missing_texture_indicator(const std::string& /*name*/) {}
  virtual void empty_particle_clouds() {}
  // The back ends' part of a new Dear ImGui frame; the engine calls ImGui::NewFrame.
  virtual void begin_imgui_frame() {}
  virtual void clear_frame() {}
  // Draws the queue and the Dear ImGui frame, presents, and clears imgui_frame_started.
  virtual void render_frame() {}

  // The loop's frame period in nanoseconds. Where presenting does not block (a hidden
  // window, no window at all, a driver without vertical sync) the play, record and
  // edit loops sleep so that a pass takes at least about this long; 0 turns the
  // pacing off. One frame at 60 Hz unless the host knows its display's rate.
  virtual int64_t frame_period_ns() { return 16666667; }

  // Rests for about one frame. The engine no longer calls it (its loops pace
  // themselves by frame_period_ns); kept for the hosts that override it.
  virtual void idle();
};

}  // namespace Corvale
