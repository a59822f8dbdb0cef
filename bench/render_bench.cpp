// Frames of sprites over 8 textures through the render system and the render queue,
// beside bare instanced draws of the same quads (nothing walked, sorted or staged).
// "ratio" is the frame's cost over one draw per texture, the floor of any frame;
// "ratio_same_draws" over the bare draw cut into the draws the queue's order made it
// issue (the target: at most 1.2 at 10,000 and 50,000 sprites), which is what the
// driver costs for that order; "ratio_same_draws_same_shader" over those draws through
// the engine's own shader with every input it stages, which leaves the engine's work.
// - render_frame: a grid whose rows share their depth and hold all 8 textures, so the
//   depth order makes the queue draw 8 runs a row where one draw per texture draws 8
//   in all.
// - render_scene: the shape of a game's scene: two tile layers (a ground on one
//   texture, details on two), then y-sorted free sprites on five textures; the floor
//   draws exactly the runs of the queue's order.
// "lookups_per_frame" counts names looked up in steady frames and
// "component_searches_per_frame" searches of component maps by key (the targets: none).
// Needs a display; run by hand under xvfb-run.
#include "components/component_types.hpp"
#include "components/sprite_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/graphics/graphics.hpp"
#include "core/graphics/graphics_hooks.hpp"
#include "systems/render_system.hpp"
#include "systems/system_types.hpp"
#include "utility/log.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Corvale {
namespace {

constexpr int window_size = 256;
constexpr int texture_count = 8;
constexpr int columns = 100;
constexpr float sprite_size = 0.008f;

// Every per-instance input the engine's quads carry, all of them used, so the queue
// stages as much per sprite as it does in the game.
const char* const default_vertex = R"(#version 430 core
layout(location = 0) in vec4 vertex;
layout(location = 1) in vec3 entity_offset;
layout(location = 2) in vec2 entity_texture_size;
layout(location = 3) in vec2 entity_scale;
layout(location = 4) in float entity_alpha;
layout(location = 5) in vec2 entity_uv_scale;
layout(location = 6) in vec2 entity_time_scroll;
layout(location = 7) in vec2 entity_day_scroll;
layout(location = 8) in float entity_rotation;
layout(location = 9) in vec3 entity_hsv;
layout(std140, binding = 0) uniform constants {
  mat4 projection;
  vec2 resolution;
  float time;
  float day;
};
out vec2 uv;
out vec4 tint;
void main() {
  float c = cos(radians(entity_rotation));
  float s = sin(radians(entity_rotation));
  vec2 corner = vertex.xy * entity_scale;
  corner = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
  gl_Position = projection * vec4(corner + entity_offset.xy, 0.0, 1.0);
  vec2 scale = mix(entity_uv_scale, vec2(1.0), equal(entity_uv_scale, vec2(0.0)));
  uv = vertex.zw * scale + entity_time_scroll * time + entity_day_scroll * day + entity_texture_size * 1e-6;
  tint = vec4(entity_hsv.zzz, entity_alpha);
}
)";
const char* const default_fragment = R"(#version 430 core
in vec2 uv;
in vec4 tint;
layout(binding = 0) uniform sampler2D picture;
out vec4 colour;
void main() { colour = texture(picture, uv) * tint; }
)";
const char* const debug_vertex = R"(#version 430 core
layout(location = 0) in vec3 vertex;
layout(std140, binding = 0) uniform constants {
  mat4 projection;
  vec2 resolution;
  float time;
  float day;
};
void main() { gl_Position = projection * vec4(vertex.xy, 0.0, 1.0); }
)";
const char* const debug_fragment = R"(#version 430 core
out vec4 colour;
void main() { colour = vec4(1.0); }
)";

