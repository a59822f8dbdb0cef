// GCC 12 reports the internals of std::regex as maybe-uninitialized when the sanitizers
// are on (a known false positive inside libstdc++), so the warning is off for this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "core/graphics/shader.hpp"

#include "core/graphics/mesh.hpp"
#include "core/graphics/shader_library.hpp"
#include "core/graphics/texture_instance.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <charconv>
#include <regex>
#include <utility>

namespace Corvale {

namespace {

constexpr auto multiline = std::regex::ECMAScript | std::regex::multiline;
constexpr std::size_t compile_log_limit = 1024;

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

uint64_t parse_location(const std::string& digits) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Too many digits for any slot: as good as out of range.
  if (error != std::errc()) return UINT64_MAX;
  return value;
}

}  // namespace

Shader::~Shader() {
  if (program != 0) {
    glDeleteProgram(program);
    program = 0;
  }
}

Shader::Shader(Shader&& other) noexcept { *this = std::move(other); }

Shader& Shader::operator=(Shader&& other) noexcept {
  if (this == &other) return *this;
  if (program != 0) glDeleteProgram(program);
  name = std::move(other.name);
  file_name = std::move(other.file_name);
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
  return *this;
}

void Shader::load() {
  program = glCreateProgram();
  compile_stage(GL_VERTEX_SHADER, vertex_source);
  compile_stage(GL_GEOMETRY_SHADER, geometry_source);
  compile_stage(GL_FRAGMENT_SHADER, fragment_source);
  link();
  reflect();
}

void Shader::compile_stage(uint32_t stage, const std::string& source) {
  if (source.empty()) return;
  GLuint object = glCreateShader(stage);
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
    filesystem::write_text(PathRoot::appdata, "error.glsl", expanded);
    log_fatal(log_category(), "Could not compile {} shader, error: {}\n\nShader dumped to AppData, error.glsl",
              stage_name(stage), std::string(message, static_cast<std::size_t>(std::max(written, 0))));
  }
  glAttachShader(program, object);
  // Only flagged: the program keeps it until the program itself is deleted.
  glDeleteShader(object);
}

void Shader::link() {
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

void Shader::reflect() {
  static const std::regex input_pattern(
      R"(^\s*layout\s*\(location\s*=\s*(\d+)\s*\)\s*in\s+(vec\d|float)\s+([^;]+);)", multiline);
  static const std::regex uniform_pattern(R"(^\s*uniform\s*\s+(vec\d|float|mat\d)\s+([^;]+);)", multiline);

  for (std::sregex_iterator it(vertex_source.begin(), vertex_source.end(), input_pattern), end; it != end; ++it) {
    const std::smatch& match = *it;
    std::string location_text = match[1].str();
    std::string type = match[2].str();
    std::string attribute = trimmed(match[3].str());
    log_trace(log_category(), "Vertex Layout @ {} is {}, named {}", location_text, type, attribute);
    uint64_t location = parse_location(location_text);
    uint64_t size = floats_of_type(type);
    bool per_instance = attribute.rfind("entity_", 0) == 0;
    log_trace(log_category(), " {} is {} large, and is {}", location_text, size,
              per_instance ? "per element" : "per vertex");
    if (location >= slot_count) {
      log_error(log_category(), "Shader {}: vertex input {} at location {} lies beyond the {} attribute slots; ignored",
                name, attribute, location_text, slot_count);
      continue;
    }
    attributes[attribute] = {static_cast<int32_t>(location), size, per_instance};
    slots[location].size = static_cast<uint8_t>(std::min<uint64_t>(size, 4));
    slots[location].per_instance = per_instance;
  }

  for (std::sregex_iterator it(vertex_source.begin(), vertex_source.end(), uniform_pattern), end; it != end; ++it) {
    log_trace(log_category(), "Shader uniform named {} is {}", (*it)[2].str(), (*it)[1].str());
    floats_of_type((*it)[1].str());
  }

  glGenVertexArrays(1, &vertex_array);
  glBindVertexArray(vertex_array);
  std::vector<ShaderAttribute> by_location;
  for (const auto& [attribute, record] : attributes) by_location.push_back(record);
  std::stable_sort(by_location.begin(), by_location.end(),
                   [](const ShaderAttribute& a, const ShaderAttribute& b) { return a.location < b.location; });
  uint32_t vertex_offset = 0;
  uint32_t instance_offset = 0;
  for (const ShaderAttribute& record : by_location) {
    if (record.size == 0) continue;
    auto floats = static_cast<GLint>(std::min<uint64_t>(record.size, 4));
    uint32_t& offset = record.per_instance ? instance_offset : vertex_offset;
    log_trace(log_category(), "Enabling attribute array {}, size {}, offset {}, divisor {}", record.location, floats,
              offset, record.per_instance ? 1 : 0);
    auto location = static_cast<GLuint>(record.location);
    glEnableVertexAttribArray(location);
    glVertexAttribFormat(location, floats, GL_FLOAT, GL_FALSE, offset);
    glVertexAttribBinding(location, record.per_instance ? 1 : 0);
    offset += 4 * static_cast<uint32_t>(floats);
  }
  glVertexBindingDivisor(0, 0);
  glVertexBindingDivisor(1, 1);
  instance_stride = instance_offset;

  GLuint block = glGetUniformBlockIndex(program, "constants");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, 0);
  glBindVertexArray(0);
}

