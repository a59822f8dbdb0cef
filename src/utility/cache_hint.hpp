#pragma once

#include <algorithm>
#include <cstddef>

namespace Corvale {

// Asks the processor to fetch one line into the cache. A hint: it never faults and
// changes nothing a program can see, which is why the compiler counts its builtin as
// free of effects and drops a call to a function made only of such hints; the
// instruction written out is kept wherever it is called.
[[gnu::always_inline]] inline void fetch_line(const void* at) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(at)));
#else
  __builtin_prefetch(at);
#endif
}

// Fetches the lines of [begin, begin + bytes), at most eight of them.
inline void fetch_lines(const void* begin, std::size_t bytes) {
  constexpr std::size_t line = 64;
  constexpr std::size_t most = 8;
  if (bytes == 0) return;
  const auto* at = static_cast<const char*>(begin);
  const std::size_t lines = std::min<std::size_t>((bytes + line - 1) / line, most);
  for (std::size_t i = 0; i < lines; ++i) fetch_line(at + i * line);
  // A span that begins inside a line ends one line further than the steps reach.
  if (lines < most) fetch_line(at + bytes - 1);
}

}  // namespace Corvale
