#pragma once

#include "core/graphics/cloud.hpp"
#include "core/graphics/mesh.hpp"
#include "core/graphics/render_queue.hpp"
#include "core/graphics/render_surface.hpp"
#include "core/graphics/shader.hpp"
#include "core/graphics/sprite_draw.hpp"
#include "core/graphics/texture.hpp"
#include "core/graphics/texture_instance.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Corvale {

// The renderer: one process-wide object that owns everything drawn with the OpenGL
// context and the frame's render queue. Systems queue draws during their render; the
// engine calls Graphics::render once per frame.
class Graphics {
 public:
  static constexpr uint32_t constants_size = 80;

  Graphics();

  // Creates the renderer on first request.
  static std::weak_ptr<Graphics> get();
  // The renderer when one was made; empty otherwise, and asking never creates it.
  static std::weak_ptr<Graphics> existing();
  // Drops the process-wide renderer; tests start each case from none.
  static void destroy_instance();

  // Sets up the context the surface made current: entry points, debug output, the
  // built-in meshes, blending and Dear ImGui's OpenGL back end. Fatal without 4.3.
  void create_context(RenderSurface* surface);
  // Releases every GL object (shaders, buffers, textures) while the context is still
  // current, shuts Dear ImGui's OpenGL back end down and forgets the surface.
  void destroy_context();
  // Deletes the GL objects the renderer holds and zeroes their names; the objects
  // themselves stay, so that nothing later calls GL for them.
  void release_gl_objects();
  bool has_context() const { return context_ready_; }
  // A new frame size; zero sizes (an iconified window) are ignored.
  void resize(uint32_t new_width, uint32_t new_height);
  // Clears colour and depth to opaque black: the engine's start of a frame.
  void clear();
  // Draws the queue, the debug lines and the user interface, presents the frame and
  // loads one queued texture.
  void render();

  // Textures.
  void load_texture(const std::string& name);
  std::shared_ptr<Texture> get_texture(const std::string& name);
  void queue_texture(const std::string& name);
  std::shared_ptr<TextureInstance> get_texture_instance(const std::shared_ptr<Texture>& texture, int32_t wrap,
                                                        int32_t filter);
  void for_each_texture(const std::function<void(const std::string&, const std::shared_ptr<Texture>&)>& visit) const;
  // Start-up: each indicator goes to the front of the queue, in list order.
  void add_missing_texture_indicators(const std::vector<std::string>& names);

  // Shaders.
  void load_shader_functions(std::string_view folder);
  void load_shader(Shader shader);
  // Loads every entry of a "shaders" list whose stage files exist (the engine start).
  void load_shader_entries(const json::Value& entries, PathRoot root = PathRoot::data);
  void for_each_shader(const std::function<void(const std::string&, const std::shared_ptr<Shader>&)>& visit) const;

  // Draws, queued for this frame.
  void draw_textured(const TexturedDraw& draw);
  void draw_sprite(const SheetDraw& draw);
  void draw_textured(const std::string& texture, int32_t wrap, int32_t filter, Vector2D position, Vector2D scale,
                     float alpha, int32_t depth, Vector2D uv_scale, Vector2D time_scroll, Vector2D day_scroll,
                     float rotation, float hue, float saturation, float value);
  void draw_sprite(const std::string& texture, int32_t wrap, int32_t filter, Vector2D position, Vector2D scale,
                   int32_t frame, int32_t columns, int32_t total_frames, int32_t depth, float rotation, float hue,
                   float saturation, float value);
  void draw_line(Vector2D a, Vector2D b);
  void draw_rect(Vector2D centre, Vector2D size);
  void draw_ellipse(Vector2D centre, Vector2D size);

  // Particle clouds.
  std::shared_ptr<Cloud> get_cloud(const std::string& name);
  void draw_cloud(const std::string& name);
  void for_each_cloud(const std::function<void(const std::string&)>& visit) const;

  // The 80 bytes of the "constants" block for the current size and the given times.
  std::array<float, constants_size / 4> constants(float game_time, float day_value) const;

  bool loading = false;
  std::deque<std::string> texture_queue;
  std::vector<std::string> missing_texture_indicators;
  uint32_t constants_buffer = 0;
  uint32_t constants_buffer_size = 0;
  RenderSurface* surface = nullptr;
  float width = 0.0f;
  float height = 0.0f;
  RenderQueue render_queue;
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes;
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
  std::map<std::string, std::shared_ptr<Cloud>, std::less<>> clouds;
  std::map<uint32_t, TextureInstanceSet> texture_instances;
  // Instanced draws the last frame needed for its queue (the debug lines not counted).
  uint32_t frame_draw_count = 0;

  // Where texture names are looked up: "art/" beside the executable. Tests point it at
  // their own folder (root none with an absolute folder).
  PathRoot texture_root = PathRoot::exe;
  std::string texture_folder = "art/";

 private:
  std::shared_ptr<Shader> required_shader(std::string_view name);
  std::shared_ptr<Texture> texture_for_draw(std::string_view name);
  // The draw's texture instance: the binding's when it still holds, else resolved by
  // name (and kept in the binding).
  TextureInstance* instance_for_draw(std::string_view texture, int32_t wrap, int32_t filter,
                                     TextureBinding* binding);
  // A new value whenever what a texture name resolves to may have changed.
  void textures_changed();
  // The frame's quad shaders and mesh with their inputs, looked up at the first draw
  // that needs them and dropped when the frame ends or a shader is loaded.
  struct QuadInputs {
    bool resolved = false;
    // Every input is there and takes exactly the floats the draw gives it, so the draw
    // writes them straight into the shader's values (what setting them one by one,
    // padded to each input's size, would write).
    bool exact = false;
    std::shared_ptr<Shader> shader;
    std::shared_ptr<Mesh> mesh;
    ShaderSlot offset, texture_size, scale, alpha, uv_scale, time_scroll, day_scroll, rotation, hsv, sprite_offset;
  };
  QuadInputs& textured_inputs();
  QuadInputs& sheet_inputs();
  // Resolves the shader, the quad mesh and the wanted inputs once per frame.
  struct QuadInput {
    ShaderSlot QuadInputs::*slot;
    const char* attribute;
    uint32_t floats;  // what the draw gives
  };
  QuadInputs& resolve_inputs(QuadInputs& inputs, std::string_view shader_name,
                             std::initializer_list<QuadInput> wanted);
  void forget_frame_inputs();
  void write_constants();
  void draw_debug_lines();
  void draw_user_interface();
  void work_texture_queue();
  void reset_frame();

  // Drawn from one process-wide count, so that a renderer made after another never
  // repeats a generation that a binding may still hold.
  uint64_t texture_generation_ = 0;
  bool context_ready_ = false;
  bool imgui_backend_ready_ = false;
  // Required shaders already reported missing, so a missing one is logged once.
  std::set<std::string, std::less<>> reported_missing_;
  QuadInputs textured_inputs_;
  QuadInputs sheet_inputs_;
  // Shaders replaced while draws of theirs were queued, kept until the frame ends.
  std::vector<std::shared_ptr<Shader>> retired_shaders_;
  // What the frame's cloud draws point at, held until the frame ends.
  std::vector<std::shared_ptr<void>> frame_holds_;
};

// The driver's debug messages, logged by severity.
void MessageCallback(unsigned int source, unsigned int type, unsigned int id, unsigned int severity, int length,
                     const char* message, const void* user);

}  // namespace Corvale