int32_t Shader::linked_location(std::string_view attribute) {
  auto found = linked_locations_.find(attribute);
  if (found != linked_locations_.end()) return found->second;
  std::string key(attribute);
  int32_t location = glGetAttribLocation(program, key.c_str());
  linked_locations_.emplace(std::move(key), location);
  return location;
}

void Shader::set_parameter(std::string_view attribute, std::span<const float> values) {
  auto found = attributes.find(attribute);
  ShaderAttribute record = found == attributes.end() ? ShaderAttribute{} : found->second;
  int32_t location = linked_location(attribute);
  if (location < 0) {
    if (!elided.contains(attribute)) {
      log_warn(log_category(), "Shader {} parameter {} was elided; consider removal.", name, attribute);
      elided.emplace(std::string(attribute), true);
    }
    return;
  }
  if (static_cast<std::size_t>(location) >= slot_count) {
    log_fatal(log_category(), "Cannot set shader parameter {}; Index {} out of bounds ({}).", attribute, location,
              slot_count);
  }
  if (location != record.location) {
    log_fatal(log_category(), "Shader {}: Location mismatch for attribute {}", name, attribute);
  }
  std::size_t count = std::min<std::size_t>({values.size(), record.size, 4});
  std::copy_n(values.begin(), count, slots[static_cast<std::size_t>(location)].values.begin());
}

int32_t Shader::push_instance() {
  for (const AttributeSlot& slot : slots) {
    if (!slot.per_instance) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(slot.values.data());
    staging.insert(staging.end(), bytes, bytes + sizeof(float) * slot.size);
  }
  // Sized once to what staging already holds, so the frame's copy never reallocates.
  if (submission.capacity() < staging.size()) submission.reserve(staging.capacity());
  return static_cast<int32_t>(instance_count++);
}

void Shader::add_instance(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= instance_count) {
    log_fatal(log_category(), "Unable to add instance {}; out of bounds {} for shader {}", index, instance_count, name);
  }
  submission_order.push_back(static_cast<uint32_t>(index));
  auto first = staging.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index) * instance_stride);
  submission.insert(submission.end(), first, first + instance_stride);
}

void Shader::upload_submission() {
  if (submission.empty()) return;
  auto bytes = static_cast<uint32_t>(submission.size());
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
  if (count == 0 || !mesh) return;
  mesh->upload();
  glBindVertexBuffer(0, mesh->buffer, 0, static_cast<GLsizei>(4 * mesh->components));
  if (instance_buffer_size != 0) {
    glBindVertexBuffer(1, instance_buffer, static_cast<GLintptr>(instance_stride) * instances_drawn,
                       static_cast<GLsizei>(instance_stride));
  }
  if (texture_instance && texture_instance->texture && texture_instance->texture->id != 0) {
    GLuint id = texture_instance->texture->id;
    glBindTextureUnit(0, id);
    glTextureParameteri(id, GL_TEXTURE_WRAP_S, texture_instance->wrap);
    glTextureParameteri(id, GL_TEXTURE_WRAP_T, texture_instance->wrap);
    glTextureParameteri(id, GL_TEXTURE_MAG_FILTER, texture_instance->filter);
  }
  switch (mesh->mode) {
    case Mesh::points:
    case Mesh::lines:
    case Mesh::triangles:
      glDrawArraysInstanced(mesh->mode, 0, static_cast<GLsizei>(mesh->vertex_count()), static_cast<GLsizei>(count));
      instances_drawn += count;
      break;
    default:
      log_fatal(log_category(), "Unsupported mode: {}", mesh->mode);
  }
}

void Shader::reset_frame() {
  staging.clear();
  submission.clear();
  submission_order.clear();
  instance_count = 0;
  instances_drawn = 0;
}

}  // namespace Corvale
