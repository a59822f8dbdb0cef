/*
 * Turns GLSL sources into a linked program, finds the vertex inputs by scanning the source text,
 * and draws instances out of one interleaved buffer. Loading compiles, links and then reflects,
 * since reflection asks the linked program for its locations. Within a frame, push_instance
 * snapshots the current values into staging, add_instance copies chosen snapshots into the
 * submission in draw order, upload_submission sends that to the GPU, and draw_instances walks
 * through it run by run. reset_frame ends the cycle; without it the old instances would be counted
 * again.
 */
#include "core/graphics/shader.hpp"

#include "core/graphics/mesh.hpp"
#include "core/graphics/shader_library.hpp"
#include "core/graphics/texture_instance.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

namespace Corvale {

namespace {

// Longer compile and link logs are cut off at this size, terminator included.
constexpr std::size_t compile_log_limit = 1024;

// Counts the floats of a GLSL type, 9 for mat3 for instance. A type missing from the table, such
// as the "vec7" that the scanner lets through, is logged and counts 0; reflect then enables no
// attribute array for it.
uint64_t floats_of_type(const std::string& type) {
  static const std::map<std::string, uint64_t, std::less<>> sizes = {
      {"float", 1}, {"vec2", 2}, {"vec3", 3}, {"vec4", 4}, {"mat2", 4}, {"mat3", 9}, {"mat4", 16}};
  auto found = sizes.find(type);
  if (found != sizes.end()) return found->second;
  log_error(log_category(), "No size found for type {}", type);
  return 0;
}

std::string trimmed(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

const char* stage_name(GLenum stage) {
  switch (stage) {
    case GL_VERTEX_SHADER: return "vertex";
    case GL_FRAGMENT_SHADER: return "fragment";
    case GL_GEOMETRY_SHADER: return "geometry";
    default: return "unknown";
  }
}

// Scanners for the two declarations the reflection reads, one pass per line start;
// std::regex recursed once per character and overflowed the stack on long lines.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// One match found by input_at or uniform_at. A uniform leaves the second field empty, since its
// type goes into the first.
struct Declaration {
  std::string first;   // the location digits (inputs) or the type (uniforms)
  std::string type;    // inputs: the type
  std::string name;    // up to the ";", untrimmed
  std::size_t end = 0; // after the ";"
};

// A cursor over the text: a step that matches moves past what it read, and a literal or type that
// fails leaves the cursor in place. The cursor never passes the end of the text, which the substr
// calls rely on, as they throw beyond it.
class Scanner {
 public:
  Scanner(std::string_view text, std::size_t at) : text_(text), i_(at) {}
  void spaces() {
    while (i_ < text_.size() && is_space(text_[i_])) ++i_;
  }
  bool at_least_one_space() {
    const std::size_t before = i_;
    spaces();
    return i_ > before;
  }
  bool literal(std::string_view word) {
    if (text_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  std::string digits() {
    const std::size_t before = i_;
    while (i_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i_]))) ++i_;
    return std::string(text_.substr(before, i_ - before));
  }
  // One of "vec<digit>", "float" and, when allowed, "mat<digit>".
  std::string type(bool matrices) {
    for (std::string_view prefix : {std::string_view("vec"), std::string_view("mat")}) {
      if (prefix == "mat" && !matrices) continue;
      if (text_.substr(i_, 3) == prefix && i_ + 3 < text_.size() &&
          std::isdigit(static_cast<unsigned char>(text_[i_ + 3]))) {
        i_ += 4;
        return std::string(text_.substr(i_ - 4, 4));
      }
    }
    if (literal("float")) return "float";
    return {};
  }
  // "\s+([^;]+);": the text after the blanks up to the first ";" (at least one char).
  bool name_to_semicolon(Declaration& declaration) {
    if (i_ >= text_.size() || !is_space(text_[i_])) return false;
    const std::size_t semicolon = text_.find(';', i_ + 1);
    if (semicolon == std::string_view::npos) return false;
    // The loop stops short of the semicolon, so the name keeps at least one character even when
    // that is a blank. The cursor itself does not move; the caller goes on from the end stored
    // here.
    std::size_t begin = i_;
    while (begin + 1 < semicolon && is_space(text_[begin])) ++begin;
    declaration.name = std::string(text_.substr(begin, semicolon - begin));
    declaration.end = semicolon + 1;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t i_;
};

// "^\s*layout\s*\(location\s*=\s*(\d+)\s*\)\s*in\s+(vec\d|float)\s+([^;]+);"
std::optional<Declaration> input_at(std::string_view text, std::size_t line) {
  Scanner scan(text, line);
  Declaration declaration;
  scan.spaces();
  if (!scan.literal("layout")) return std::nullopt;
  scan.spaces();
  // The bracket and the word form a single literal, so a blank between them means no match.
  if (!scan.literal("(location")) return std::nullopt;
  scan.spaces();
  if (!scan.literal("=")) return std::nullopt;
  scan.spaces();
  declaration.first = scan.digits();
  if (declaration.first.empty()) return std::nullopt;
  scan.spaces();
  if (!scan.literal(")")) return std::nullopt;
  scan.spaces();
  if (!scan.literal("in") || !scan.at_least_one_space()) return std::nullopt;
  // Matrices are refused here: a matrix input takes several locations, while a declaration fills
  // one slot.
  declaration.type = scan.type(false);
  if (declaration.type.empty() || !scan.name_to_semicolon(declaration)) return std::nullopt;
  return declaration;
}

// "^\s*uniform\s*\s+(vec\d|float|mat\d)\s+([^;]+);"
std::optional<Declaration> uniform_at(std::string_view text, std::size_t line) {
  Scanner scan(text, line);
  Declaration declaration;
  scan.spaces();
  if (!scan.literal("uniform") || !scan.at_least_one_space()) return std::nullopt;
  declaration.first = scan.type(true);
  if (declaration.first.empty() || !scan.name_to_semicolon(declaration)) return std::nullopt;
  return declaration;
}

// Every match in source order; a match starts at a line start after the last one.
template <class Match>
std::vector<Declaration> declarations(std::string_view text, Match match) {
  std::vector<Declaration> found;
  std::size_t line = 0;
  while (line < text.size()) {
    if (auto declaration = match(text, line)) {
      const std::size_t end = declaration->end;
      found.push_back(std::move(*declaration));
      // Scanning goes on at the line after the semicolon, so a second declaration on that same
      // line is not found.
      line = end;
      // The next match can only begin at a line start.
      while (line < text.size() && !is_line_end(text[line])) ++line;
    } else {
      while (line < text.size() && !is_line_end(text[line])) ++line;
    }
    // Steps over one line-end character. After the "\r" of a "\r\n" pair the next attempt starts
    // on the "\n", which the match skips as a blank.
    if (line < text.size()) ++line;
  }
  return found;
}

uint64_t parse_location(const std::string& digits) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Too many digits for any slot: as good as out of range.
  if (error != std::errc()) return UINT64_MAX;
  return value;
}

}  // namespace

// Needs the context to be current unless the program is already 0; after release_gl_objects this
// makes no GL call.
Shader::~Shader() {
  if (program != 0) {
    glDeleteProgram(program);
    program = 0;
  }
}

Shader::Shader(Shader&& other) noexcept { *this = std::move(other); }

Shader& Shader::operator=(Shader&& other) noexcept {
  // Without this test, moving a shader onto itself would delete its program and then keep the
  // deleted name.
  if (this == &other) return *this;
  if (program != 0) glDeleteProgram(program);
  name = std::move(other.name);
  file_name = std::move(other.file_name);
  // The source is left with 0, so its destructor cannot delete the program that this shader now
  // holds.
  program = std::exchange(other.program, 0);
  path = std::move(other.path);
  geometry_source = std::move(other.geometry_source);
  vertex_source = std::move(other.vertex_source);
  fragment_source = std::move(other.fragment_source);
  inject = std::move(other.inject);
  instance_buffer = std::exchange(other.instance_buffer, 0);
  instance_buffer_size = std::exchange(other.instance_buffer_size, 0);
  vertex_array = std::exchange(other.vertex_array, 0);
  attributes = std::move(other.attributes);
  slots = other.slots;
  instance_count = std::exchange(other.instance_count, 0);
  instances_drawn = std::exchange(other.instances_drawn, 0);
  instance_stride = std::exchange(other.instance_stride, 4);
  staging = std::move(other.staging);
  submission = std::move(other.submission);
  submission_order = std::move(other.submission_order);
  elided = std::move(other.elided);
  linked_locations_ = std::move(other.linked_locations_);
  values_ = other.values_;
  return *this;
}

// The sources must be filled in and the context current beforehand. The program is created first
// because each compiled stage is attached to it.
void Shader::load() {
  program = glCreateProgram();
  compile_stage(GL_VERTEX_SHADER, vertex_source);
  compile_stage(GL_GEOMETRY_SHADER, geometry_source);
  compile_stage(GL_FRAGMENT_SHADER, fragment_source);
  link();
  reflect();
}

void Shader::compile_stage(uint32_t stage, const std::string& source) {
  // An empty source leaves its stage out, which is how a shader goes without a geometry stage.
  if (source.empty()) return;
  GLuint object = glCreateShader(stage);
  // Injections are expanded only in the text given to the driver. reflect scans vertex_source
  // itself, so it does not see an input that appears only in this expanded copy.
  std::string expanded = preprocess_injections(*this, source);
  const GLchar* text = expanded.c_str();
  auto length = static_cast<GLint>(expanded.size());
  glShaderSource(object, 1, &text, &length);
  glCompileShader(object);
  GLint compiled = GL_FALSE;
  glGetShaderiv(object, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    GLchar message[compile_log_limit] = {};
    GLsizei written = 0;
    glGetShaderInfoLog(object, compile_log_limit, &written, message);
    glDeleteShader(object);
    log_error(log_category(), "Shader Error for: \n{}", expanded);
    // The expanded text is written out because the line numbers in the driver's message refer to
    // it, not to the source before injection.
    filesystem::write_text(PathRoot::appdata, "error.glsl", expanded);
    log_fatal(log_category(), "Could not compile {} shader, error: {}\n\nShader dumped to AppData, error.glsl",
              stage_name(stage), std::string(message, static_cast<std::size_t>(std::max(written, 0))));
  }
  glAttachShader(program, object);
  // Only flagged: the program keeps it until the program itself is deleted.
  glDeleteShader(object);
}

void Shader::link() {
  // Linking may drop inputs that the program does not use. Their location then reads as -1, which
  // slot reports as elided.
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return;
  // A program that did not link cannot draw; registering it would only hide the fault.
  GLchar message[compile_log_limit] = {};
  GLsizei written = 0;
  glGetProgramInfoLog(program, compile_log_limit, &written, message);
  log_fatal(log_category(), "Could not link shader {}, error: {}", name,
            std::string(message, static_cast<std::size_t>(std::max(written, 0))));
}

// Fills attributes and slots from the source, describes them to a vertex array, then lays out the
// staging values. Take a vec2 at location 0, a vec2 "entity_offset" at 1 and a float
// "entity_alpha" at 2: the instance inputs get byte offsets 0 and 8 and a stride of 12. In values_
// they start at floats 0 and 2, and slot 0 follows at float 3.
void Shader::reflect() {
  // Inputs are keyed by location, as the slots and the attribute arrays are: a
  // location declared twice (an old line in a comment or an "#if" branch) would make
  // the stride count one slot twice and the upload read past the staged bytes.
  struct Input {
    std::string name;
    uint64_t size = 0;
    bool per_instance = false;
  };
  std::map<uint64_t, Input> inputs;
  for (const Declaration& declaration : declarations(vertex_source, input_at)) {
    const std::string& location_text = declaration.first;
    const std::string& type = declaration.type;
    std::string attribute = trimmed(declaration.name);
    log_trace(log_category(), "Vertex Layout @ {} is {}, named {}", location_text, type, attribute);
    uint64_t location = parse_location(location_text);
    uint64_t size = floats_of_type(type);
    // The name alone decides: an input starting with "entity_" advances once per instance, and the
    // others once per vertex.
    bool per_instance = attribute.rfind("entity_", 0) == 0;
    log_trace(log_category(), " {} is {} large, and is {}", location_text, size,
              per_instance ? "per element" : "per vertex");
    // The slots array is indexed by location, so a larger one must be turned away before it is
    // used below.
    if (location >= slot_count) {
      log_error(log_category(), "Shader {}: vertex input {} at location {} lies beyond the {} attribute slots; ignored",
                name, attribute, location_text, slot_count);
      continue;
    }
    if (auto held = inputs.find(location); held != inputs.end()) {
      log_error(log_category(), "Shader {}: vertex input {} declares location {} again (it is {}'s); ignored", name,
                attribute, location, held->second.name);
      continue;
    }
    // The attributes map has one record per name. A second location would replace the first record
    // while the first slot stayed in use.
    if (attributes.contains(attribute)) {
      log_error(log_category(), "Shader {}: vertex input {} is declared again at location {}; ignored", name,
                attribute, location);
      continue;
    }
    inputs[location] = {attribute, size, per_instance};
    attributes[attribute] = {static_cast<int32_t>(location), size, per_instance};
    slots[location].size = static_cast<uint8_t>(std::min<uint64_t>(size, 4));
    slots[location].per_instance = per_instance;
  }

  for (const Declaration& declaration : declarations(vertex_source, uniform_at)) {
    log_trace(log_category(), "Shader uniform named {} is {}", trimmed(declaration.name), declaration.first);
    // Called for its error log on an unknown type; the size itself is not used.
    floats_of_type(declaration.first);
  }

  glGenVertexArrays(1, &vertex_array);
  glBindVertexArray(vertex_array);
  uint32_t vertex_offset = 0;
  uint32_t instance_offset = 0;
  // The map runs in ascending location order, as does the packing loop further down. Both must
  // agree, because instance bytes are copied whole from the packed values to the buffer described
  // here.
  for (const auto& [location, input] : inputs) {
    const AttributeSlot& slot = slots[location];
    if (slot.size == 0) continue;
    auto floats = static_cast<GLint>(slot.size);
    uint32_t& offset = slot.per_instance ? instance_offset : vertex_offset;
    log_trace(log_category(), "Enabling attribute array {}, size {}, offset {}, divisor {}", location, floats, offset,
              slot.per_instance ? 1 : 0);
    auto gl_location = static_cast<GLuint>(location);
    glEnableVertexAttribArray(gl_location);
    glVertexAttribFormat(gl_location, floats, GL_FLOAT, GL_FALSE, offset);
    // Binding 0 carries the mesh and binding 1 the instances, the same indices that draw_instances
    // binds its buffers to.
    glVertexAttribBinding(gl_location, slot.per_instance ? 1 : 0);
    offset += 4 * static_cast<uint32_t>(floats);
  }
  // Divisor 0 moves on with each vertex, divisor 1 with each instance.
  glVertexBindingDivisor(0, 0);
  glVertexBindingDivisor(1, 1);
  instance_stride = instance_offset;
  // Slot offsets count floats, not bytes. The per-instance slots come first and without gaps, so
  // that one copy from the start of values_ takes a whole instance.
  uint32_t packed = 0;
  for (std::size_t location = 0; location < slot_count; ++location) {
    if (slots[location].per_instance && slots[location].size != 0) {
      slots[location].offset = packed;
      packed += slots[location].size;
    }
  }
  // The submission copies instance_stride bytes per instance out of staging.
  if (packed * sizeof(float) != instance_stride) {
    log_fatal(log_category(), "Shader {}: an instance stages {} bytes but its stride is {}", name,
              packed * sizeof(float), instance_stride);
  }
  // The remaining slots follow with four floats each, so a value written to one of them lands
  // outside the bytes that push_instance copies.
  for (std::size_t location = 0; location < slot_count; ++location) {
    if (slots[location].per_instance && slots[location].size != 0) continue;
    slots[location].offset = packed;
    packed += 4;
  }
  // An instance input that has not been set yet is staged as zero.
  values_.fill(0.0f);
  // The program's locations never change after linking; asked here once instead of on
  // every write.
  for (auto& [attribute, record] : attributes) record.linked = glGetAttribLocation(program, attribute.c_str());

  // A program that lacks the block, or does not use it, may give GL_INVALID_INDEX and is then left
  // alone.
  GLuint block = glGetUniformBlockIndex(program, "constants");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, 0);
  // Unbound so that later vertex array calls made elsewhere cannot change this one.
  glBindVertexArray(0);
}

