#pragma once

#include "utility/enums.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Corvale {

class Shader;

// One GLSL function of the library folder, split around its head so that "#inject"
// can paste it under the name that a shader asks for.
struct ShaderFunction {
  std::string name;
  std::string return_type;
  std::string parameters;  // with its parentheses
  std::string prefix;      // the file's text before the head
  std::string body;        // the text after the head's opening brace, to the end

  // The first function head of the text; every field empty when there is none.
  static ShaderFunction parse(const std::string& text);
};

using ShaderLibrary = std::map<std::string, std::shared_ptr<ShaderFunction>, std::less<>>;

// The process-wide library, filled once at start-up.
ShaderLibrary& shader_library();

// Parses every file of the folder (sorted by name, so that of two files defining one
// function the later name wins) into the library. A missing folder adds nothing.
void load_shader_functions(PathRoot root, std::string_view folder);

std::shared_ptr<ShaderFunction> find_shader_function(std::string_view name);

// Replaces each "#inject NAME [FALLBACK]" line of one stage by the library function
// that the shader's inject map (or the name itself, or the fallback) selects, renamed
// to NAME; a name is injected once per stage, and a line whose function is unknown
// disappears. Names must stand on the directive's own line.
std::string preprocess_injections(const Shader& shader, const std::string& source);

}  // namespace Corvale
