/*
 * Converts between UTF-8 and wide text one code point at a time. Decoding picks the sequence
 * length and the allowed second byte from the lead byte, then gathers six bits from each following
 * byte. Encoding goes the other way, choosing one to four bytes by the size of the code point.
 */
#include "platform/text_conversion.hpp"

#include <cstdint>

namespace Corvale {

namespace {

constexpr char32_t replacement = 0xFFFD;

void append_utf8(std::string& out, uint32_t code) {
  // The check comes first so that the replacement character is itself encoded below, as three
  // bytes.
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = replacement;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::wstring widen(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = byte(i);
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    // The second byte's range rules out overlong forms, surrogates and values past
    // U+10FFFF; a broken sequence is replaced as far as it went.
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) { length = 3; low = 0xA0; }
    else if (lead == 0xED) { length = 3; high = 0x9F; }
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) { length = 4; low = 0x90; }
    else if (lead == 0xF4) { length = 4; high = 0x8F; }
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    // Stray continuation bytes and the leads C0, C1 and F5 to FF match no branch above; each
    // becomes one replacement character.
    if (length == 0) {
      out += static_cast<wchar_t>(replacement);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead. For E2 82 AC, E2 gives 2, 82 makes it 0x82 and
    // AC makes it 0x20AC.
    uint32_t code = lead & (0xFF >> (length + 1));
    size_t taken = 1;
    for (; taken < length && i + taken < text.size(); ++taken) {
      const uint8_t next = byte(i + taken);
      const uint8_t lo = taken == 1 ? low : 0x80;
      const uint8_t hi = taken == 1 ? high : 0xBF;
      if (next < lo || next > hi) break;
      code = (code << 6) | (next & 0x3F);
    }
    out += static_cast<wchar_t>(taken == length ? code : replacement);
    // The byte that broke a sequence is not consumed, so E2 82 41 gives one replacement character
    // and then the letter A. At least the lead is always taken, so the loop advances.
    i += taken;
  }
  return out;
}

std::string narrow(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) append_utf8(out, static_cast<uint32_t>(c));
  return out;
}

}  // namespace Corvale