// Looks up names that the reflection did not record. The answer is cached even when it is -1, so a
// repeated unknown name costs one GL query until release_gl_objects empties the cache.
int32_t Shader::linked_location(std::string_view attribute) {
  auto found = linked_locations_.find(attribute);
  if (found != linked_locations_.end()) return found->second;
  // GL needs a terminated string, which a string_view does not promise.
  std::string key(attribute);
  int32_t location = glGetAttribLocation(program, key.c_str());
  linked_locations_.emplace(std::move(key), location);
  return location;
}

// Resolves a name to its location, float count and offset in values_, so that a caller can look it
// up once and write many times. In the example at reflect, "entity_alpha" gives location 2, 1
// float, offset 2. An elided input gives an empty slot.
ShaderSlot Shader::slot(std::string_view attribute) {
  auto found = attributes.find(attribute);
  ShaderAttribute record = found == attributes.end() ? ShaderAttribute{} : found->second;
  // A name the reflection did not see may still be an input of the program.
  int32_t location = found == attributes.end() ? linked_location(attribute) : record.linked;
  if (location < 0) {
    // The name is remembered so that the warning appears once and not on every lookup.
    if (!elided.contains(attribute)) {
      log_warn(log_category(), "Shader {} parameter {} was elided; consider removal.", name, attribute);
      elided.emplace(std::string(attribute), true);
    }
    return {};
  }
  if (static_cast<std::size_t>(location) >= slot_count) {
    log_fatal(log_category(), "Cannot set shader parameter {}; Index {} out of bounds ({}).", attribute, location,
              slot_count);
  }
  // The offset below is read from the slot at this location. If the program and the source
  // disagreed on it, a write would land in another input's floats.
  if (location != record.location) {
    log_fatal(log_category(), "Shader {}: Location mismatch for attribute {}", name, attribute);
  }
  return {location, static_cast<uint32_t>(std::min<uint64_t>(record.size, 4)),
          slots[static_cast<std::size_t>(location)].offset};
}

