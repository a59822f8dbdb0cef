/*
 * Flattens a parsed JSON value into tokens by recursion, and goes the other way by joining tokens
 * into text and parsing it. Each container puts a comma after every element and relies on
 * close_list to take back the last.
 */
#include "editor/value_tokens.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace Corvale::editor {

void close_list(json::Tokens& tokens, const char* closing) {
  json::drop_trailing_comma(tokens);
  tokens.emplace_back(closing);
}

void append_value_tokens(json::Tokens& tokens, const json::Value& value) {
  if (value.IsObject()) {
    tokens.emplace_back("{");
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      // The explicit length keeps a name whole even when it contains a null character.
      json::write_string_token(tokens, std::string_view(it->name.GetString(), it->name.GetStringLength()));
      tokens.emplace_back(":");
      append_value_tokens(tokens, it->value);
      tokens.emplace_back(",");
    }
    close_list(tokens, "}");
  } else if (value.IsArray()) {
    tokens.emplace_back("[");
    for (const auto& element : value.GetArray()) {
      append_value_tokens(tokens, element);
      tokens.emplace_back(",");
    }
    close_list(tokens, "]");
  } else if (value.IsString()) {
    json::write_string_token(tokens, std::string_view(value.GetString(), value.GetStringLength()));
  } else if (value.IsBool()) {
    // The integer tests must precede IsNumber, which is true for integers too. 5 fits both integer
    // tests and goes out as signed; only values above 9223372036854775807 reach the unsigned
    // branch, while 5.0 is held as a double.
    json::write_bool_token(tokens, value.GetBool());
  } else if (value.IsInt64()) {
    json::write_int_token(tokens, value.GetInt64());
  } else if (value.IsUint64()) {
    json::write_unsigned_token(tokens, value.GetUint64());
  } else if (value.IsNumber()) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.Double(value.GetDouble());
    tokens.emplace_back(buffer.GetString());
  } else {
    tokens.emplace_back("null");
  }
}

json::Document document_of(const json::Tokens& tokens) {
  // Through the project's reader: numbers come back exactly as they were written.
  json::Document document;
  json::parse_quietly(join_tokens(tokens), document);
  return document;
}

}  // namespace Corvale::editor
