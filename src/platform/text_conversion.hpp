#pragma once

#include <string>

namespace Corvale {

// UTF-8 to wide text and back. A wide character holds one code point here (wchar_t is
// 32 bits on Linux). Bytes that are not UTF-8, and values that are no code point,
// become U+FFFD, so the conversion never fails.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

}  // namespace Corvale
