#include "utility/json.hpp"

#include "utility/json_codec.hpp"
#include "utility/log.hpp"

#include <rapidjson/error/en.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace Corvale::json {

namespace {

// Comments as white space; no trailing commas. The reader validates UTF-8 and hands
// numbers over as their text: its own conversion mis-reads some numbers and crashes on
// others, so from_chars converts them. It recurses per level, but only after the
// filler has let the level in, so the depth bound bounds the recursion too.
constexpr unsigned parse_flags = rapidjson::kParseCommentsFlag | rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;
// The same without the reader's check of the bytes, which it makes one byte at a time:
// the filler checks each string whole instead, and any text that fails is read again
// with parse_flags, so that every message and offset is the careful reader's.
// It reads "in place" through QuickStream, which leaves each number where it lies in
// the text instead of copying it out twice.
constexpr unsigned quick_parse_flags =
    (parse_flags & ~unsigned{rapidjson::kParseValidateEncodingFlag}) | rapidjson::kParseInsituFlag;

// The decimal exponent of a number's leading non-zero digit, for telling an overflow
// from an underflow; only its sign matters.
long long magnitude_of(std::string_view text) {
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  long long integer_digits = 0;
  long long position = 0;  // of the leading non-zero digit, in digits after the point
  bool found = false;
  bool fraction = false;
  long long fraction_digits = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (fraction) ++fraction_digits;
    else ++integer_digits;
    if (!found && c != '0') {
      found = true;
      position = fraction ? -fraction_digits : integer_digits;
    }
  }
  if (!found) return -1;
  // The leading digit's exponent: integer digits after it, or its place after the point.
  long long lead = position > 0 ? integer_digits - position : position;
  long long exponent = 0;
  if (i < text.size()) {
    std::size_t e = i + 1;
    bool negative = false;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) negative = text[e++] == '-';
    for (; e < text.size(); ++e) {
      if (exponent < 1000000000LL) exponent = exponent * 10 + (text[e] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return lead + exponent;
}

// Whether the bytes hold 0xED, the first byte of every encoded surrogate. A plain loop:
// the strings are short, and a library call costs more than the scan.
inline bool has_byte_ed(const char* text, std::size_t length) {
  unsigned char found = 0;
  for (std::size_t i = 0; i < length; ++i) found |= static_cast<unsigned char>(text[i] == '\xed');
  return found != 0;
}

// Whether every byte is below 0x80, eight at a time.
inline bool all_ascii(const char* text, std::size_t length) {
  std::uint64_t high = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text + i, sizeof word);
    high |= word;
  }
  for (; i < length; ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080u) == 0;
}

// A text stream that knows its length, so that a NUL byte inside the text is seen.
struct LengthStream {
  using Ch = char;
  LengthStream(const char* text, std::size_t size) : begin(text), current(text), end(text + size) {}
  Ch Peek() const { return current < end ? *current : '\0'; }
  Ch Take() { return current < end ? *current++ : '\0'; }
  std::size_t Tell() const { return static_cast<std::size_t>(current - begin); }
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }
  const char* begin;
  const char* current;
  const char* end;
};

// The stream of the quick reading, which the reader takes for a text it may write over.
// It writes nothing over the text: a string is decoded into the scratch room, which
// holds any string of the text (a decoded string and its NUL are never longer than
// the string with its quotes), and is copied by the filler before the next one. A
// number is handed over as the scratch room too; the filler takes its digits from the
// text instead, where they end at the stream's position.
struct QuickStream : LengthStream {
  QuickStream(const char* text, std::size_t size, char* scratch_room)
      : LengthStream(text, size), scratch(scratch_room), out(scratch_room) {}
  Ch* PutBegin() { return out = scratch; }
  void Put(Ch c) { *out++ = c; }
  std::size_t PutEnd(Ch* from) { return static_cast<std::size_t>(out - from); }
  char* scratch;
  char* out;
};