// The floor: the quad's corners per vertex and (x, y, scale) per instance, one draw
// per texture. The window is square, so world units map to clip space by 2.
const char* const raw_vertex = R"(#version 430 core
layout(location = 0) in vec4 vertex;
layout(location = 1) in vec3 instance;
out vec2 uv;
void main() {
  gl_Position = vec4((vertex.xy * instance.z + instance.xy) * 2.0, 0.0, 1.0);
  uv = vertex.zw;
}
)";
const char* const raw_fragment = R"(#version 430 core
in vec2 uv;
layout(binding = 0) uniform sampler2D picture;
out vec4 colour;
void main() { colour = texture(picture, uv); }
)";

// A hidden window with a 4.3 core context; presenting waits for the GPU instead of
// swapping, so neither path is paced by the display.
class BenchSurface : public RenderSurface {
 public:
  static BenchSurface* get() {
    static BenchSurface* surface = make();
    return surface;
  }
  void swap_buffers() override { glFinish(); }
  SurfaceSize drawable_size() const override { return {window_size, window_size}; }

 private:
  static BenchSurface* make() {
    if (!glfwInit()) return nullptr;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 16);
    GLFWwindow* window = glfwCreateWindow(window_size, window_size, "corvale render bench", nullptr, nullptr);
    if (!window) return nullptr;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    return new BenchSurface();
  }
};

Shader inline_shader(const std::string& name, const char* vertex, const char* fragment) {
  Shader shader;
  shader.name = name;
  shader.file_name = name;
  shader.vertex_source = vertex;
  shader.fragment_source = fragment;
  return shader;
}

uint32_t compile(GLenum stage, const char* source) {
  uint32_t id = glCreateShader(stage);
  glShaderSource(id, 1, &source, nullptr);
  glCompileShader(id);
  return id;
}

// One run of a bare draw: instances [first, first + count) of one texture.
struct Run {
  int texture = 0;
  int32_t first = 0;
  int32_t count = 0;
};

// The bare instanced draw of the same quads: one program, the instances in one buffer
// in draw order, one draw per run, nothing walked, sorted or staged. `inputs` lists the
// floats of each per-instance input, from location 1.
struct RawQuads {
  RawQuads(const std::array<uint32_t, texture_count>& texture_ids, std::vector<float> instance_data,
           std::vector<Run> draw_runs, const char* vertex_source, const char* fragment_source,
           const std::vector<int>& inputs)
      : textures(texture_ids), runs(std::move(draw_runs)), instances(std::move(instance_data)) {
    uint32_t vertex = compile(GL_VERTEX_SHADER, vertex_source);
    uint32_t fragment = compile(GL_FRAGMENT_SHADER, fragment_source);
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (GLuint block = glGetUniformBlockIndex(program, "constants"); block != GL_INVALID_INDEX) {
      glUniformBlockBinding(program, block, 0);
    }

    int stride = 0;
    for (int floats : inputs) stride += floats;
    const float quad[] = {-0.5f, -0.5f, 0, 0, -0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 1, 1,
                          0.5f,  0.5f,  1, 1, 0.5f,  -0.5f, 1, 0, -0.5f, -0.5f, 0, 0};
    glCreateBuffers(1, &quad_buffer);
    glNamedBufferData(quad_buffer, sizeof(quad), quad, GL_STATIC_DRAW);
    glCreateBuffers(1, &instance_buffer);
    glNamedBufferData(instance_buffer, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), nullptr,
                      GL_DYNAMIC_DRAW);

