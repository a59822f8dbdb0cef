/*
 * Turns input events into one-line text records and back. Reading takes the kind from the first
 * character, splits the rest into fields and converts them in order, keeping the first failure;
 * range checks follow, and the record gets its kind only once they pass. The functions that format
 * records must put their fields in the order in which parse reads them. Writing hands a finished
 * line to a spdlog logger looked up by name.
 */
#include "core/input_log.hpp"

#include "utility/enums.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace Corvale::input_log {

namespace {

constexpr const char* input_logger_name = "Input Log";

// Starts from a fresh record, so the values already read from the line are not passed on, only the
// reason.
Record refuse(std::string problem) {
  Record record;
  record.kind = RecordKind::refused;
  record.problem = std::move(problem);
  return record;
}

Record malformed() {
  Record record;
  record.kind = RecordKind::malformed;
  return record;
}


// The whitespace-separated fields after the record's kind letter.
std::vector<std::string_view> fields_of(std::string_view rest) {
  // The views point into the caller's line, which must outlive them.
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    std::size_t start = i;
    while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    // Whitespace at the end of the line leaves start equal to i, and no empty field is added.
    if (i > start) fields.push_back(rest.substr(start, i - start));
  }
  return fields;
}

enum class FieldResult { ok, malformed, out_of_range };

// One whole field as a number: from_chars, exact and locale-free; a leading "+" is
// taken as the C reader took it.
template <class T>
FieldResult read_field(std::string_view field, T& value) {
  // from_chars itself does not accept a leading plus sign.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return FieldResult::malformed;
  const char* end = field.data() + field.size();
  auto result = std::from_chars(field.data(), end, value);
  // On overflow from_chars still consumes the whole number, so its end pointer tells the cases
  // apart: for an int, "99999999999" is out of range but "99999999999x" is malformed.
  if (result.ec == std::errc::result_out_of_range && result.ptr == end) return FieldResult::out_of_range;
  if (result.ec != std::errc() || result.ptr != end) {
    // A negative number for an unsigned field reads, and is out of its range.
    if constexpr (std::is_unsigned_v<T>) {
      // from_chars takes no minus sign for an unsigned type, so "-3" fails above as if it were no
      // number. Reading it again as signed reports it as out of range, while "-x" stays malformed.
      long long negative = 0;
      auto signed_result = std::from_chars(field.data(), end, negative);
      if ((signed_result.ec == std::errc() || signed_result.ec == std::errc::result_out_of_range) &&
          signed_result.ptr == end) {
        return FieldResult::out_of_range;
      }
    }
    return FieldResult::malformed;
  }
  return FieldResult::ok;
}

// Reads every field into its target; the first failure decides the record.
struct FieldReader {
  std::vector<std::string_view> fields;
  std::size_t next = 0;
  bool malformed = false;
  std::string out_of_range;  // the first field beyond its range, named

  template <class T>
  void operator()(const char* name, T& value) {
    // After a failure the remaining calls do nothing, so parse can list its reads in a row and
    // check once after the last.
    if (malformed || !out_of_range.empty()) return;
    // A missing field makes the record malformed; fields beyond those asked for are not looked at.
    if (next >= fields.size()) {
      malformed = true;
      return;
    }
    const std::string_view field = fields[next++];
    switch (read_field(field, value)) {
      case FieldResult::ok: break;
      case FieldResult::malformed: malformed = true; break;
      case FieldResult::out_of_range: out_of_range = fmt::format("{} {} is out of range", name, field); break;
    }
  }
};

}  // namespace

Record parse(const std::string& line) {
  Record record;
  if (line.empty()) return record;
  const char kind = line.front();
  if (kind != 'F' && kind != 'B' && kind != 'A' && kind != 'W') return record;
  FieldReader read;
  // The first number may touch the kind letter: "F12 0.016" gives the fields "12" and "0.016".
  read.fields = fields_of(std::string_view(line).substr(1));
  switch (kind) {
    case 'F': {
      uint64_t frame = 0;
      float step = 0.0f;
      read("frame", frame);
      read("step", step);
      if (read.malformed) return malformed();
      if (!read.out_of_range.empty()) return refuse(read.out_of_range);
      // A recorded step comes from a steady clock; anything else would run game time
      // backwards or make it NaN for the rest of the run.
      if (!std::isfinite(step) || step < 0.0f) return refuse(fmt::format("step {} is not a duration", step));
      // A real stall is recorded as it was; one beyond a minute is no frame to wait for.
      if (step > max_step_seconds) {
        return refuse(fmt::format("step {} is longer than a minute ({} s)", step, max_step_seconds));
      }
      record.kind = RecordKind::frame;
      record.frame = frame;
      record.step = step;
      return record;
    }
    case 'B': {
      read("button", record.button);
      read("button state", record.state);
      if (read.malformed) return malformed();
      if (!read.out_of_range.empty()) return refuse(read.out_of_range);
      if (record.button < 0 || record.button >= button_count) {
        return refuse(fmt::format("button {} is outside 0..{}", record.button, button_count - 1));
      }
      if (record.state < static_cast<int>(ButtonState::PRESSED) || record.state > static_cast<int>(ButtonState::UP)) {
        // The range is spelled out in the text here, unlike the button's above, so it has to be
        // kept in step with the enum by hand.
        return refuse(fmt::format("button state {} is outside 0..3", record.state));
      }
      record.kind = RecordKind::button;
      return record;
    }
    case 'A': {
      read("axis", record.axis);
      read("x", record.x);
      read("y", record.y);
      if (read.malformed) return malformed();
      if (!read.out_of_range.empty()) return refuse(read.out_of_range);
      if (record.axis < static_cast<int>(Axis::unknown) || record.axis > static_cast<int>(Axis::cursor)) {
        return refuse(fmt::format("axis {} is outside 0..1", record.axis));
      }
      // from_chars reads "nan" and "inf" as valid floats, so they have to be caught here.
      if (!std::isfinite(record.x) || !std::isfinite(record.y)) return refuse("the axis position is not finite");
      record.kind = RecordKind::axis;
      return record;
    }
    // Only 'W' gets here, since other letters returned before the switch. The left and top edges
    // may be negative; only the size is checked.
    default: {
      read("left", record.left);
      read("top", record.top);
      read("width", record.width);
      read("height", record.height);
      if (read.malformed) return malformed();
      if (!read.out_of_range.empty()) return refuse(read.out_of_range);
      if (record.width <= 0 || record.height <= 0) {
        return refuse(fmt::format("window size {} x {} is not positive", record.width, record.height));
      }
      record.kind = RecordKind::window;
      return record;
    }
  }
}

// fmt prints a float as the shortest text that reads back to the same value, so a played back step
// equals the recorded one exactly.
std::string frame_record(uint64_t frame, float elapsed) { return fmt::format("F{} {}", frame, elapsed); }
std::string button_record(int button, int state) { return fmt::format("B{} {}", button, state); }
std::string axis_record(int axis, float x, float y) { return fmt::format("A{} {} {}", axis, x, y); }
std::string window_record(int left, int top, int width, int height) {
  return fmt::format("W{} {} {} {}", left, top, width, height);
}

void write(std::string_view record) {
  // Looked up on each call, so a logger registered or dropped during the run takes effect at the
  // next record.
  if (auto logger = spdlog::get(input_logger_name)) {
    // Trace is spdlog's lowest level, so the logger's own level must admit it or the record is not
    // written.
    logger->trace(spdlog::string_view_t(record.data(), record.size()));
  }
}

}  // namespace Corvale::input_log
