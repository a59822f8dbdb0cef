/*
 * Collects draw calls during a frame and puts them on the screen in one go. A draw call looks up
 * its texture and shader, writes one instance's values into the shader and queues an entry of
 * plain pointers; render then uploads, draws, presents, loads at most one waiting texture and
 * empties the frame. Textures and shaders can be loaded only between create_context and
 * destroy_context, and the latter must run while the context is still current. A generation
 * number, renewed when the texture map changes, tells callers' bindings that a remembered texture
 * instance is out of date.
 */
#include "core/graphics/graphics.hpp"

#include "core/graphics/graphics_hooks.hpp"
#include "core/graphics/shader_library.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <GL/glew.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>

#include <cmath>

namespace Corvale {

// The names compared here carry GL values without needing the GL header; a mismatch stops the
// build instead of passing GL a wrong wrap mode, filter or primitive.
static_assert(gl_repeat == GL_REPEAT && gl_clamp_to_edge == GL_CLAMP_TO_EDGE && gl_linear == GL_LINEAR &&
              gl_nearest == GL_NEAREST);
static_assert(Mesh::points == GL_POINTS && Mesh::lines == GL_LINES && Mesh::triangles == GL_TRIANGLES);

namespace {

// The one owning pointer behind get, existing and destroy_instance. Callers are handed weak
// pointers, so they have to lock one and check it before each use.
std::shared_ptr<Graphics>& graphics_instance() {
  static std::shared_ptr<Graphics> instance;
  return instance;
}

// Rounds half up: 719.5 becomes 720 and 719.4 becomes 719. The result must not be below zero,
// because converting a negative float to an unsigned integer is undefined.
uint32_t rounded(float pixels) { return static_cast<uint32_t>(std::floor(pixels + 0.5f)); }

// Debug lines lie above everything the queue draws.
constexpr float debug_line_depth = 100.0f;

// Counts from 1 and goes on across instances, so a number remembered under an earlier Graphics
// does not match that of a later one.
uint64_t next_texture_generation() {
  static uint64_t generation = 0;
  return ++generation;
}

}  // namespace

Graphics::Graphics() : texture_generation_(next_texture_generation()) {}

// Call this after every change to the texture map or the instance sets: bindings compare the
// number they remembered with this one, and without a new number they would go on returning the
// old instance.
void Graphics::textures_changed() { texture_generation_ = next_texture_generation(); }

// Creates the instance on the first call, and again on the first call after destroy_instance. Code
// that must not bring it back to life, such as a late callback, uses existing instead.
std::weak_ptr<Graphics> Graphics::get() {
  auto& instance = graphics_instance();
  if (!instance) instance = std::make_shared<Graphics>();
  return instance;
}

std::weak_ptr<Graphics> Graphics::existing() { return graphics_instance(); }

// Weak pointers handed out earlier expire here, unless someone still holds a locked one. This
// makes no explicit call to destroy_context, which has to come before it.
void Graphics::destroy_instance() { graphics_instance().reset(); }

void MessageCallback(unsigned int /*source*/, unsigned int type, unsigned int /*id*/, unsigned int severity,
                     int /*length*/, const char* message, const void* /*user*/) {
  // A message can arrive when the instance is already gone; existing is used so that the check
  // does not create a new one.
  if (Graphics::existing().expired()) return;
  LogLevel level;
  switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH: level = LogLevel::error; break;
    case GL_DEBUG_SEVERITY_MEDIUM: level = LogLevel::warn; break;
    case GL_DEBUG_SEVERITY_LOW:
    case GL_DEBUG_SEVERITY_NOTIFICATION: level = LogLevel::trace; break;
    // A severity outside the four known ones leaves level unset, so the message is dropped before
    // level is read.
    default: return;
  }
  log(level, log_category(), "GL:{} 0x{:x}, message: {}", type == GL_DEBUG_TYPE_ERROR ? " !!! ERROR !!!" : " ", type,
      message ? message : "");
}