    glCreateVertexArrays(1, &vertex_array);
    glVertexArrayVertexBuffer(vertex_array, 0, quad_buffer, 0, 4 * sizeof(float));
    glEnableVertexArrayAttrib(vertex_array, 0);
    glVertexArrayAttribFormat(vertex_array, 0, 4, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vertex_array, 0, 0);
    glVertexArrayVertexBuffer(vertex_array, 1, instance_buffer, 0, stride * static_cast<int>(sizeof(float)));
    glVertexArrayBindingDivisor(vertex_array, 1, 1);
    GLuint offset = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const auto location = static_cast<GLuint>(i + 1);
      glEnableVertexArrayAttrib(vertex_array, location);
      glVertexArrayAttribFormat(vertex_array, location, inputs[i], GL_FLOAT, GL_FALSE, offset);
      glVertexArrayAttribBinding(vertex_array, location, 1);
      offset += static_cast<GLuint>(inputs[i]) * sizeof(float);
    }
  }
  ~RawQuads() {
    glDeleteVertexArrays(1, &vertex_array);
    glDeleteBuffers(1, &quad_buffer);
    glDeleteBuffers(1, &instance_buffer);
    glDeleteProgram(program);
  }

  // One frame, one draw per run: the instances go up every frame, as the queue's do.
  void draw() const { draw_in(0); }

  // The same frame with every run cut into equal pieces, so that it makes about `draws`
  // draws in all (at least one per run): the floor for a frame whose depth order cuts
  // the runs.
  void draw_in(uint32_t draws) const {
    const int pieces = std::max(1, static_cast<int>(draws) / static_cast<int>(runs.size()));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glNamedBufferSubData(instance_buffer, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(float)),
                         instances.data());
    glUseProgram(program);
    glBindVertexArray(vertex_array);
    for (int p = 0; p < pieces; ++p) {
      for (const Run& run : runs) {
        const int begin = run.count * p / pieces;
        const int end = run.count * (p + 1) / pieces;
        if (end == begin) continue;
        glBindTextureUnit(0, textures[static_cast<std::size_t>(run.texture)]);
        glDrawArraysInstancedBaseInstance(GL_TRIANGLES, 0, 6, end - begin, static_cast<GLuint>(run.first + begin));
      }
    }
    glBindVertexArray(0);
    glFinish();
  }

  std::array<uint32_t, texture_count> textures{};
  std::vector<Run> runs;
  std::vector<float> instances;
  uint32_t program = 0, quad_buffer = 0, instance_buffer = 0, vertex_array = 0;
};

// One sprite of a benchmark scene.
struct PlacedSprite {
  Vector2D position;
  int texture = 0;
  int32_t depth_offset = 0;
};

constexpr int32_t scene_layer = 1;

// A grid: rows share their height, and each row holds all 8 textures in turn.
std::vector<PlacedSprite> grid_layout(int sprites) {
  const int rows = (sprites + columns - 1) / columns;
  std::vector<PlacedSprite> layout;
  for (int i = 0; i < sprites; ++i) {
    layout.push_back({{-0.5f + (static_cast<float>(i % columns) + 0.5f) / columns,
                      -0.5f + (static_cast<float>(i / columns) + 0.5f) / static_cast<float>(rows)},
                     i % texture_count,
                     0});
  }
  return layout;
}

// A game's scene: half the sprites a ground layer on one texture, a quarter a detail
// layer above it (each row's left half on one texture, its right half on another), and
// a quarter free sprites at random places on the other five textures, in front.
std::vector<PlacedSprite> scene_layout(int sprites) {
  std::vector<PlacedSprite> layout;
  auto tile_layer = [&](int count, int32_t depth_offset, auto texture_of_column) {
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
      const int column = i % columns;
      layout.push_back({{-0.5f + (static_cast<float>(column) + 0.5f) / columns,
                        -0.5f + (static_cast<float>(i / columns) + 0.5f) / static_cast<float>(rows)},
                       texture_of_column(column),
                       depth_offset});
    }
  };
  const int ground = sprites / 2;
  const int detail = sprites / 4;
  tile_layer(ground, 0, [](int) { return 0; });
  tile_layer(detail, 1, [](int column) { return column < columns / 2 ? 1 : 2; });
  std::mt19937 random(20240601u);
  std::uniform_real_distribution<float> place(-0.5f, 0.5f);
  std::uniform_int_distribution<int> texture(3, texture_count - 1);
  for (int i = ground + detail; i < sprites; ++i) {
    const float x = place(random);
    const float y = place(random);
    layout.push_back({{x, y}, texture(random), 2});
  }
  return layout;
}

