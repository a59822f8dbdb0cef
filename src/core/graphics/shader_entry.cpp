/*
 * Builds a Shader from one configuration entry by reading its stage sources as text, with no
 * compiling or GL call.
 */
#include "core/graphics/shader.hpp"

#include "utility/filesystem.hpp"

namespace Corvale {

namespace {

std::string string_member(const json::Value& entry, std::string_view key) {
  const json::Value* value = json::find(entry, key);
  // A missing key and a value of another type both give an empty string, so callers can't tell
  // them apart.
  return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

}  // namespace

std::optional<Shader> Shader::from_entry(const json::Value& entry, PathRoot root) {
  Shader shader;
  shader.name = string_member(entry, "name");
  // Keeps the name the stage files are found by, since an alias may replace the shader's name
  // below: name "blur" with alias "glow" reads "blur.v.glsl" but ends up named "glow".
  shader.file_name = shader.name;
  shader.path = string_member(entry, "path");
  if (const json::Value* inject = json::find(entry, "inject"); inject && inject->IsObject()) {
    for (auto it = inject->MemberBegin(); it != inject->MemberEnd(); ++it) {
      if (it->value.IsString()) shader.inject[it->name.GetString()] = it->value.GetString();
    }
  }
  const std::string base = shader.path + "/" + shader.file_name;
  if (!filesystem::is_file(root, base + ".v.glsl") || !filesystem::is_file(root, base + ".f.glsl")) return std::nullopt;
  shader.vertex_source = filesystem::read_text(root, base + ".v.glsl");
  shader.fragment_source = filesystem::read_text(root, base + ".f.glsl");
  // The geometry stage is optional; without its file the source stays empty.
  if (filesystem::is_file(root, base + ".g.glsl")) shader.geometry_source = filesystem::read_text(root, base + ".g.glsl");
  // An empty alias would register a shader nobody can name; it counts as absent.
  if (std::string alias = string_member(entry, "alias"); !alias.empty()) shader.name = alias;
  return shader;
}

}  // namespace Corvale