// Binds the renderer to a window whose GL context is already current on this thread. The steps
// depend on each other: entry points first, then the version check, then the GL state and the
// meshes, and last the size.
void Graphics::create_context(RenderSurface* new_surface) {
  if (!new_surface) log_fatal(log_category(), "No window to create the OpenGL context on");
  surface = new_surface;

  // Has to be set before glewInit: it makes GLEW load entry points even where the driver does not
  // advertise them in the old way. The GL calls further down go through pointers that glewInit
  // fills in.
  glewExperimental = GL_TRUE;
  GLenum status = glewInit();
  if (status != GLEW_OK) {
    log_fatal(log_category(), "Unable to load the OpenGL entry points: {}",
              reinterpret_cast<const char*>(glewGetErrorString(status)));
  }
  // GLEW asks for the extension string, which a core context refuses.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!GLEW_VERSION_3_3 || !GLEW_VERSION_4_3) {
    // glGetString may return null, and a null string must not reach the formatter.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    log_fatal(log_category(), "OpenGL 4.3 is not supported (driver: {})", version ? version : "unknown");
  }

  GLDEBUGPROC callback = &MessageCallback;
  glEnable(GL_DEBUG_OUTPUT);
  // Messages arrive inside the GL call that caused them, on this thread, so logging
  // from the callback needs no lock.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(callback, nullptr);
  // Low-severity messages are off by default; the log keeps them at trace.
  glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
  glDisable(GL_CULL_FACE);

  // Two triangles of three vertices, each vertex being x, y and then the texture coordinates u, v.
  // The square is one unit wide and centred on the origin, so a position moves its middle and a
  // rotation turns it about its middle.
  auto quad = std::make_shared<Mesh>(4, Mesh::triangles, false,
                                     std::vector<float>{-0.5f, -0.5f, 0.0f, 0.0f, -0.5f, 0.5f, 0.0f, 1.0f,
                                                        0.5f,  0.5f,  1.0f, 1.0f, 0.5f,  0.5f, 1.0f, 1.0f,
                                                        0.5f,  -0.5f, 1.0f, 0.0f, -0.5f, -0.5f, 0.0f, 0.0f});
  quad->upload();
  meshes["quad"] = quad;
  // An existing debug mesh is kept, since others may share it; its buffer was released with the
  // previous context, and it is marked dirty. Three floats make a vertex: x, y and depth.
  if (!meshes.contains("debug")) meshes["debug"] = std::make_shared<Mesh>(3, Mesh::lines, true);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  context_ready_ = true;

  // Needs an ImGui context made earlier; without one the flag stays false and draw_user_interface
  // draws nothing. The version string is the GLSL version that belongs to OpenGL 4.3.
  if (ImGui::GetCurrentContext() && !imgui_backend_ready_) imgui_backend_ready_ = ImGui_ImplOpenGL3_Init("#version 430");

  SurfaceSize size = surface->drawable_size();
  // A window that starts iconified reports zero, so the size stays as it was until resize brings a
  // real one.
  if (size.width != 0 && size.height != 0) {
    log_trace(log_category(), "Resized to {} x {}", size.width, size.height);
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    width = static_cast<float>(size.width);
    height = static_cast<float>(size.height);
  }
}

void Graphics::destroy_context() {
  // Every GL object goes while the context is still current: the window releases the
  // context right after, and destructors that ran later would call GL without one.
  if (context_ready_) release_gl_objects();
  // The ImGui backend owns GL objects too, so it is shut down before the surface is let go. The
  // shutdown needs the ImGui context, so that one must outlive this call.
  if (imgui_backend_ready_ && ImGui::GetCurrentContext()) ImGui_ImplOpenGL3_Shutdown();
  imgui_backend_ready_ = false;
  context_ready_ = false;
  surface = nullptr;
}

// Deletes each GL object and then zeroes its name, so a second pass over a shared mesh or texture
// skips it and nothing is deleted twice. The C++ objects stay in their maps.
void Graphics::release_gl_objects() {
  for (const auto& [name, shader] : shaders) {
    if (shader) shader->release_gl_objects();
  }
  auto release_mesh = [](const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->buffer == 0) return;
    glDeleteBuffers(1, &mesh->buffer);
    mesh->buffer = 0;
    // With the size at zero and the mesh dirty, its vertices count as not uploaded, and nothing
    // relies on storage that went with the old buffer.
    mesh->buffer_size = 0;
    mesh->dirty = true;
  };
  for (const auto& [name, mesh] : meshes) release_mesh(mesh);
  for (const auto& [name, cloud] : clouds) {
    if (cloud) release_mesh(cloud->mesh);
  }
  for (const auto& [name, texture] : textures) {
    // An alias shares the indicator's texture, whose name is then already 0.
    if (texture && texture->id != 0) {
      glDeleteTextures(1, &texture->id);
      texture->id = 0;
    }
  }
  // The queue points into the instances and shaders; nothing of it can be drawn now.
  render_queue.clear();
  // The cached inputs hold shared pointers to a shader and a mesh, along with slots looked up in
  // that shader, so they go together with the queue.
  forget_frame_inputs();
  retired_shaders_.clear();
  frame_holds_.clear();
  texture_instances.clear();
  // The instance sets were just emptied, so pointers kept in bindings now dangle; the new
  // generation stops them from being used.
  textures_changed();
  if (constants_buffer != 0) {
    glDeleteBuffers(1, &constants_buffer);
    constants_buffer = 0;
    constants_buffer_size = 0;
  }
}