// Forwards the reader's events to the document, converting numbers and bounding depth.
// ReaderValidates tells whether the reader has checked the strings' bytes already (the
// careful reading); otherwise the reader reads through a QuickStream.
template <bool ReaderValidates>
class DocumentFiller {
 public:
  explicit DocumentFiller(Document& document, const QuickStream* quick = nullptr)
      : document_(document), quick_(quick) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned i) { return document_.Uint(i); }
  bool Int64(int64_t i) { return document_.Int64(i); }
  bool Uint64(uint64_t i) { return document_.Uint64(i); }
  bool Double(double d) { return document_.Double(d); }
  // The reader checks the bytes of the text; an escape can still decode to a lone
  // surrogate ("\udc00"), which it turns into bytes that are no UTF-8.
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return checked(text, length) && document_.String(text, length, copy || !ReaderValidates);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return checked(text, length) && document_.Key(text, length, copy || !ReaderValidates);
  }
  bool StartObject() { return enter() && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return document_.EndObject(members);
  }
  bool StartArray() { return enter() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return document_.EndArray(elements);
  }

  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    if constexpr (!ReaderValidates) text = quick_->current - length;
    const char* end = text + length;
    const std::string_view number(text, length);
    // Most numbers are short integers or short decimals without an exponent (the
    // writers' "%f"): their digits are summed here. An integer is what from_chars
    // gives for it; a decimal of at most 15 digits is its digits over a power of ten,
    // both exact doubles, and one correctly rounded division gives the double nearest
    // its value, which is what from_chars gives too.
    if (length <= 18) {
      const bool negative = text[0] == '-';
      std::uint64_t value = 0;
      const char* digit = text + (negative ? 1 : 0);
      for (; digit < end && *digit >= '0' && *digit <= '9'; ++digit) {
        value = value * 10 + static_cast<std::uint64_t>(*digit - '0');
      }
      if (digit == end) {
        return negative ? document_.Int64(-static_cast<int64_t>(value)) : document_.Uint64(value);
      }
      if (*digit == '.' && length <= 16) {
        const char* const point = digit++;
        for (; digit < end && *digit >= '0' && *digit <= '9'; ++digit) {
          value = value * 10 + static_cast<std::uint64_t>(*digit - '0');
        }
        if (digit == end) {
          static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
          const double magnitude = static_cast<double>(value) / powers_of_ten[end - point - 1];
          return document_.Double(negative ? -magnitude : magnitude);
        }
      }
    }
    if (number.find_first_of(".eE") == std::string_view::npos) {
      // Integers stay exact; only one beyond 64 bits becomes a double.
      if (number.front() == '-') {
        int64_t value = 0;
        auto result = std::from_chars(text, end, value);
        if (result.ec == std::errc() && result.ptr == end) return document_.Int64(value);
      } else {
        uint64_t value = 0;
        auto result = std::from_chars(text, end, value);
        if (result.ec == std::errc() && result.ptr == end) return document_.Uint64(value);
      }
    }
    double value = 0.0;
    auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range) {
      if (magnitude_of(number) > 0) {
        problem_ = "Number too big to be stored in double.";
        return false;
      }
      // Closer to zero than the smallest double: zero, with its sign.
      value = number.front() == '-' ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != end) {
      problem_ = "Invalid value.";
      return false;
    }
    return document_.Double(value);
  }

  bool checked(const char* text, rapidjson::SizeType length) {
    if constexpr (!ReaderValidates) {
      // A string is valid UTF-8 after its escapes are decoded exactly when its bytes
      // were and no escape decoded to a lone surrogate (an escape never yields a
      // continuation byte, so it cannot complete a broken sequence). Anything else is
      // left to the careful reading.
      if (all_ascii(text, length) || valid_utf8(std::string_view(text, length))) return true;
      needs_careful_reading_ = true;
      return false;
    }
    // The reader has validated the raw bytes already, and the only bytes an escape
    // can add that are no UTF-8 are those of a lone surrogate, which all begin 0xED.
    if (!has_byte_ed(text, length)) return true;
    if (valid_utf8(std::string_view(text, length))) return true;
    problem_ = "A string holds an escaped surrogate that pairs with none.";
    return false;
  }

  // Why the filler stopped the reader; empty when it did not.
  const std::string& problem() const { return problem_; }
  // Whether it stopped the reader at an opening bracket one level too deep.
  bool too_deep() const { return too_deep_; }
  // Whether it stopped the quick reader at a string that is no valid UTF-8.
  bool needs_careful_reading() const { return needs_careful_reading_; }

 private:
  bool enter() {
    if (++depth_ <= max_depth) return true;
    problem_ = fmt::format("Objects and arrays nested deeper than {} levels.", max_depth);
    too_deep_ = true;
    return false;
  }

  Document& document_;
  const QuickStream* quick_;
  std::size_t depth_ = 0;
  std::string problem_;
  bool too_deep_ = false;
  bool needs_careful_reading_ = false;
};

