#pragma once

#include "utility/json.hpp"

namespace Corvale::editor {

// One list of tokens: "[" or "{", then each element followed by ",", the last ","
// dropped, then the closing token.
void close_list(json::Tokens& tokens, const char* closing);

// A JSON value as it was read, as tokens for the formatter: members in document
// order, numbers in the shortest form that reads back to the same double.
void append_value_tokens(json::Tokens& tokens, const json::Value& value);

// The document of a token list's text.
json::Document document_of(const json::Tokens& tokens);

}  // namespace Corvale::editor