void Graphics::resize(uint32_t new_width, uint32_t new_height) {
  // An iconified window reports 0 x 0, which would make the projection divide by zero.
  if (new_width == 0 || new_height == 0) return;
  // The stored sizes are floats, so they are turned back into whole pixels for the comparison; a
  // repeated report of the same size costs neither a log line nor a GL call.
  if (new_width == rounded(width) && new_height == rounded(height)) return;
  log_trace(log_category(), "Resized to {} x {}", new_width, new_height);
  // The size is stored even without a context, so the projection's aspect is right; only the
  // viewport needs GL.
  if (context_ready_) glViewport(0, 0, static_cast<GLsizei>(new_width), static_cast<GLsizei>(new_height));
  width = static_cast<float>(new_width);
  height = static_cast<float>(new_height);
}

// Builds the uniform block: a column-major orthographic projection of 16 floats, then width,
// height, game time and day value. The view is 1 unit high and as wide as the aspect, centred on
// the origin. At 1920 x 1080 the aspect is 1.778, x runs from -0.889 to 0.889 and the first
// element is 2 / 1.778 = 1.125. Without a size the aspect falls back to 1, which avoids a division
// by zero.
std::array<float, Graphics::constants_size / 4> Graphics::constants(float game_time, float day_value) const {
  float aspect = (width > 0.0f && height > 0.0f) ? width / height : 1.0f;
  float left = -aspect / 2.0f;
  float right = aspect / 2.0f;
  return {2.0f / (right - left), 0.0f, 0.0f, 0.0f,
          0.0f, 2.0f, 0.0f, 0.0f,
          0.0f, 0.0f, -1.0f, 0.0f,
          -(right + left) / (right - left), -0.0f, -0.0f, 1.0f,
          width, height, game_time, day_value};
}

// Fills the block once per frame, before the draws. A hook that is unset or has no value gives 0,
// so drawing works before a game runs.
void Graphics::write_constants() {
  const GraphicsHooks& hooks = graphics_hooks();
  float game_time = hooks.game_time ? hooks.game_time().value_or(0.0f) : 0.0f;
  float day_value = hooks.day_value ? hooks.day_value().value_or(0.0f) : 0.0f;
  auto block = constants(game_time, day_value);
  // The first frame creates the buffer and gives it storage; later frames overwrite that storage
  // in place. release_gl_objects zeroes the size, which sends the first frame of a new context
  // down the other path.
  if (constants_buffer_size >= constants_size) {
    glNamedBufferSubData(constants_buffer, 0, constants_size, block.data());
  } else {
    if (constants_buffer == 0) glCreateBuffers(1, &constants_buffer);
    glNamedBufferData(constants_buffer, constants_size, block.data(), GL_DYNAMIC_DRAW);
    constants_buffer_size = constants_size;
  }
  // Binding point 0 is where shaders have to declare the block to see these values.
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, constants_buffer);
}