// Looks the name up on each call; for frequent writes, resolve the slot once and pass that.
void Shader::set_parameter(std::string_view attribute, std::span<const float> values) {
  set_parameter(slot(attribute), values);
}

// Snapshots the current values as a new instance. The returned index counts from 0 and holds until
// reset_frame. The values stay as they are, so an input that is not set again repeats in the next
// instance.
int32_t Shader::push_instance() {
  // The per-instance slots' values lie packed in staging order: one copy.
  const auto* bytes = reinterpret_cast<const uint8_t*>(values_.data());
  staging.insert(staging.end(), bytes, bytes + instance_stride);
  // Sized once to what staging already holds, so the frame's copy never reallocates.
  if (submission.capacity() < staging.size()) submission.reserve(staging.capacity());
  return static_cast<int32_t>(instance_count++);
}

// The order of these calls fixes the order in the instance buffer. It has to match the order of
// the draws, because draw_instances only moves forward through that buffer.
void Shader::add_instance(int32_t index) {
  // The sign is tested first, since the cast would turn a negative index into a huge one.
  if (index < 0 || static_cast<uint32_t>(index) >= instance_count) {
    log_fatal(log_category(), "Unable to add instance {}; out of bounds {} for shader {}", index, instance_count, name);
  }
  // With a stride of 12, instance 3 starts at byte 36 and needs 48 staged bytes.
  const std::size_t offset = static_cast<std::size_t>(index) * instance_stride;
  if (offset + instance_stride > staging.size()) {
    log_fatal(log_category(), "Shader {}: instance {} lies beyond the {} staged bytes", name, index, staging.size());
  }
  submission_order.push_back(static_cast<uint32_t>(index));
  auto first = staging.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index) * instance_stride);
  submission.insert(submission.end(), first, first + instance_stride);
}

