#include "core/graphics/shader_library.hpp"

#include "core/graphics/shader.hpp"
#include "utility/filesystem.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace Corvale {

namespace {

// Hand-written scanners for the two patterns of the library, each a single pass over
// a line: std::regex recurses once per character and overflows the stack on the long
// lines that minified or generated sources have.

bool is_line_end(char c) { return c == '\n' || c == '\r'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

struct HeadMatch {
  std::size_t begin = 0;  // the match, from the start of its line
  std::size_t end = 0;    // just after the opening brace
  std::string return_type, name, parameters;
};

// The head "^(\w+)\s+([a-zA-Z0-9_]+)\s*(\(.*\))\s*\{" starting at a line start; the
// parameter list reaches the last ")" of its line that is followed by the brace.
std::optional<HeadMatch> head_at(std::string_view text, std::size_t line) {
  std::size_t i = line;
  while (i < text.size() && is_word(text[i])) ++i;
  if (i == line) return std::nullopt;
  const std::size_t type_end = i;
  while (i < text.size() && is_space(text[i])) ++i;
  if (i == type_end) return std::nullopt;
  const std::size_t name_begin = i;
  while (i < text.size() && is_word(text[i])) ++i;
  if (i == name_begin) return std::nullopt;
  const std::size_t name_end = i;
  while (i < text.size() && is_space(text[i])) ++i;
  if (i >= text.size() || text[i] != '(') return std::nullopt;
  const std::size_t open = i;
  std::size_t line_end = open + 1;
  while (line_end < text.size() && !is_line_end(text[line_end])) ++line_end;
  // The greedy ".*" tries the last ")" first, then earlier ones.
  for (std::size_t close = line_end; close-- > open + 1;) {
    if (text[close] != ')') continue;
    std::size_t k = close + 1;
    while (k < text.size() && is_space(text[k])) ++k;
    if (k < text.size() && text[k] == '{') {
      HeadMatch match;
      match.begin = line;
      match.end = k + 1;
      match.return_type = std::string(text.substr(line, type_end - line));
      match.name = std::string(text.substr(name_begin, name_end - name_begin));
      match.parameters = std::string(text.substr(open, close + 1 - open));
      return match;
    }
  }
  return std::nullopt;
}

struct DirectiveMatch {
  std::size_t begin = 0;  // the start of the directive's line
  std::size_t end = 0;    // the end of the line, before its line break
  std::string name, fallback;
};

// "^.*[ \t]*#inject[ \t]+(\w+)(?:[ \t]+(\w+))?[ \t]*$" on one line: the directive may
// stand anywhere in its line, and only its names and blanks may follow it; of several
// on a line the last that fits counts, as the greedy ".*" has it.
std::optional<DirectiveMatch> directive_in(std::string_view text, std::size_t line, std::size_t line_end) {
  static constexpr std::string_view keyword = "#inject";
  const std::string_view content = text.substr(line, line_end - line);
  for (std::size_t at = content.rfind(keyword); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : content.rfind(keyword, at - 1)) {
    std::size_t i = at + keyword.size();
    const std::size_t after_keyword = i;
    while (i < content.size() && is_blank(content[i])) ++i;
    if (i == after_keyword) continue;
    const std::size_t name_begin = i;
    while (i < content.size() && is_word(content[i])) ++i;
    if (i == name_begin) continue;
    DirectiveMatch match;
    match.name = std::string(content.substr(name_begin, i - name_begin));
    std::size_t blanks = i;
    while (i < content.size() && is_blank(content[i])) ++i;
    if (i > blanks && i < content.size()) {
      const std::size_t fallback_begin = i;
      while (i < content.size() && is_word(content[i])) ++i;
      match.fallback = std::string(content.substr(fallback_begin, i - fallback_begin));
      while (i < content.size() && is_blank(content[i])) ++i;
    }
    if (i != content.size()) continue;
    match.begin = line;
    match.end = line_end;
    return match;
  }
  return std::nullopt;
}

}  // namespace

ShaderFunction ShaderFunction::parse(const std::string& text) {
  ShaderFunction function;
  const std::string_view view(text);
  for (std::size_t line = 0; line < view.size();) {
    if (auto match = head_at(view, line)) {
      function.return_type = match->return_type;
      function.name = match->name;
      function.parameters = match->parameters;
      function.prefix = text.substr(0, match->begin);
      function.body = text.substr(match->end);
      return function;
    }
    // The next line start: after a "\n" or "\r", as "^" matches in multiline mode.
    while (line < view.size() && !is_line_end(view[line])) ++line;
    if (line < view.size()) ++line;
  }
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
  const std::string_view text(source);
  std::size_t copied = 0;  // everything before this is in the output
  std::size_t line = 0;
  while (line < text.size()) {
    std::size_t line_end = line;
    while (line_end < text.size() && !is_line_end(text[line_end])) ++line_end;
    if (auto match = directive_in(text, line, line_end)) {
      output.append(text.substr(copied, match->begin - copied));
      const std::string& name = match->name;
      auto mapped = shader.inject.find(name);
      const std::string& function_name = mapped == shader.inject.end() ? name : mapped->second;
      auto function = find_shader_function(function_name);
      if (!function) function = find_shader_function(match->fallback);
      if (function && injected.insert(name).second) {
        output += "///vvv INJECTED vvv\n";
        output += function->prefix;
        output += function->return_type + " " + name + function->parameters + " {\n";
        output += function->body;
        output += "\n///^^^ INJECTED ^^^\n";
      }
      // The directive's line disappears; its line break stays.
      copied = match->end;
    }
    line = line_end < text.size() ? line_end + 1 : line_end;
  }
  output.append(text.substr(copied));
  return output;
}

}  // namespace Corvale