void Graphics::clear() {
  if (!context_ready_) return;
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws and presents one frame. The queue is submitted before the shaders upload, and they upload
// before anything is drawn. Debug lines and then the interface follow the queue, so they are drawn
// over it; the buffers are swapped once all three are done.
void Graphics::render() {
  // Without a context there is nothing to draw on; the frame's draws are dropped.
  if (!context_ready_) {
    reset_frame();
    return;
  }
  write_constants();
  render_queue.submit();
  for (const auto& [name, shader] : shaders) shader->upload_submission();
  frame_draw_count = render_queue.draw();
  draw_debug_lines();
  draw_user_interface();
  if (surface) surface->swap_buffers();
  // Comes after the swap, so a slow load delays the next frame and not the one just drawn.
  work_texture_queue();
  // Comes last because everything before it still reads the frame's queue, shaders and debug
  // vertices.
  reset_frame();
}

void Graphics::draw_debug_lines() {
  // Asked for only when there is a line to draw, so a frame without debug drawing
  // needs no "debug" shader.
  auto mesh = meshes.find("debug");
  if (mesh == meshes.end() || mesh->second->vertices.empty()) return;
  auto shader = required_shader("debug");
  if (!shader) return;
  glUseProgram(shader->program);
  glBindVertexArray(shader->vertex_array);
  // The lines need no texture and are drawn as a single instance; each pair of vertices makes one
  // line.
  shader->draw_instances(mesh->second, nullptr, 1);
  glBindVertexArray(0);
}

// ImGui::Render may only follow a NewFrame. The hook, when set, decides whether a frame is there
// to be drawn; otherwise ImGui's own flag for an open frame is read. With no open frame the
// interface is skipped.
void Graphics::draw_user_interface() {
  if (!imgui_backend_ready_ || !ImGui::GetCurrentContext()) return;
  const auto& take_ui_frame = graphics_hooks().take_ui_frame;
  bool frame_open = take_ui_frame ? take_ui_frame() : ImGui::GetCurrentContext()->WithinFrameScope;
  if (!frame_open) return;
  ImGui::Render();
  ImDrawData* draw_data = ImGui::GetDrawData();
  if (draw_data && draw_data->Valid) ImGui_ImplOpenGL3_RenderDrawData(draw_data);
}

// Does one step per frame, either a load or the report that loading is over. With two names
// queued, the first two frames load one each and the third calls loading_finished. The flag is
// cleared before the call, so a hook that queues more textures sets it again and gets another
// report later.
void Graphics::work_texture_queue() {
  if (loading && texture_queue.empty()) {
    loading = false;
    if (graphics_hooks().loading_finished) graphics_hooks().loading_finished();
  } else if (!texture_queue.empty()) {
    std::string name = std::move(texture_queue.front());
    texture_queue.pop_front();
    load_texture(name);
  }
}

// The queue is emptied before the retired shaders and the holds are let go, because its entries
// point at them without owning them. Debug lines last one frame and have to be drawn again for the
// next.
void Graphics::reset_frame() {
  render_queue.clear();
  forget_frame_inputs();
  retired_shaders_.clear();
  frame_holds_.clear();
  if (auto debug = meshes.find("debug"); debug != meshes.end()) {
    debug->second->vertices.clear();
    debug->second->dirty = true;
  }
  for (const auto& [name, shader] : shaders) shader->reset_frame();
}

// Loads the file and stores it under its name, replacing an earlier texture. On failure the name
// becomes an alias of a missing-texture indicator, so later lookups find it and do not try the
// file again. If that indicator is not loaded either, nothing is stored and the next draw of the
// name tries once more.
void Graphics::load_texture(const std::string& name) {
  if (name.empty()) return;
  if (!context_ready_) {
    log_error(log_category(), "Unable to load texture {} before the OpenGL context exists", name);
    return;
  }
  std::filesystem::path file = filesystem::resolve(texture_root, texture_folder + name);
  std::string result;
  std::shared_ptr<Texture> texture = Texture::load_file(name, file, result);
  if (texture) {
    log_trace(log_category(), "Loaded texture {}", name);
    textures[name] = texture;
    textures_changed();
    return;
  }
  const std::size_t indicators = missing_texture_indicators.size();
  // Without indicators there is no index to pick (and no modulo by zero).
  std::size_t index = indicators == 0 ? 0 : textures.size() % indicators;
  log_error(log_category(), "Unable to load texture {}, error: {}; using missing texture id {}", name, result,
            indicators == 0 ? std::string("none") : std::to_string(index));
  if (indicators == 0) return;
  auto indicator = textures.find(missing_texture_indicators[index]);
  if (indicator != textures.end()) {
    textures[name] = indicator->second;
    textures_changed();
  }
}

// Checks that the file exists before loading, so a name without a file gives null and neither an
// error nor an alias. texture_for_draw skips that check and so gets the indicator.
std::shared_ptr<Texture> Graphics::get_texture(const std::string& name) {
  if (auto found = textures.find(name); found != textures.end()) return found->second;
  if (!name.empty() && filesystem::is_file(texture_root, texture_folder + name)) load_texture(name);
  auto found = textures.find(name);
  return found == textures.end() ? nullptr : found->second;
}

void Graphics::queue_texture(const std::string& name) {
  if (name.empty()) return;
  // The same name may be queued twice and is then loaded twice.
  texture_queue.push_back(name);
  loading = true;
}

// Puts the names at the front of the queue, because an indicator can stand in for a failed texture
// only once it is loaded itself. For the names a, b the queue starts with b, a, while the list
// used for picking keeps a, b.
void Graphics::add_missing_texture_indicators(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.empty()) continue;
    texture_queue.push_front(name);
    missing_texture_indicators.push_back(name);
  }
}