// Parses into the document; on an error returns the message with its offset and
// leaves the document null.
std::string careful_parse_text(Document& document, std::string_view text) {
  LengthStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  DocumentFiller<true> filler(document);
  rapidjson::ParseResult result;
  auto generate = [&](Document& handler) {
    (void)handler;
    result = reader.Parse<parse_flags>(stream, filler);
    return !result.IsError();
  };
  document.Populate(generate);
  std::string problem;
  if (result.IsError()) {
    problem = filler.problem().empty() ? rapidjson::GetParseError_En(result.Code()) : filler.problem();
    // The reader stops after the bracket it has taken; the message names the bracket.
    const std::size_t offset = filler.too_deep() && result.Offset() > 0 ? result.Offset() - 1 : result.Offset();
    problem += fmt::format(" (at byte {})", offset);
  } else if (stream.Tell() < text.size()) {
    // The reader takes a NUL byte for the end of the text.
    problem = fmt::format("A NUL byte where the text should end. (at byte {})", stream.Tell());
  }
  if (!problem.empty()) document.SetNull();
  return problem;
}

// Room for decoding any string of a text of that size, kept for the thread's next
// reading: a new block per reading would be mapped, faulted in and unmapped each time.
// A text beyond the bound gets room of its own, so that it holds none after it.
char* scratch_room(std::size_t size, std::unique_ptr<char[]>& own) {
  constexpr std::size_t kept_at_most = std::size_t{64} << 20;
  thread_local std::unique_ptr<char[]> kept;
  thread_local std::size_t kept_size = 0;
  if (size > kept_at_most) {
    own = std::make_unique_for_overwrite<char[]>(size);
    return own.get();
  }
  if (kept_size < size) {
    kept = std::make_unique_for_overwrite<char[]>(size);
    kept_size = size;
  }
  return kept.get();
}

// As careful_parse_text, but the bytes are checked a string at a time, which is
// quicker; any text that does not read cleanly this way is read again carefully, so
// both give the same document and the same message for every text.
std::string parse_text(Document& document, std::string_view text) {
  {
    std::unique_ptr<char[]> own_room;
    QuickStream stream(text.data(), text.size(), scratch_room(text.size() + 1, own_room));
    rapidjson::Reader reader;
    DocumentFiller<false> filler(document, &stream);
    bool read = false;
    auto generate = [&](Document&) {
      read = !reader.Parse<quick_parse_flags>(stream, filler).IsError();
      return read;
    };
    document.Populate(generate);
    if (read && stream.Tell() == text.size()) return {};
  }
  // A fresh document, so that nothing the quick reading built is kept.
  Document fresh;
  document.Swap(fresh);
  return careful_parse_text(document, text);
}

std::string parse_into(Document& document, std::string_view text, std::string_view source) {
  std::string problem = parse_text(document, text);
  if (!problem.empty()) {
    log_warn(log_category(), "JSON Parsing error detected in {}: {}", printable_utf8(source), problem);
  }
  return problem;
}

// True when the text reads back to exactly this float, both as a float and along
// the reader's own path (a double narrowed to float).
bool reads_back(const char* begin, const char* end, float value) {
  float as_float = 0.0f;
  double as_double = 0.0;
  return std::from_chars(begin, end, as_float).ec == std::errc() && as_float == value &&
         std::from_chars(begin, end, as_double).ec == std::errc() && static_cast<float>(as_double) == value;
}

// The bytes that append_escaped changes; every other byte is copied as it is.
constexpr auto needs_escape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
  table['\\'] = true;
  table['"'] = true;
  return table;
}();