// An engine with a render system and one scene of the given sprites.
struct RenderWorld {
  explicit RenderWorld(const std::vector<PlacedSprite>& layout) {
    initialize_logging();
    spdlog::set_level(spdlog::level::warn);
    art = std::filesystem::temp_directory_path() / ("corvale-render-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(art);
    for (int t = 0; t < texture_count; ++t) {
      std::vector<uint8_t> pixels(16 * 16 * 4);
      for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(32 * t);
        pixels[i + 1] = static_cast<uint8_t>(255 - 32 * t);
        pixels[i + 2] = static_cast<uint8_t>(i % 256);
        pixels[i + 3] = 255;
      }
      stbi_write_png((art / texture_name(t)).string().c_str(), 16, 16, 4, pixels.data(), 16 * 4);
    }

    graphics_hooks() = {};
    Graphics::destroy_instance();
    graphics = Graphics::get().lock();
    graphics->texture_root = PathRoot::none;
    graphics->texture_folder = art.string() + "/";
    graphics->create_context(BenchSurface::get());
    graphics->load_shader(inline_shader("default", default_vertex, default_fragment));
    graphics->load_shader(inline_shader("debug", debug_vertex, debug_fragment));

    Engine::destroy_instance();
    engine = Engine::get().lock();
    register_engine_types("engine");
    register_system_types("engine");
    register_component_types("engine");
    render = Engine::create<RenderSystem>().lock();
    auto scene = Engine::create<Scene>("level").lock();
    scene->layer = scene_layer;
    scene->active = true;
    scene->camera_offset = {0.01f, 0.0f};

    for (std::size_t i = 0; i < layout.size(); ++i) {
      const PlacedSprite& placed = layout[i];
      auto object = Engine::create<GameObject>("sprite_" + std::to_string(i)).lock();
      object->active = true;
      object->assign_parent(scene);
      auto transform = Engine::create<TransformComponent>().lock();
      transform->position = placed.position;
      object->add_component(transform);
      auto sprite = Engine::create<SpriteComponent>().lock();
      sprite->image_file = texture_name(placed.texture);
      sprite->is_visible = true;
      sprite->alpha = 1.0f;
      sprite->scale = {sprite_size, sprite_size};
      sprite->edge = "clamp";
      sprite->scaling_mode = "nearest";
      sprite->val = 1.0f;
      sprite->depth_offset = placed.depth_offset;
      object->add_component(sprite);
    }

    // One frame through the system loads the textures, so neither timed path loads.
    frame();
    std::array<uint32_t, texture_count> ids{};
    std::array<const Texture*, texture_count> textures{};
    for (int t = 0; t < texture_count; ++t) {
      textures[t] = graphics->get_texture(texture_name(t)).get();
      ids[t] = textures[t]->id;
    }
    auto by_texture = [&](const std::vector<std::size_t>& order) { return per_texture_runs(layout, order); };
    std::vector<std::size_t> order(layout.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // One draw per texture.
    std::vector<std::size_t> texture_order = order;
    std::stable_sort(texture_order.begin(), texture_order.end(),
                     [&](std::size_t a, std::size_t b) { return layout[a].texture < layout[b].texture; });
    const std::vector<Run> texture_runs = by_texture(texture_order);
    raw = std::make_unique<RawQuads>(ids, bare_instances(layout, texture_order), texture_runs, raw_vertex,
                                     raw_fragment, std::vector<int>{3});
    same_shader = std::make_unique<RawQuads>(ids, full_instances(layout, texture_order), texture_runs,
                                             default_vertex, default_fragment,
                                             std::vector<int>{3, 2, 2, 1, 2, 2, 2, 1, 3});
    // The queue's own order: depth, then texture (by the texture's address, as the
    // queue compares instances of one wrap mode and filter), then the order of drawing.
    std::vector<std::size_t> queue_order = order;
    std::stable_sort(queue_order.begin(), queue_order.end(), [&](std::size_t a, std::size_t b) {
      const float za = depth_of(layout[a]);
      const float zb = depth_of(layout[b]);
      if (za != zb) return za < zb;
      return std::less<const Texture*>()(textures[layout[a].texture], textures[layout[b].texture]);
    });
    same_runs = std::make_unique<RawQuads>(ids, bare_instances(layout, queue_order), by_texture(queue_order),
                                           raw_vertex, raw_fragment, std::vector<int>{3});
    same_runs_same_shader = std::make_unique<RawQuads>(ids, full_instances(layout, queue_order),
                                                       by_texture(queue_order), default_vertex, default_fragment,
                                                       std::vector<int>{3, 2, 2, 1, 2, 2, 2, 1, 3});
  }

  ~RenderWorld() {
    raw.reset();
    same_shader.reset();
    same_runs.reset();
    same_runs_same_shader.reset();
    render.reset();
    engine.reset();
    Engine::destroy_instance();
    graphics->destroy_context();
    graphics.reset();
    Graphics::destroy_instance();
    std::error_code ignored;
    std::filesystem::remove_all(art, ignored);
    spdlog::set_level(spdlog::level::trace);
  }

  static std::string texture_name(int t) { return "picture_" + std::to_string(t) + ".png"; }

  // The queue's depth of a sprite, as the renderer computes it.
  static float depth_of(const PlacedSprite& placed) {
    return static_cast<float>(scene_layer * 100 + placed.depth_offset) - placed.position.y / 100.0f;
  }

  // The runs of equal textures, in the given order of the sprites.
  static std::vector<Run> per_texture_runs(const std::vector<PlacedSprite>& layout,
                                           const std::vector<std::size_t>& order) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const int texture = layout[order[i]].texture;
      if (runs.empty() || runs.back().texture != texture) {
        runs.push_back({texture, static_cast<int32_t>(i), 0});
      }
      ++runs.back().count;
    }
    return runs;
  }

  // The bare draw's instances: (x, y, scale).
  static std::vector<float> bare_instances(const std::vector<PlacedSprite>& layout,
                                           const std::vector<std::size_t>& order) {
    std::vector<float> instances;
    for (std::size_t i : order) {
      instances.insert(instances.end(), {layout[i].position.x, layout[i].position.y, sprite_size});
    }
    return instances;
  }

  // The default shader's inputs as the renderer stages them: offset with its depth,
  // texture size, scale, alpha, uv scale, the two scrolls, rotation and hsv.
  static std::vector<float> full_instances(const std::vector<PlacedSprite>& layout,
                                           const std::vector<std::size_t>& order) {
    std::vector<float> instances;
    for (std::size_t i : order) {
      const PlacedSprite& placed = layout[i];
      instances.insert(instances.end(), {placed.position.x, placed.position.y, depth_of(placed), 16.0f, 16.0f,
                                         sprite_size, sprite_size, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, 1.0f});
    }
    return instances;
  }

  void frame() {
    graphics->clear();
    render->render();
    graphics->render();
  }

  std::filesystem::path art;
  std::shared_ptr<Graphics> graphics;
  std::shared_ptr<Engine> engine;
  std::shared_ptr<RenderSystem> render;
  // One draw per texture.
  std::unique_ptr<RawQuads> raw;
  // The same with the default shader and every input the renderer stages.
  std::unique_ptr<RawQuads> same_shader;
  // Exactly the runs of the queue's order, and the same through the default shader.
  std::unique_ptr<RawQuads> same_runs;
  std::unique_ptr<RawQuads> same_runs_same_shader;
};