// Returns the same instance for the same texture, wrap and filter, creating it on first use. Draws
// that agree on all three thus share one pointer, and the set keeps it alive for the plain
// pointers in the queue and the bindings.
std::shared_ptr<TextureInstance> Graphics::get_texture_instance(const std::shared_ptr<Texture>& texture, int32_t wrap,
                                                                int32_t filter) {
  if (!texture) return nullptr;
  TextureInstanceSet& instances = texture_instances[texture->id];
  TextureInstanceKey key{texture.get(), wrap, filter};
  auto found = instances.find(key);
  if (found != instances.end()) return *found;
  auto instance = std::make_shared<TextureInstance>(TextureInstance{texture, wrap, filter});
  instances.insert(instance);
  return instance;
}

void Graphics::for_each_texture(
    const std::function<void(const std::string&, const std::shared_ptr<Texture>&)>& visit) const {
  for (const auto& [name, texture] : textures) visit(name, texture);
}

void Graphics::load_shader_functions(std::string_view folder) { Corvale::load_shader_functions(PathRoot::data, folder); }

void Graphics::load_shader(Shader shader) {
  if (!context_ready_) {
    log_error(log_category(), "Unable to load shader {} before the OpenGL context exists", shader.name);
    return;
  }
  auto loaded = std::make_shared<Shader>(std::move(shader));
  // The argument has been moved from by now, so the name is read from the loaded shader from here
  // on.
  loaded->load();
  std::shared_ptr<Shader>& slot = shaders[loaded->name];
  // The queue points at the shader it staged into; the old one lives until the frame ends.
  if (slot && !render_queue.empty()) retired_shaders_.push_back(slot);
  slot = loaded;
  // The cached inputs may hold the replaced shader and slots that belong to its layout; the next
  // draw looks them up again in the new one.
  forget_frame_inputs();
  // If the name is ever missing again, required_shader reports it afresh.
  reported_missing_.erase(loaded->name);
  log_info(log_category(), "Shader {} registered to binding {}", loaded->name, loaded->program);
}

// Anything but an array is ignored, and an entry that yields no shader is skipped without stopping
// the rest.
void Graphics::load_shader_entries(const json::Value& entries, PathRoot root) {
  if (!entries.IsArray()) return;
  for (const json::Value& entry : entries.GetArray()) {
    if (std::optional<Shader> shader = Shader::from_entry(entry, root)) load_shader(std::move(*shader));
  }
}

void Graphics::for_each_shader(
    const std::function<void(const std::string&, const std::shared_ptr<Shader>&)>& visit) const {
  for (const auto& [name, shader] : shaders) visit(name, shader);
}

std::shared_ptr<Shader> Graphics::required_shader(std::string_view name) {
  if (auto found = shaders.find(name); found != shaders.end()) return found->second;
  // emplace succeeds only for a name not yet in the set, so a missing shader is logged once and
  // not on each draw.
  if (reported_missing_.emplace(name).second) {
    log_error(log_category(), "Shader {} is not registered; its draws are skipped", name);
  }
  return nullptr;
}

std::shared_ptr<Texture> Graphics::texture_for_draw(std::string_view name) {
  if (auto found = textures.find(name); found != textures.end()) return found->second;
  const std::string key(name);
  load_texture(key);
  auto found = textures.find(key);
  return found == textures.end() ? nullptr : found->second;
}