// Belongs after the frame's last add_instance and before its first draw, which reads the buffer
// filled here.
void Shader::upload_submission() {
  // A shader without per-instance inputs has a stride of 0, so it has nothing to send even when
  // instances were added.
  if (submission.empty()) return;
  auto bytes = static_cast<uint32_t>(submission.size());
  // The buffer only grows. After 600 bytes, a frame of 480 reuses the storage and leaves the last
  // 120 bytes stale, beyond the instances submitted.
  if (instance_buffer_size < bytes) {
    if (instance_buffer == 0) glCreateBuffers(1, &instance_buffer);
    glNamedBufferData(instance_buffer, bytes, submission.data(), GL_DYNAMIC_DRAW);
    instance_buffer_size = bytes;
  } else {
    glNamedBufferSubData(instance_buffer, 0, bytes, submission.data());
  }
}

void Shader::draw_instances(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<TextureInstance>& texture_instance,
                            uint32_t count) {
  // Without a mesh nothing is drawn and the position in the instance buffer does not advance.
  if (mesh) draw_instances(*mesh, texture_instance.get(), count);
}

// Draws the next run of submitted instances. The caller must already have bound this shader's
// program and vertex array, as RenderQueue::draw does, because the vertex buffers are attached to
// whichever array is bound.
void Shader::draw_instances(Mesh& mesh, const TextureInstance* texture_instance, uint32_t count) {
  if (count == 0) return;
  mesh.upload();
  // The stride is in bytes at 4 per float, so a mesh of 5 components steps by 20.
  glBindVertexBuffer(0, mesh.buffer, 0, static_cast<GLsizei>(4 * mesh.components));
  // The instance buffer stays bound at its start; each draw picks its first instance
  // by the base instance, so that no draw rebinds a vertex buffer.
  if (instance_buffer_size != 0) glBindVertexBuffer(1, instance_buffer, 0, static_cast<GLsizei>(instance_stride));
  // With no loaded texture, unit 0 keeps whatever was bound to it before.
  if (texture_instance && texture_instance->texture && texture_instance->texture->id != 0) {
    Texture& texture = *texture_instance->texture;
    glBindTextureUnit(0, texture.id);
    // A texture's parameters are set only when an instance with other settings draws
    // it. A value the driver refuses is not remembered, so it is sent (and reported)
    // on every draw, as before.
    if (texture.applied_wrap != texture_instance->wrap) {
      glTextureParameteri(texture.id, GL_TEXTURE_WRAP_S, texture_instance->wrap);
      glTextureParameteri(texture.id, GL_TEXTURE_WRAP_T, texture_instance->wrap);
      const bool valid = texture_instance->wrap == GL_REPEAT || texture_instance->wrap == GL_CLAMP_TO_EDGE;
      texture.applied_wrap = valid ? texture_instance->wrap : -1;
    }
    if (texture.applied_filter != texture_instance->filter) {
      glTextureParameteri(texture.id, GL_TEXTURE_MAG_FILTER, texture_instance->filter);
      const bool valid = texture_instance->filter == GL_NEAREST || texture_instance->filter == GL_LINEAR;
      texture.applied_filter = valid ? texture_instance->filter : -1;
    }
  }
  switch (mesh.mode) {
    case Mesh::points:
    case Mesh::lines:
    case Mesh::triangles:
      // Runs of 3 and then 2 instances start at base instances 0 and 3. The base shifts only the
      // attributes with a divisor; gl_InstanceID still starts at 0 in each draw.
      glDrawArraysInstancedBaseInstance(mesh.mode, 0, static_cast<GLsizei>(mesh.vertex_count()),
                                        static_cast<GLsizei>(count), instances_drawn);
      instances_drawn += count;
      break;
    default:
      log_fatal(log_category(), "Unsupported mode: {}", mesh.mode);
  }
}

// Must run while the context is current. Zeroing the names keeps a second call or the destructor
// from reaching GL.
void Shader::release_gl_objects() {
  if (program != 0) glDeleteProgram(program);
  if (vertex_array != 0) glDeleteVertexArrays(1, &vertex_array);
  if (instance_buffer != 0) glDeleteBuffers(1, &instance_buffer);
  program = 0;
  vertex_array = 0;
  instance_buffer = 0;
  // Without this reset the next upload could take the old size as room enough and write to buffer
  // 0.
  instance_buffer_size = 0;
  linked_locations_.clear();
  // From here on slot treats each reflected input as elided.
  for (auto& [attribute, record] : attributes) record.linked = -1;
}

// Clears the frame's instances, while the vectors keep their storage and values_ keeps its
// contents. The counters must go back together with the vectors: instance_count numbers the
// entries of staging, and instances_drawn is the position in the submission.
void Shader::reset_frame() {
  staging.clear();
  submission.clear();
  submission_order.clear();
  instance_count = 0;
  instances_drawn = 0;
}

}  // namespace Corvale