// How the same-draws floor is cut: into the queue's count of draws (each texture's
// quads in equal pieces), or into exactly the runs of the queue's order.
enum class SameDraws { equal_pieces, queue_runs };

void measure_frames(benchmark::State& state, const std::vector<PlacedSprite>& layout, SameDraws same_draws) {
  if (!BenchSurface::get()) {
    state.SkipWithError("no OpenGL 4.3 window (no display?); run under xvfb-run");
    return;
  }
  const auto sprites = static_cast<int64_t>(layout.size());
  RenderWorld world(layout);
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> system_total{0}, walk_total{0}, raw_total{0};
  std::chrono::duration<double> same_shader_total{0}, same_draws_total{0}, same_draws_same_shader_total{0};
  for (auto _ : state) {
    const auto start = Clock::now();
    world.graphics->clear();
    world.render->render();
    const auto walked = Clock::now();
    world.graphics->render();
    const auto middle = Clock::now();
    world.raw->draw();
    const auto end = Clock::now();
    world.same_shader->draw();
    const auto same_shader_end = Clock::now();
    if (same_draws == SameDraws::queue_runs) {
      world.same_runs->draw();
    } else {
      world.raw->draw_in(world.graphics->frame_draw_count);
    }
    const auto same_draws_end = Clock::now();
    if (same_draws == SameDraws::queue_runs) {
      world.same_runs_same_shader->draw();
    } else {
      world.same_shader->draw_in(world.graphics->frame_draw_count);
    }
    same_shader_total += same_shader_end - end;
    same_draws_total += same_draws_end - same_shader_end;
    same_draws_same_shader_total += Clock::now() - same_draws_end;
    system_total += middle - start;
    walk_total += walked - start;
    raw_total += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  // Steady frames (update and render) look nothing up by name: every name was resolved
  // when the tree and the systems were made.
  constexpr int counted_frames = 10;
  const uint64_t before = lookup::lookups();
  const uint64_t searches_before = lookup::component_searches();
  for (int i = 0; i < counted_frames; ++i) {
    world.render->update(0.016f);
    world.frame();
  }
  state.counters["lookups_per_frame"] =
      static_cast<double>(lookup::lookups() - before) / counted_frames;
  state.counters["component_searches_per_frame"] =
      static_cast<double>(lookup::component_searches() - searches_before) / counted_frames;
  state.counters["sprites"] = static_cast<double>(sprites);
  state.counters["draws"] = world.graphics->frame_draw_count;
  if (same_draws == SameDraws::queue_runs) {
    // Equal to "draws" unless the floor's runs went wrong.
    state.counters["floor_draws"] = static_cast<double>(world.same_runs->runs.size());
  }
  // The system's walk of the tree and its queued draws, before the frame is drawn.
  state.counters["walk_ms"] = benchmark::Counter(walk_total.count() * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["raw_ms"] = benchmark::Counter(raw_total.count() * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = raw_total.count() > 0 ? system_total.count() / raw_total.count() : 0.0;
  // Against the same quads through the default shader with all its inputs (how much
  // of the frame is the shader's own work), and against the bare draw cut into the
  // draws the depth order made the queue issue (how much is the driver's cost per
  // draw rather than the engine's).
  auto ratio_to = [&](std::chrono::duration<double> floor) {
    return floor.count() > 0 ? system_total.count() / floor.count() : 0.0;
  };
  state.counters["ratio_same_shader"] = ratio_to(same_shader_total);
  state.counters["ratio_same_draws"] = ratio_to(same_draws_total);
  // The same draws through the default shader with all its inputs: what is left is the
  // engine's own work (walk, staging, sorting, submission).
  state.counters["ratio_same_draws_same_shader"] = ratio_to(same_draws_same_shader_total);
  state.SetItemsProcessed(state.iterations() * sprites);
}

void render_frame(benchmark::State& state) {
  measure_frames(state, grid_layout(static_cast<int>(state.range(0))), SameDraws::equal_pieces);
}
BENCHMARK(render_frame)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

void render_scene(benchmark::State& state) {
  measure_frames(state, scene_layout(static_cast<int>(state.range(0))), SameDraws::queue_runs);
}
BENCHMARK(render_scene)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Corvale