// With a binding, a draw that repeats its name, wrap and filter within one generation skips the
// map lookups. Otherwise the texture is found or loaded first. The result is null when neither the
// texture nor an indicator is there, and the caller then drops the draw.
TextureInstance* Graphics::instance_for_draw(std::string_view name, int32_t wrap, int32_t filter,
                                             TextureBinding* binding) {
  if (binding) {
    if (TextureInstance* held = binding->instance(texture_generation_, name, wrap, filter)) return held;
  }
  auto texture = texture_for_draw(name);
  if (!texture) return nullptr;
  auto instance = get_texture_instance(texture, wrap, filter);
  // The instance set holds it until the generation changes.
  if (binding && instance) binding->remember(texture_generation_, name, instance.get());
  // The load above may have raised the generation, which is why it is read only now; remembering
  // the earlier number would make the binding miss on its next use.
  return instance.get();
}

void Graphics::forget_frame_inputs() {
  textured_inputs_ = {};
  sheet_inputs_ = {};
}

Graphics::QuadInputs& Graphics::textured_inputs() {
  // Asked on every draw: the list of inputs is made only when it is resolved.
  if (textured_inputs_.resolved) return textured_inputs_;
  // Each entry names the member to fill, the shader attribute and the number of floats that
  // draw_textured writes to it. The numbers must match those writes, since an exact shader is
  // written without further checks.
  return resolve_inputs(textured_inputs_, "default",
                        {{&QuadInputs::offset, "entity_offset", 3},
                         {&QuadInputs::texture_size, "entity_texture_size", 2},
                         {&QuadInputs::scale, "entity_scale", 2},
                         {&QuadInputs::alpha, "entity_alpha", 1},
                         {&QuadInputs::uv_scale, "entity_uv_scale", 2},
                         {&QuadInputs::time_scroll, "entity_time_scroll", 2},
                         {&QuadInputs::day_scroll, "entity_day_scroll", 2},
                         {&QuadInputs::rotation, "entity_rotation", 1},
                         {&QuadInputs::hsv, "entity_hsv", 3}});
}

Graphics::QuadInputs& Graphics::sheet_inputs() {
  if (sheet_inputs_.resolved) return sheet_inputs_;
  return resolve_inputs(sheet_inputs_, "sprite",
                        {{&QuadInputs::offset, "entity_offset", 3},
                         {&QuadInputs::scale, "entity_scale", 2},
                         {&QuadInputs::texture_size, "entity_texture_size", 2},
                         {&QuadInputs::alpha, "entity_alpha", 1},
                         {&QuadInputs::sprite_offset, "entity_sprite_offset", 3},
                         {&QuadInputs::rotation, "entity_rotation", 1},
                         {&QuadInputs::hsv, "entity_hsv", 3}});
}

// Looks up the shader, the quad and the slots once, and keeps them until forget_frame_inputs. The
// slots have the right to direct writes only when each wanted one exists with the expected size:
// an "entity_alpha" of 2 floats instead of 1 clears exact for the whole set.
Graphics::QuadInputs& Graphics::resolve_inputs(QuadInputs& inputs, std::string_view shader_name,
                                               std::initializer_list<QuadInput> wanted) {
  if (inputs.resolved) return inputs;
  // Set before anything can fail, so a missing shader or mesh is not looked up again on each draw
  // of the frame.
  inputs.resolved = true;
  inputs.shader = required_shader(shader_name);
  if (auto mesh = meshes.find("quad"); mesh != meshes.end()) inputs.mesh = mesh->second;
  if (!inputs.shader || !inputs.mesh) return inputs;
  inputs.exact = true;
  for (const QuadInput& input : wanted) {
    const ShaderSlot slot = inputs.shader->slot(input.attribute);
    inputs.*input.slot = slot;
    if (slot.empty() || slot.size != input.floats) inputs.exact = false;
  }
  return inputs;
}

namespace {
// Writes a draw's inputs: straight into the shader's values when the inputs are exact,
// else one by one through the shader, each padded to its input's size.
class InputWriter {
 public:
  // The pointer to the current values is taken once, so a writer serves a single draw: make it,
  // write the inputs, and only then call push_instance.
  InputWriter(Shader& shader, bool exact) : shader_(shader), values_(exact ? shader.current_values() : nullptr) {}
  void operator()(const ShaderSlot& slot, float a) {
    if (values_) {
      values_[slot.offset] = a;
    } else {
      shader_.set_parameter(slot, a);
    }
  }
  void operator()(const ShaderSlot& slot, float a, float b) {
    if (values_) {
      float* at = values_ + slot.offset;
      at[0] = a;
      at[1] = b;
    } else {
      shader_.set_parameter(slot, a, b);
    }
  }
  void operator()(const ShaderSlot& slot, float a, float b, float c) {
    if (values_) {
      float* at = values_ + slot.offset;
      at[0] = a;
      at[1] = b;
      at[2] = c;
    } else {
      shader_.set_parameter(slot, a, b, c);
    }
  }

