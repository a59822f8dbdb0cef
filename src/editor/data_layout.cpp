#include "editor/data_layout.hpp"

#include <cctype>
#include <charconv>
#include <system_error>

namespace Corvale::editor {

namespace {

bool is_number_byte(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// An integer as it stands (every digit counts); any other number in the shortest
// form that reads back to the same double: "0.5" for "0.500000", "9" for "9.0".
void append_number(std::string& out, std::string_view number) {
  if (number.find_first_of(".eE") == std::string_view::npos) {
    out.append(number);
    return;
  }
  double value = 0.0;
  const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
  char shortest[64];
  const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
  if (read.ec != std::errc() || read.ptr != number.data() + number.size() || written.ec != std::errc()) {
    out.append(number);
    return;
  }
  out.append(shortest, written.ptr);
}

// After an opening bracket: the blank lines up to its closing one, when nothing else
// stands between them; npos otherwise.
std::size_t empty_list_end(std::string_view text, std::size_t after_open, char closing) {
  std::size_t at = after_open;
  while (at < text.size() && (text[at] == '\n' || text[at] == '\t' || text[at] == ' ' || text[at] == '\r')) ++at;
  return at < text.size() && text[at] == closing ? at : std::string_view::npos;
}

}  // namespace

std::string designer_layout(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') {
      // A string, escapes included, copied as it is.
      const std::size_t begin = at++;
      while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
      at = at < text.size() ? at + 1 : text.size();
      out.append(text.substr(begin, at - begin));
      if (at < text.size() && text[at] == ':') {
        out += ": ";
        ++at;
      }
      continue;
    }
    if (c == '[' || c == '{') {
      const char closing = c == '[' ? ']' : '}';
      if (const std::size_t end = empty_list_end(text, at + 1, closing); end != std::string_view::npos) {
        out += c;
        out += closing;
        at = end + 1;
        continue;
      }
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      const std::size_t begin = at;
      while (at < text.size() && is_number_byte(text[at])) ++at;
      append_number(out, text.substr(begin, at - begin));
      continue;
    }
    out += c;
    ++at;
  }
  return out;
}

}  // namespace Corvale::editor
