#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The input log: one text record per line. "F" frame records (frame number, elapsed
// seconds) are written by the main loop; "B" button, "A" axis and "W" window records
// by the window as the input happens. Playback reads all four kinds.
namespace Corvale::input_log {

enum class RecordKind {
  ignored,    // empty line, or a first character that names no record
  frame,
  button,
  axis,
  window,
  malformed,  // a known kind whose fields do not read
  refused,    // fields that read but lie outside what the game can take
};

struct Record {
  RecordKind kind = RecordKind::ignored;
  uint64_t frame = 0;
  float step = 0.0f;
  int button = 0;
  int state = 0;
  int axis = 0;
  float x = 0.0f;
  float y = 0.0f;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string problem;  // why a refused record was refused
};

// Reads a line: its numbers with from_chars, so that a number beyond its field's range
// is refused instead of wrapping, and a frame step beyond a minute is refused too.
Record parse(const std::string& line);

// The longest frame step a recording may hold, in seconds.
inline constexpr float max_step_seconds = 60.0f;

std::string frame_record(uint64_t frame, float elapsed);
std::string button_record(int button, int state);
std::string axis_record(int axis, float x, float y);
std::string window_record(int left, int top, int width, int height);

// Writes one record through the "Input Log" logger; nothing when it is not open (not
// record mode, or no save folder).
void write(std::string_view record);

}  // namespace Corvale::input_log