 private:
  Shader& shader_;
  float* values_;
};
}  // namespace

// Queues one textured quad. All checks come before the first write, so a dropped draw leaves no
// half-written instance in the shader.
void Graphics::draw_textured(const TexturedDraw& draw) {
  TextureInstance* instance = instance_for_draw(draw.texture, draw.wrap, draw.filter, draw.binding);
  if (!instance) return;
  QuadInputs& inputs = textured_inputs();
  if (!inputs.shader || !inputs.mesh) return;
  const Texture* texture = instance->texture.get();
  Shader& shader = *inputs.shader;
  // Within one depth, a draw lower on the screen gets the greater z. At depth 2, y = 0.5 gives
  // 1.995 and y = -0.5 gives 2.005; the shift is so small inside the view that whole depths do not
  // mix.
  const float z = static_cast<float>(draw.depth) - draw.position.y / 100.0f;
  InputWriter write(shader, inputs.exact);
  write(inputs.offset, draw.position.x, draw.position.y, z);
  write(inputs.texture_size, static_cast<float>(texture->width), static_cast<float>(texture->height));
  write(inputs.scale, draw.scale.x, draw.scale.y);
  write(inputs.alpha, draw.alpha);
  write(inputs.uv_scale, draw.uv_scale.x, draw.uv_scale.y);
  write(inputs.time_scroll, draw.time_scroll.x, draw.time_scroll.y);
  write(inputs.day_scroll, draw.day_scroll.x, draw.day_scroll.y);
  write(inputs.rotation, draw.rotation);
  write(inputs.hsv, draw.hue, draw.saturation, draw.value);
  const int32_t index = shader.push_instance();
  // The index ties the queue entry to the values just pushed. The entry owns nothing: the instance
  // set, the cached inputs and the retired shaders keep its targets alive.
  render_queue.insert({&shader, inputs.mesh.get(), instance, z, index});
}

void Graphics::draw_sprite(const SheetDraw& draw) {
  TextureInstance* instance = instance_for_draw(draw.texture, draw.wrap, draw.filter, draw.binding);
  if (!instance) return;
  QuadInputs& inputs = sheet_inputs();
  if (!inputs.shader || !inputs.mesh) return;
  const Texture* texture = instance->texture.get();
  Shader& shader = *inputs.shader;
  const float z = static_cast<float>(draw.depth) - draw.position.y / 100.0f;
  InputWriter write(shader, inputs.exact);
  write(inputs.offset, draw.position.x, draw.position.y, z);
  write(inputs.scale, draw.scale.x, draw.scale.y);
  write(inputs.texture_size, static_cast<float>(texture->width), static_cast<float>(texture->height));
  // A sheet draw has no alpha of its own, but the value has to be written, or the instance would
  // be left without a defined one.
  write(inputs.alpha, 1.0f);
  // The frame number goes to the shader together with the columns and the frame count; no texture
  // coordinates are worked out here.
  write(inputs.sprite_offset, static_cast<float>(draw.frame), static_cast<float>(draw.columns),
        static_cast<float>(draw.total_frames));
  write(inputs.rotation, draw.rotation);
  write(inputs.hsv, draw.hue, draw.saturation, draw.value);
  const int32_t index = shader.push_instance();
  render_queue.insert({&shader, inputs.mesh.get(), instance, z, index});
}

void Graphics::draw_textured(const std::string& texture_name, int32_t wrap, int32_t filter, Vector2D position,
                             Vector2D scale, float alpha, int32_t depth, Vector2D uv_scale, Vector2D time_scroll,
                             Vector2D day_scroll, float rotation, float hue, float saturation, float value) {
  // The fields are filled by position, so their order in the struct must stay that of this list.
  // The binding is not passed on.
  draw_textured(TexturedDraw{texture_name, wrap, filter, position, scale, alpha, depth, uv_scale, time_scroll,
                             day_scroll, rotation, hue, saturation, value});
}