// "%f" of a float, six places after the point and correctly rounded (ties to even,
// as printf does), and whether the text is the float's exact value. Integer
// arithmetic is exact here: below 2^-45 the value rounds to zero, and from 2^63 up the
// float falls back to the library's own fixed form.
struct FixedSix {
  char* end = nullptr;  // nullptr when the text could not be written
  bool exact = false;
};
FixedSix fixed_six(float value, char* text, std::size_t size) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t biased = (bits >> 23) & 0xffu;
  const std::uint64_t mantissa = biased == 0 ? (bits & 0x7fffffu) : ((bits & 0x7fffffu) | 0x800000u);
  const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  FixedSix fixed;
  if (exponent > 39) {
    // Every float this large is an integer, so its fixed form is exact.
    const auto result = std::to_chars(text, text + size, value, std::chars_format::fixed, 6);
    if (result.ec == std::errc()) fixed = {result.ptr, true};
    return fixed;
  }
  std::uint64_t whole = 0;
  std::uint64_t fraction = 0;  // millionths
  if (exponent >= 0) {
    whole = mantissa << exponent;  // below 2^63
    fixed.exact = true;
  } else {
    const std::uint64_t scaled = mantissa * 1000000u;  // below 2^44
    const int shift = -exponent;
    std::uint64_t millionths = 0;  // the value times 10^6, rounded
    if (shift >= 46) {
      // scaled / 2^shift < 1/4: rounds to zero.
      fixed.exact = mantissa == 0;
    } else {
      millionths = scaled >> shift;
      const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (millionths & 1u) != 0)) ++millionths;
      fixed.exact = rest == 0;
    }
    whole = millionths / 1000000u;
    fraction = millionths % 1000000u;
  }
  char* out = text;
  if (bits >> 31) *out++ = '-';
  const auto result = std::to_chars(out, text + size, whole);
  if (result.ec != std::errc() || text + size - result.ptr < 7) return {};
  out = result.ptr;
  *out++ = '.';
  for (int digit = 5; digit >= 0; --digit) {
    out[digit] = static_cast<char>('0' + fraction % 10u);
    fraction /= 10u;
  }
  fixed.end = out + 6;
  return fixed;
}

void append_escaped(Tokens& out, unsigned char c) {
  switch (c) {
    case '\\': out.append("\\\\"); return;
    case '"': out.append("\\\""); return;
    case '\t': out.append("\\t"); return;
    case '\b': out.append("\\b"); return;
    case '\n': out.append("\\n"); return;
    case '\r': out.append("\\r"); return;
    case '\f': out.append("\\f"); return;
    default: break;
  }
  if (c < 0x20) {
    // No JSON reader accepts a raw control byte inside a string.
    static constexpr char hex[] = "0123456789abcdef";
    out.append("\\u00");
    out.append(hex[c >> 4]);
    out.append(hex[c & 0x0f]);
    return;
  }
  out.append(static_cast<char>(c));
}

}  // namespace

ReadResult read_file(const std::string& path, MissingFile missing) {
  ReadResult result;
  Document& document = result.document;
  const std::filesystem::path file(path);
  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);
  if (error) {
    log_error(log_category(), "Could not check json file {}: {}", printable_utf8(path), error.message());
    document.SetObject();
    result.status = ReadStatus::unreadable;
    result.problem = error.message();
    return result;
  }
  if (!exists) {
    if (missing == MissingFile::is_an_error) {
      log_error(log_category(), "Attempted to read json from missing file: {}", printable_utf8(path));
    }
    document.SetObject();
    result.status = ReadStatus::missing;
    return result;
  }
  // A file that cannot be read (a folder, no permission) parses as empty input and
  // reports that.
  std::string text;
  bool readable = false;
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
        readable = !stream.bad();
      }
    } catch (const std::exception&) {
      text.clear();
      readable = false;
    }
  }
  result.problem = parse_into(document, text, path);
  if (!readable) {
    result.status = ReadStatus::unreadable;
    if (result.problem.empty()) result.problem = "the file could not be read";
  } else if (!result.problem.empty()) {
    result.status = ReadStatus::damaged;
  }
  return result;
}

Document read(const std::string& path) { return std::move(read_file(path).document); }

Document parse(std::string_view text) {
  Document document;
  parse_into(document, text, text);
  return document;
}

std::string parse_quietly(std::string_view text, Document& document) { return parse_text(document, text); }

namespace {
thread_local const SourceFile* innermost_source = nullptr;
thread_local ProblemScope* innermost_problems = nullptr;
}  // namespace

const char* kind_of(const Value& value) {
  switch (value.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "a boolean";
    case rapidjson::kObjectType: return "an object";
    case rapidjson::kArrayType: return "an array";
    case rapidjson::kStringType: return "a string";
    case rapidjson::kNumberType: return value.IsInt64() || value.IsUint64() ? "an integer" : "a number with a fraction";
  }
  return "an unknown value";
}

