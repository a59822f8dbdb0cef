#pragma once

#include "utility/json_tokens.hpp"

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reading goes through RapidJSON documents; writing goes through token lists, which
// are joined into one line or laid out by the formatter.
namespace Corvale::json {

using Document = rapidjson::Document;
using Value = rapidjson::Value;

// The deepest nesting of objects and arrays a document may have. Deeper text is
// refused as damaged, so that nothing that walks a document (the codecs, the object
// entries, the writers) recurses without bound.
inline constexpr std::size_t max_depth = 64;

// A missing file logs an error and gives an empty object; a parse error logs a warning
// and gives a null document. Comments are allowed, trailing commas are not. The text
// is read by its length (a NUL byte is an error, not the end), must be valid UTF-8 and
// may nest at most max_depth levels; numbers are converted exactly (integers stay
// integers). Every error names the source and the byte offset.
Document read(const std::string& path);
Document parse(std::string_view text);
// As parse(), without a message: the parser's problem with its byte offset, empty when
// the text read. For callers whose message names the text's source.
std::string parse_quietly(std::string_view text, Document& document);

// What reading a file found, for callers that must tell a missing file from one that
// exists but could not be read or did not parse (the persistent store).
enum class ReadStatus { ok, missing, unreadable, damaged };
struct ReadResult {
  Document document;
  ReadStatus status = ReadStatus::ok;
  std::string problem;  // the parser's message with its offset, or the read failure
};
// As read(), with the same messages; a file that may well be missing (the settings
// of a first run) can be read without the error line, leaving the caller to say it.
enum class MissingFile { is_an_error, is_expected };
ReadResult read_file(const std::string& path, MissingFile missing = MissingFile::is_an_error);

// "an object", "an array", "a string", "null" ...: a value's kind, for messages.
const char* kind_of(const Value& value);

// Whether the bytes are valid UTF-8 throughout.
bool valid_utf8(std::string_view text);
// The text with every byte that is not part of valid UTF-8 written as \xNN, so that a
// log line never carries raw invalid bytes.
std::string printable_utf8(std::string_view text);

// The data file whose entries are being read, for the warnings that name it; set by
// the loaders for the time they create objects from one file. Nested scopes stack.
class SourceFile {
 public:
  explicit SourceFile(std::string path);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

 private:
  std::string path_;
  const SourceFile* outer_;
  friend std::string source_file();
};
// The innermost SourceFile's path, or "(no file)".
std::string source_file();

// Why a reader kept the current value (a value of the wrong kind, a number beyond the
// member's range, a name that names no enumerator). Readers note it; a ProblemScope
// collects the notes made while it is the innermost one, and outside every scope a
// note is dropped, so reading stays silent where nobody asked.
void note_problem(std::string problem);
// "expected <expected>, found <the value's kind>".
void note_wrong_kind(const Value& value, std::string_view expected);
class ProblemScope {
 public:
  ProblemScope();
  ~ProblemScope();
  ProblemScope(const ProblemScope&) = delete;
  ProblemScope& operator=(const ProblemScope&) = delete;

  bool any() const { return !problems_.empty(); }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  friend void note_problem(std::string problem);
  std::vector<std::string> problems_;
  ProblemScope* outer_;
};

// Indented lines, one TAB per depth, each ending in LF.
std::vector<std::string> format(const Tokens& tokens);
// The same lines as one text, for writing a file.
std::string format_text(const Tokens& tokens);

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