void Graphics::draw_sprite(const std::string& texture_name, int32_t wrap, int32_t filter, Vector2D position,
                           Vector2D scale, int32_t frame, int32_t columns, int32_t total_frames, int32_t depth,
                           float rotation, float hue, float saturation, float value) {
  draw_sprite(SheetDraw{texture_name, wrap, filter, position, scale, frame, columns, total_frames, depth, rotation, hue,
                        saturation, value});
}

// Adds two vertices of three floats to the debug mesh. Before the first create_context that mesh
// may not exist, and the line is dropped.
void Graphics::draw_line(Vector2D a, Vector2D b) {
  auto debug = meshes.find("debug");
  if (debug == meshes.end()) return;
  std::vector<float>& vertices = debug->second->vertices;
  vertices.insert(vertices.end(), {a.x, a.y, debug_line_depth, b.x, b.y, debug_line_depth});
  debug->second->dirty = true;
}

void Graphics::draw_rect(Vector2D centre, Vector2D size) {
  // Centre (1, 1) and size (2, 4) give h = (1, 2) and corners from (0, -1) to (2, 3). The modulo
  // below joins the last corner to the first.
  Vector2D h = size * 0.5f;
  Vector2D corners[4] = {{centre.x - h.x, centre.y - h.y},
                         {centre.x - h.x, centre.y + h.y},
                         {centre.x + h.x, centre.y + h.y},
                         {centre.x + h.x, centre.y - h.y}};
  for (int i = 0; i < 4; ++i) draw_line(corners[i], corners[(i + 1) % 4]);
}

// Approximates the ellipse by eight points at steps of 45 degrees. k is the sine and cosine of 45
// degrees, so with size (2, 1) the second point lies at (-0.707, 0.354) from the centre.
void Graphics::draw_ellipse(Vector2D centre, Vector2D size) {
  const float rx = size.x / 2.0f;
  const float ry = size.y / 2.0f;
  const float k = 0.70710677f;
  Vector2D points[8] = {{centre.x - rx, centre.y},          {centre.x - k * rx, centre.y + k * ry},
                        {centre.x, centre.y + ry},          {centre.x + k * rx, centre.y + k * ry},
                        {centre.x + rx, centre.y},          {centre.x + k * rx, centre.y - k * ry},
                        {centre.x, centre.y - ry},          {centre.x - k * rx, centre.y - k * ry}};
  for (int i = 0; i < 8; ++i) draw_line(points[i], points[(i + 1) % 8]);
}

std::shared_ptr<Cloud> Graphics::get_cloud(const std::string& name) {
  auto& cloud = clouds[name];
  if (!cloud) cloud = std::make_shared<Cloud>(name);
  return cloud;
}

// Queues the whole cloud as one instance, so the values set here hold for all its particles. An
// unknown cloud or shader is skipped without a log line.
void Graphics::draw_cloud(const std::string& name) {
  auto found = clouds.find(name);
  if (found == clouds.end()) return;
  const std::shared_ptr<Cloud>& cloud = found->second;
  auto texture = texture_for_draw(cloud->texture_name);
  if (!texture) return;
  auto shader = shaders.find(cloud->shader_name);
  if (shader == shaders.end()) return;
  auto instance = get_texture_instance(texture, gl_clamp_to_edge, gl_linear);
  if (!instance) return;
  // Parameters are passed as four floats, with zeros in the places an input does not use.
  shader->second->set_parameter("entity_depth", {cloud->depth, 0.0f, 0.0f, 0.0f});
  shader->second->set_parameter("entity_scale", {1.0f, 1.0f, 0.0f, 0.0f});
  shader->second->set_parameter(
      "entity_texture_size", {static_cast<float>(texture->width), static_cast<float>(texture->height), 0.0f, 0.0f});
  shader->second->set_parameter("entity_frames",
                                {static_cast<float>(cloud->columns), static_cast<float>(cloud->frames), 0.0f, 0.0f});
  int32_t index = shader->second->push_instance();
  // The queue holds plain pointers: the shader and the mesh stay with the frame even
  // when the maps let go of them before it is drawn.
  frame_holds_.push_back(shader->second);
  frame_holds_.push_back(cloud->mesh);
  // The cloud's depth is used as it is, without the shift by y that quads get, since its particles
  // have no common position.
  render_queue.insert({shader->second.get(), cloud->mesh.get(), instance.get(), cloud->depth, index});
}

void Graphics::for_each_cloud(const std::function<void(const std::string&)>& visit) const {
  for (const auto& [name, cloud] : clouds) visit(name);
}

}  // namespace Corvale