SourceFile::SourceFile(std::string path) : path_(std::move(path)), outer_(innermost_source) { innermost_source = this; }

SourceFile::~SourceFile() { innermost_source = outer_; }

std::string source_file() { return innermost_source ? innermost_source->path_ : std::string("(no file)"); }

void note_problem(std::string problem) {
  if (innermost_problems) innermost_problems->problems_.push_back(std::move(problem));
}

void note_wrong_kind(const Value& value, std::string_view expected) {
  if (!innermost_problems) return;
  note_problem(fmt::format("expected {}, found {}", expected, kind_of(value)));
}

ProblemScope::ProblemScope() : outer_(innermost_problems) { innermost_problems = this; }

ProblemScope::~ProblemScope() { innermost_problems = outer_; }

namespace {
// The length of the valid UTF-8 sequence at i, or 0 when the byte there starts none
// (overlong forms, surrogates and values beyond U+10FFFF are invalid).
std::size_t utf8_sequence(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  uint32_t lowest = 0;
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) length = 2, lowest = 0x80;
  else if (c >= 0xe0 && c <= 0xef) length = 3, lowest = 0x800;
  else if (c >= 0xf0 && c <= 0xf4) length = 4, lowest = 0x10000;
  if (length == 0 || i + length > text.size()) return 0;
  uint32_t code = c & (0x7f >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xc0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3f);
  }
  if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}
}  // namespace

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string printable_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  static constexpr char hex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence(text, i);
    if (length == 0) {
      const auto c = static_cast<unsigned char>(text[i]);
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0x0f];
      ++i;
      continue;
    }
    out.append(text.data() + i, length);
    i += length;
  }
  return out;
}

namespace {

// Lays the tokens out line by line; the layout calls line_end() where a line ends and
// appends every other byte to text.
template <class LineEnd>
void lay_out(const Tokens& tokens, std::string& text, LineEnd&& line_end) {
  int depth = 0;
  auto indent = [&] {
    if (depth > 0) text.append(static_cast<std::size_t>(depth), '\t');
  };
  for (std::size_t i = 0, count = tokens.size(); i < count; ++i) {
    const std::string_view token = tokens[i];
    const char punctuation = token.size() == 1 ? token[0] : '\0';
    switch (punctuation) {
      case '{':
      case '[':
        text += punctuation;
        line_end();
        ++depth;
        indent();
        break;
      case '}':
      case ']':
        line_end();
        --depth;
        indent();
        text += punctuation;
        break;
      case ',':
        text += punctuation;
        line_end();
        indent();
        break;
      default:
        text.append(token);
        break;
    }
  }
  line_end();
}

}  // namespace

std::vector<std::string> format(const Tokens& tokens) {
  std::vector<std::string> lines;
  std::string line;
  lay_out(tokens, line, [&] {
    line += '\n';
    lines.push_back(std::move(line));
    line.clear();
  });
  return lines;
}

namespace {

// What a one-byte token does to the layout; every other token is copied as it is.
enum class Layout : unsigned char { plain, opens, closes, separates };
constexpr auto layout_of = [] {
  std::array<Layout, 256> table{};
  table['{'] = Layout::opens;
  table['['] = Layout::opens;
  table['}'] = Layout::closes;
  table[']'] = Layout::closes;
  table[','] = Layout::separates;
  return table;
}();

// A line end and the indents the files usually need, written by one fixed-size copy.
constexpr std::size_t short_indent = 15;
constexpr char line_start[short_indent + 1] = {'\n', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                                               '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};

// Copies a short run without a library call; most runs are a key, a ":" and a value.
[[gnu::always_inline]] inline void copy_run(char* out, const char* from, std::size_t length) {
  if (length >= 16) {
    std::memcpy(out, from, length);
  } else if (length >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + length - 4, from + length - 4, 4);
  } else {
    for (std::size_t i = 0; i < length; ++i) out[i] = from[i];
  }
}

}  // namespace

