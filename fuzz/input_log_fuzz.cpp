// The input-log record parser on any line; every record it accepts is written in its
// own format and reads back to the same record.
#include "core/input_log.hpp"
#include "fuzz_support.hpp"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace Corvale;

[[noreturn]] void fail() { __builtin_trap(); }

// Takes a line through parse, the writer of its kind and parse again; a trap is the only way it
// reports a difference.
void check_line(const std::string& line) {
  const input_log::Record record = input_log::parse(line);
  std::string written;
  switch (record.kind) {
    case input_log::RecordKind::frame: written = input_log::frame_record(record.frame, record.step); break;
    case input_log::RecordKind::button: written = input_log::button_record(record.button, record.state); break;
    case input_log::RecordKind::axis: written = input_log::axis_record(record.axis, record.x, record.y); break;
    case input_log::RecordKind::window:
      written = input_log::window_record(record.left, record.top, record.width, record.height);
      break;
    // A kind outside these four has no writer here, so for such a line it is enough that parse
    // returned.
    default: return;
  }
  const input_log::Record again = input_log::parse(written);
  // Every field is compared whatever the kind, so parse must also leave the fields a kind does not
  // use the same both times. A NaN fails as well, since it never equals itself.
  if (again.kind != record.kind || again.frame != record.frame || again.step != record.step ||
      again.button != record.button || again.state != record.state || again.axis != record.axis ||
      again.x != record.x || again.y != record.y || again.left != record.left || again.top != record.top ||
      again.width != record.width || again.height != record.height) {
    fail();
  }
  // Both ends are allowed: a step of 0 and one of exactly max_step_seconds pass.
  if (record.kind == input_log::RecordKind::frame && !(record.step >= 0.0f && record.step <= input_log::max_step_seconds)) {
    fail();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quiet_start();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  // With <= the empty piece after a final newline is checked too: "a\n" has size 2 and gives "a"
  // from 0, then "" from 2, and start becomes 3. Empty input gives one empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    check_line(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
