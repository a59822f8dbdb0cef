#pragma once

#include "utility/enums.hpp"
#include "utility/json.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvale {

struct Mesh;
struct TextureInstance;

// A reflected vertex input: inputs named "entity_*" are filled once per instance.
struct ShaderAttribute {
  int32_t location = 0;
  uint64_t size = 0;  // floats
  bool per_instance = false;
  // The program's own answer for the input, asked once when it links: -1 when the
  // compiler dropped it.
  int32_t linked = -1;
};

// A per-instance input resolved once, so that a draw writes it without a name look-up.
// An empty slot (location -1) is an input the program does not have: writes are ignored.
struct ShaderSlot {
  int32_t location = -1;
  uint32_t size = 0;  // the floats that count, at most 4
  uint32_t offset = 0;  // where its values lie among the shader's current values
  bool empty() const { return location < 0; }
};

// One input location: how many floats count, whether it is filled per instance, and
// where its current values lie (Shader::slot_values).
struct AttributeSlot {
  uint32_t offset = 0;
  uint8_t size = 0;
  bool per_instance = false;
};

// One GLSL program with what the renderer needs to feed it: the per-instance slots read
// from its vertex source and the buffers that carry one frame's instances.
class Shader {
 public:
  static constexpr std::size_t slot_count = 16;

  Shader() = default;
  ~Shader();
  // Moving hands the program over; copies would delete it twice.
  Shader(Shader&& other) noexcept;
  Shader& operator=(Shader&& other) noexcept;
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // A shader described by an entry of the configuration's "shaders" list ("name",
  // "path", "inject", "alias"), its stage files read from "path/name.v.glsl" and so on
  // under the root. Empty when the vertex or the fragment file is missing.
  static std::optional<Shader> from_entry(const json::Value& entry, PathRoot root = PathRoot::data);

  // Compiles the stages (after "#inject"), links and reflects the vertex inputs. A
  // stage or link that fails writes "error.glsl" to the save folder and is fatal.
  void load();

  // Writes a per-instance value into its slot; only the reflected size counts.
  void set_parameter(std::string_view attribute, std::span<const float> values);
  // Resolves an input for repeated writes. An input the program dropped gives an empty
  // slot and the one warning about it; a slot that disagrees with the reflection is fatal.
  ShaderSlot slot(std::string_view attribute);
  // Writes through a resolved slot; only the slot's size counts.
  void set_parameter(const ShaderSlot& slot, std::span<const float> values) {
    if (slot.location < 0) return;
    const std::size_t count = values.size() < slot.size ? values.size() : slot.size;
    float* target = values_.data() + slot.offset;
    for (std::size_t i = 0; i < count; ++i) target[i] = values[i];
  }
  void set_parameter(const ShaderSlot& slot, std::initializer_list<float> values) {
    set_parameter(slot, std::span<const float>(values.begin(), values.size()));
  }
  // The same for up to four floats given one by one: the renderer's per-sprite writes.
  void set_parameter(const ShaderSlot& slot, float x, float y = 0.0f, float z = 0.0f, float w = 0.0f) {
    if (slot.location < 0) return;
    float* target = values_.data() + slot.offset;
    switch (slot.size) {
      case 4: target[3] = w; [[fallthrough]];
      case 3: target[2] = z; [[fallthrough]];
      case 2: target[1] = y; [[fallthrough]];
      case 1: target[0] = x; break;
      default: break;
    }
  }
  void set_parameter(std::string_view attribute, std::initializer_list<float> values) {
    set_parameter(attribute, std::span<const float>(values.begin(), values.size()));
  }
  // Where the current values lie, for a writer that resolved its slots' offsets and
  // sizes and writes each slot's size of floats.
  float* current_values() { return values_.data(); }
  // The current values of the input at a location (its size of them).
  std::span<const float> slot_values(std::size_t location) const {
    return {values_.data() + slots[location].offset, slots[location].size};
  }
  // Stages the current slot values as one instance; returns its index.
  int32_t push_instance();
  // Appends a staged instance to the submission, in render-queue order.
  void add_instance(int32_t index);
  // Sends the submission to the instance buffer, which only grows.
  void upload_submission();
  // One instanced draw of the next `count` submitted instances.
  void draw_instances(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<TextureInstance>& texture_instance,
                      uint32_t count);
  void draw_instances(Mesh& mesh, const TextureInstance* texture_instance, uint32_t count);
  // Empties the frame's buffers and counts.
  void reset_frame();
  // Deletes the program, the vertex array and the instance buffer (the context must be
  // current) and zeroes their names, so that the destructor makes no GL call.
  void release_gl_objects();

  std::string name;
  std::string file_name;
  uint32_t program = 0;
  std::string path;
  std::string geometry_source;
  std::string vertex_source;
  std::string fragment_source;
  std::map<std::string, std::string, std::less<>> inject;
  uint32_t instance_buffer = 0;
  uint32_t instance_buffer_size = 0;
  uint32_t vertex_array = 0;
  std::map<std::string, ShaderAttribute, std::less<>> attributes;
  std::array<AttributeSlot, slot_count> slots{};
  uint32_t instance_count = 0;
  uint32_t instances_drawn = 0;
  uint32_t instance_stride = 4;
  std::vector<uint8_t> staging;
  std::vector<uint8_t> submission;
  std::vector<uint32_t> submission_order;
  std::map<std::string, bool, std::less<>> elided;

 private:
  void compile_stage(uint32_t stage, const std::string& source);
  void link();
  void reflect();
  int32_t linked_location(std::string_view attribute);

  // The program's answers to attribute look-ups; the program never changes after
  // linking, and asking the driver for every draw of every sprite is slow.
  std::map<std::string, int32_t, std::less<>> linked_locations_;
  // Every slot's current values: the per-instance slots first, packed in staging order
  // (each its size of floats), so that staging an instance is one copy; the other
  // slots four floats each after them.
  std::array<float, slot_count * 4> values_{};
};

}  // namespace Corvale