std::string format_text(const Tokens& tokens) {
  // The same layout as lay_out, written into one text. Tokens between two pieces of
  // punctuation lie side by side in the list's bytes, so they are copied as one run.
  const std::string_view all = tokens.text();
  const char* const bytes = all.data();
  std::string text;
  // Room for the bytes and about one indented line end per two bytes of punctuation
  // and short values; grown when a deep or dense list needs more.
  text.resize(all.size() + all.size() / 2 + 64);
  char* out = text.data();
  char* limit = text.data() + text.size();
  auto make_room = [&](std::size_t needed) {
    const std::size_t used = static_cast<std::size_t>(out - text.data());
    text.resize(std::max(text.size() * 2, used + needed));
    out = text.data() + used;
    limit = text.data() + text.size();
  };
  // Unbalanced lists close more than they open: their indent stops at none.
  std::ptrdiff_t depth = 0;
  auto line_end_and_indent = [&]() __attribute__((always_inline)) {
    const std::size_t tabs = depth > 0 ? static_cast<std::size_t>(depth) : 0;
    if (tabs <= short_indent) {
      std::memcpy(out, line_start, sizeof line_start);
    } else {
      *out = '\n';
      std::memset(out + 1, '\t', tabs);
    }
    out += tabs + 1;
  };
  std::uint32_t begin = 0;
  std::uint32_t run = 0;  // where the bytes not yet copied begin
  for (const std::uint32_t end : tokens.ends()) {
    const std::uint32_t at = begin;
    begin = end;
    if (end - at != 1) continue;
    const Layout layout = layout_of[static_cast<unsigned char>(bytes[at])];
    if (layout == Layout::plain) continue;
    const std::size_t length = at - run;
    // The run, the punctuation, the line end and an indent one deeper, or the fixed copy.
    const std::size_t needed = length + 2 + std::max<std::size_t>(short_indent, static_cast<std::size_t>(std::max<std::ptrdiff_t>(depth + 1, 0)));
    if (static_cast<std::size_t>(limit - out) < needed) make_room(needed);
    copy_run(out, bytes + run, length);
    out += length;
    run = end;
    switch (layout) {
      case Layout::opens:
        *out++ = bytes[at];
        ++depth;
        line_end_and_indent();
        break;
      case Layout::closes:
        --depth;
        line_end_and_indent();
        *out++ = bytes[at];
        break;
      default:
        *out++ = bytes[at];
        line_end_and_indent();
        break;
    }
  }
  const std::size_t rest = all.size() - run;
  if (static_cast<std::size_t>(limit - out) < rest + 1) make_room(rest + 1);
  if (rest > 0) std::memcpy(out, bytes + run, rest);
  out += rest;
  *out++ = '\n';
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

void write_string_token(Tokens& tokens, std::string_view text) {
  tokens.append('"');
  const char* const end = text.data() + text.size();
  for (const char* run = text.data(); run < end;) {
    const char* special = run;
    while (special < end && !needs_escape[static_cast<unsigned char>(*special)]) ++special;
    tokens.append(std::string_view(run, static_cast<std::size_t>(special - run)));
    if (special == end) break;
    append_escaped(tokens, static_cast<unsigned char>(*special));
    run = special + 1;
  }
  tokens.append('"');
  tokens.end_token();
}

void write_bool_token(Tokens& tokens, bool value) { tokens.emplace_back(value ? "true" : "false"); }

void write_int_token(Tokens& tokens, long long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  tokens.emplace_back(text, result.ptr);
}

void write_unsigned_token(Tokens& tokens, unsigned long long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  tokens.emplace_back(text, result.ptr);
}

void write_float_token(Tokens& tokens, float value) {
  if (!std::isfinite(value)) {
    log_warn(log_category(), "A float that is not finite ({}) is written as 0", value);
    tokens.emplace_back("0.000000");
    return;
  }
  // "%f" is the form people read in the data files; it is kept wherever it is exact.
  char text[64];
  const FixedSix fixed = fixed_six(value, text, sizeof text);
  // An exact text reads back to the value on every path. From 16 up the gap between
  // neighbouring floats is at least 2^-19 (16 itself is exact), so a text within 5e-7 of the value (plus
  // the reader's double rounding, at most 2^-29 below 2^24; above, every float is an
  // integer and so exact) lies strictly inside the value's rounding interval.
  if (fixed.end != nullptr && (fixed.exact || std::fabs(value) >= 16.0f || reads_back(text, fixed.end, value))) {
    tokens.emplace_back(text, fixed.end);
    return;
  }
  auto result = std::to_chars(text, text + sizeof text, value);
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

std::string join_tokens(const json::Tokens& tokens) { return std::string(tokens.text()); }

}  // namespace Corvale
