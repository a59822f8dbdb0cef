// The JSON reader on any bytes, and its write-back round trip: whatever the reader
// accepts is written as tokens (one line and the formatter's lines), and both read
// back to the same document. The codecs read and write it too.
#include "fuzz_support.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Corvale;

// The trap ends the run before the text is used; the cast only keeps the parameter from counting
// as unused.
[[noreturn]] void fail(const char* what) {
  __builtin_trap();
  (void)what;
}

// Numbers are written as the writers of the program write them: integers exactly,
// other numbers through the float writer (the program keeps floats).
void write_value(json::Tokens& tokens, const json::Value& value) {
  switch (value.GetType()) {
    case rapidjson::kNullType: tokens.emplace_back("null"); return;
    case rapidjson::kFalseType: json::write_bool_token(tokens, false); return;
    case rapidjson::kTrueType: json::write_bool_token(tokens, true); return;
    case rapidjson::kStringType:
      json::write_string_token(tokens, std::string_view(value.GetString(), value.GetStringLength()));
      return;
    case rapidjson::kNumberType:
      // The order picks the writer: whatever fits a signed 64-bit integer goes first, so the
      // unsigned branch gets only values from 9223372036854775808 up. Fractions, exponents and
      // larger integers are left for the float writer.
      if (value.IsInt64()) json::write_int_token(tokens, value.GetInt64());
      else if (value.IsUint64()) json::write_unsigned_token(tokens, value.GetUint64());
      else json::write_float_token(tokens, json::get<float>(value, 0.0f));
      return;
    case rapidjson::kArrayType:
      tokens.emplace_back("[");
      for (const auto& element : value.GetArray()) {
        write_value(tokens, element);
        tokens.emplace_back(",");
      }
      // Each element puts a comma after itself, so [1,2] stands as [ 1 , 2 , until this call takes
      // the last one off.
      json::drop_trailing_comma(tokens);
      tokens.emplace_back("]");
      return;
    case rapidjson::kObjectType:
      tokens.emplace_back("{");
      for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        json::write_string_token(tokens, std::string_view(it->name.GetString(), it->name.GetStringLength()));
        tokens.emplace_back(":");
        write_value(tokens, it->value);
        tokens.emplace_back(",");
      }
      json::drop_trailing_comma(tokens);
      tokens.emplace_back("}");
      return;
  }
}

// The original and the written-back document hold the same values; numbers that
// were not integers compare as the floats the program would keep.
bool same(const json::Value& a, const json::Value& b) {
  // Only the original decides that the float rule applies. The number read back may be an integer:
  // if 1.0 was written as 1, GetDouble still reads it.
  if (a.IsNumber() && !a.IsInt64() && !a.IsUint64()) {
    if (!b.IsNumber()) return false;
    // Narrowed the same way as in write_value. Comparing doubles would fail for 0.1, whose nearest
    // float is a different number from its nearest double.
    const float expected = json::get<float>(a, 0.0f);
    const float got = static_cast<float>(b.GetDouble());
    return expected == got || (std::isnan(expected) && std::isnan(got));
  }
  // rapidjson has separate types for true and false, so this line compares booleans too. The
  // default case below is left with null, true and false, which hold nothing further to compare.
  if (a.GetType() != b.GetType()) return false;
  switch (a.GetType()) {
    case rapidjson::kStringType:
      return std::string_view(a.GetString(), a.GetStringLength()) == std::string_view(b.GetString(), b.GetStringLength());
    case rapidjson::kNumberType:
      // The original is an integer here, so the other side must be one of the same form: 1 that
      // comes back as 1.0 is a difference.
      return a.IsInt64() ? (b.IsInt64() && a.GetInt64() == b.GetInt64()) : (b.IsUint64() && a.GetUint64() == b.GetUint64());
    case rapidjson::kArrayType: {
      if (a.Size() != b.Size()) return false;
      for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
        if (!same(a[i], b[i])) return false;
      }
      return true;
    }
    case rapidjson::kObjectType: {
      if (a.MemberCount() != b.MemberCount()) return false;
      auto x = a.MemberBegin();
      auto y = b.MemberBegin();
      // The equal counts let one end test serve both iterators. Members are paired by place, so
      // their order is part of the match and repeated names are compared one by one.
      for (; x != a.MemberEnd(); ++x, ++y) {
        if (std::string_view(x->name.GetString(), x->name.GetStringLength()) !=
                std::string_view(y->name.GetString(), y->name.GetStringLength()) ||
            !same(x->value, y->value)) {
          return false;
        }
      }
      return true;
    }
    default:
      return true;
  }
}

// Reads the value as T, writes it, reads that text and writes it again. The two writes are
// compared with each other and not with the document, so parts of the input that T cannot hold do
// not count as a difference.
template <class T>
void codec_round_trip(const json::Value& value) {
  const T read = json::get<T>(value, T{});
  json::Tokens tokens;
  json::write(tokens, read);
  const json::Document again = json::parse(join_tokens(tokens));
  if (again.IsNull()) fail("a codec wrote text that does not read");
  json::Tokens second;
  json::write(second, json::get<T>(again, T{}));
  if (second != tokens) fail("a codec's second write differs");
  // The result is not compared with anything; the call just runs the diff writer on the same value
  // against a default T.
  json::Tokens diff;
  json::write_diff(diff, read, T{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quiet_start();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const json::Document document = json::parse(text);
  // A text that is just null gives a null document as well as a refused one, so both stop here.
  // What is written from here on is never a bare null, and a null result below means a failed
  // read.
  if (document.IsNull()) return 0;

  json::Tokens tokens;
  write_value(tokens, document);
  const json::Document line = json::parse(join_tokens(tokens));
  if (line.IsNull() || !same(document, line)) fail("the written line does not read back the same");
  std::string formatted;
  // Nothing is put between the lines, so the text parsed next is exactly what format returned.
  for (const auto& l : json::format(tokens)) formatted += l;
  const json::Document lines = json::parse(formatted);
  if (lines.IsNull() || !same(document, lines)) fail("the formatted lines do not read back the same");

  // The document need not suit the type: an object read as a list of strings must still give a
  // value that survives its own round trip.
  codec_round_trip<std::map<std::string, std::string>>(document);
  codec_round_trip<std::map<std::string, std::vector<float>>>(document);
  codec_round_trip<std::map<std::string, std::map<std::string, int32_t>>>(document);
  codec_round_trip<std::vector<std::string>>(document);
  codec_round_trip<Vector2D>(document);
  codec_round_trip<std::map<std::string, Vector2D>>(document);
  return 0;
}
