#include "utility/json.hpp"

#include "utility/json_codec.hpp"
#include "utility/log.hpp"

#include <rapidjson/error/en.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Corvale::json {

namespace {

// Comments as white space; no trailing commas; numbers exactly as written.
constexpr unsigned parse_flags = rapidjson::kParseCommentsFlag | rapidjson::kParseFullPrecisionFlag;

// Parses into the document; on an error logs it against the source and leaves null.
void parse_into(Document& document, std::string_view text, std::string_view source) {
  document.Parse<parse_flags>(text.data(), text.size());
  if (document.HasParseError()) {
    log_warn(log_category(), "JSON Parsing error detected in {}: {}", source,
             rapidjson::GetParseError_En(document.GetParseError()));
    document.SetNull();
  }
}

// True when the text reads back to exactly this float, both as a float and along
// the reader's own path (a double narrowed to float).
bool reads_back(const char* begin, const char* end, float value) {
  float as_float = 0.0f;
  double as_double = 0.0;
  return std::from_chars(begin, end, as_float).ec == std::errc() && as_float == value &&
         std::from_chars(begin, end, as_double).ec == std::errc() && static_cast<float>(as_double) == value;
}

void append_escaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '"': out += "\\\""; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\f': out += "\\f"; return;
    default: break;
  }
  if (c < 0x20) {
    // No JSON reader accepts a raw control byte inside a string.
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[c >> 4];
    out += hex[c & 0x0f];
    return;
  }
  out += static_cast<char>(c);
}

}  // namespace

Document read(const std::string& path) {
  Document document;
  const std::filesystem::path file(path);
  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);
  if (error) {
    log_error(log_category(), "Could not check json file {}: {}", path, error.message());
    document.SetObject();
    return document;
  }
  if (!exists) {
    log_error(log_category(), "Attempted to read json from missing file: {}", path);
    document.SetObject();
    return document;
  }
  // A file that cannot be read (a folder, no permission) parses as empty input and
  // reports that.
  std::string text;
  if (std::filesystem::is_regular_file(file, error)) {
    try {
      std::ifstream stream(file, std::ios::binary | std::ios::ate);
      if (stream) {
        const std::streamoff size = stream.tellg();
        stream.seekg(0);
        if (size > 0) {
          text.resize(static_cast<std::size_t>(size));
          stream.read(text.data(), size);
          text.resize(static_cast<std::size_t>(stream.gcount()));
        }
      }
    } catch (const std::exception&) {
      text.clear();
    }
  }
  parse_into(document, text, path);
  return document;
}

Document parse(std::string_view text) {
  Document document;
  parse_into(document, text, text);
  return document;
}

std::vector<std::string> format(const Tokens& tokens) {
  std::vector<std::string> lines;
  std::string line;
  int depth = 0;
  auto flush = [&] {
    line += '\n';
    lines.push_back(std::move(line));
    line.clear();
  };
  auto indent = [&] {
    if (depth > 0) line.append(static_cast<std::size_t>(depth), '\t');
  };
  for (const auto& token : tokens) {
    const char punctuation = token.size() == 1 ? token[0] : '\0';
    if (punctuation == '{' || punctuation == '[') {
      line += punctuation;
      flush();
      ++depth;
      indent();
    } else if (punctuation == '}' || punctuation == ']') {
      flush();
      --depth;
      indent();
      line += punctuation;
    } else if (punctuation == ',') {
      line += punctuation;
      flush();
      indent();
    } else {
      line += token;
    }
  }
  flush();
  return lines;
}

void write_string_token(Tokens& tokens, std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) append_escaped(out, static_cast<unsigned char>(c));
  out += '"';
  tokens.push_back(std::move(out));
}

void write_bool_token(Tokens& tokens, bool value) { tokens.emplace_back(value ? "true" : "false"); }

void write_int_token(Tokens& tokens, long long value) { tokens.push_back(std::to_string(value)); }

void write_unsigned_token(Tokens& tokens, unsigned long long value) { tokens.push_back(std::to_string(value)); }

void write_float_token(Tokens& tokens, float value) {
  if (!std::isfinite(value)) {
    log_warn(log_category(), "A float that is not finite ({}) is written as 0", value);
    tokens.emplace_back("0.000000");
    return;
  }
  // "%f" is the form people read in the data files; it is kept wherever it is exact.
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (result.ec == std::errc() && reads_back(text, result.ptr, value)) {
    tokens.emplace_back(text, result.ptr);
    return;
  }
  result = std::to_chars(text, text + sizeof text, value);
  if (result.ec != std::errc() || !reads_back(text, result.ptr, value)) {
    // The float's exact double always survives the reader's double-then-float path.
    result = std::to_chars(text, text + sizeof text, static_cast<double>(value));
  }
  tokens.emplace_back(text, result.ptr);
}

void Codec<Vector2D>::write(Tokens& t, const Vector2D& v) {
  t.emplace_back("{");
  write_pair(t, "x", v.x);
  write_pair(t, "y", v.y, true);
  t.emplace_back("}");
}

void Codec<vec3>::write(Tokens& t, const vec3& v) {
  t.emplace_back("{");
  write_pair(t, "x", v.x);
  write_pair(t, "y", v.y);
  write_pair(t, "z", v.z, true);
  t.emplace_back("}");
}

}  // namespace Corvale::json

namespace Corvale {

std::string join_tokens(const json::Tokens& tokens) {
  std::size_t size = 0;
  for (const auto& token : tokens) size += token.size();
  std::string text;
  text.reserve(size);
  for (const auto& token : tokens) text += token;
  return text;
}

}  // namespace Corvale
