// GCC 12 reports the internals of std::regex as maybe-uninitialized when the sanitizers
// are on (a known false positive inside libstdc++), so the warning is off for this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "core/graphics/shader_library.hpp"

#include "core/graphics/shader.hpp"
#include "utility/filesystem.hpp"

#include <algorithm>
#include <regex>
#include <set>
#include <vector>

namespace Corvale {

namespace {

constexpr auto multiline = std::regex::ECMAScript | std::regex::multiline;

const std::regex& function_head() {
  static const std::regex pattern(R"(^(\w+)\s+([a-zA-Z0-9_]+)\s*(\(.*\))\s*\{)", multiline);
  return pattern;
}

// Only blanks and tabs may separate the directive from its names: a "#inject" with
// nothing after it must not take its name from the next line.
const std::regex& inject_directive() {
  static const std::regex pattern(R"(^.*[ \t]*#inject[ \t]+(\w+)(?:[ \t]+(\w+))?[ \t]*$)", multiline);
  return pattern;
}

}  // namespace

ShaderFunction ShaderFunction::parse(const std::string& text) {
  ShaderFunction function;
  std::smatch match;
  if (!std::regex_search(text, match, function_head())) return function;
  function.return_type = match[1].str();
  function.name = match[2].str();
  function.parameters = match[3].str();
  function.prefix = match.prefix().str();
  function.body = match.suffix().str();
  return function;
}

ShaderLibrary& shader_library() {
  static ShaderLibrary library;
  return library;
}

void load_shader_functions(PathRoot root, std::string_view folder) {
  if (!filesystem::is_directory(root, folder)) return;
  std::vector<std::string> files = filesystem::list_files(root, folder);
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    auto function = std::make_shared<ShaderFunction>(
        ShaderFunction::parse(filesystem::read_text(root, std::string(folder) + "/" + file)));
    if (!function->name.empty()) shader_library()[function->name] = function;
  }
}

std::shared_ptr<ShaderFunction> find_shader_function(std::string_view name) {
  const ShaderLibrary& library = shader_library();
  auto found = library.find(name);
  return found == library.end() ? nullptr : found->second;
}

std::string preprocess_injections(const Shader& shader, const std::string& source) {
  std::string output;
  std::set<std::string> injected;
  auto rest = source.cbegin();
  std::smatch match;
  auto flags = std::regex_constants::match_default;
  while (std::regex_search(rest, source.cend(), match, inject_directive(), flags)) {
    output.append(rest, match[0].first);
    std::string name = match[1].str();
    auto mapped = shader.inject.find(name);
    const std::string& function_name = mapped == shader.inject.end() ? name : mapped->second;
    auto function = find_shader_function(function_name);
    if (!function) function = find_shader_function(match[2].str());
    if (function && injected.insert(name).second) {
      output += "///vvv INJECTED vvv\n";
      output += function->prefix;
      output += function->return_type + " " + name + function->parameters + " {\n";
      output += function->body;
      output += "\n///^^^ INJECTED ^^^\n";
    }
    rest = match[0].second;
    // The rest starts inside the text: "^" may match only after its line break.
    flags = std::regex_constants::match_prev_avail;
  }
  output.append(rest, source.cend());
  return output;
}

}  // namespace Corvale
