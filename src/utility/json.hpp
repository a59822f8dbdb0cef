#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>
#include <vector>

// Reading goes through RapidJSON documents; writing goes through token lists, which
// are joined into one line or laid out by the formatter.
namespace Corvale::json {

using Document = rapidjson::Document;
using Value = rapidjson::Value;
using Tokens = std::vector<std::string>;

// A missing file logs an error and gives an empty object; a parse error logs a warning
// and gives a null document. Comments are allowed, trailing commas are not.
Document read(const std::string& path);
Document parse(std::string_view text);

// Indented lines, one TAB per depth, each ending in LF.
std::vector<std::string> format(const Tokens& tokens);

// Calls f with each member value (object) or element (array) of value[key].
template <class F>
void for_each(const Value& value, std::string_view key, F&& f) {
  if (!value.IsObject()) return;
  auto member = value.FindMember(rapidjson::StringRef(key.data(), key.size()));
  if (member == value.MemberEnd()) return;
  const Value& inner = member->value;
  if (inner.IsObject()) {
    for (auto it = inner.MemberBegin(); it != inner.MemberEnd(); ++it) f(it->value);
  } else if (inner.IsArray()) {
    for (const auto& element : inner.GetArray()) f(element);
  }
}

// The member of an object under a key, or nullptr.
inline const Value* find(const Value& object, std::string_view key) {
  if (!object.IsObject()) return nullptr;
  auto member = object.FindMember(rapidjson::StringRef(key.data(), key.size()));
  return member == object.MemberEnd() ? nullptr : &member->value;
}

// Scalar token writers.
void write_string_token(Tokens& tokens, std::string_view text);
void write_bool_token(Tokens& tokens, bool value);
void write_int_token(Tokens& tokens, long long value);
void write_unsigned_token(Tokens& tokens, unsigned long long value);
// The "%f" form where it reads back to the same float, else the shortest form that
// does; a NaN or infinity is written as 0 with a warning, since no reader takes it.
void write_float_token(Tokens& tokens, float value);

// Drops the trailing "," a list writer left behind.
inline void drop_trailing_comma(Tokens& tokens) {
  if (!tokens.empty() && tokens.back() == ",") tokens.pop_back();
}

}  // namespace Corvale::json

namespace Corvale {
std::string join_tokens(const json::Tokens& tokens);
}  // namespace Corvale
