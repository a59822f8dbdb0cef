#include "core/input_log.hpp"

#include "utility/enums.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdio>

namespace Corvale::input_log {

namespace {

constexpr const char* input_logger_name = "Input Log";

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

}  // namespace

Record parse(const std::string& line) {
  Record record;
  if (line.empty()) return record;
  const char* text = line.c_str();
  switch (line.front()) {
    case 'F': {
      unsigned long long frame = 0;
      float step = 0.0f;
      if (std::sscanf(text, "F%llu %f", &frame, &step) < 2) return malformed();
      // A recorded step comes from a steady clock; anything else would run game time
      // backwards or make it NaN for the rest of the run.
      if (!std::isfinite(step) || step < 0.0f) return refuse(fmt::format("step {} is not a duration", step));
      record.kind = RecordKind::frame;
      record.frame = frame;
      record.step = step;
      return record;
    }
    case 'B': {
      if (std::sscanf(text, "B%d %d", &record.button, &record.state) < 2) return malformed();
      if (record.button < 0 || record.button >= button_count) {
        return refuse(fmt::format("button {} is outside 0..{}", record.button, button_count - 1));
      }
      if (record.state < static_cast<int>(ButtonState::PRESSED) || record.state > static_cast<int>(ButtonState::UP)) {
        return refuse(fmt::format("button state {} is outside 0..3", record.state));
      }
      record.kind = RecordKind::button;
      return record;
    }
    case 'A': {
      if (std::sscanf(text, "A%d %f %f", &record.axis, &record.x, &record.y) < 3) return malformed();
      if (record.axis < static_cast<int>(Axis::unknown) || record.axis > static_cast<int>(Axis::cursor)) {
        return refuse(fmt::format("axis {} is outside 0..1", record.axis));
      }
      if (!std::isfinite(record.x) || !std::isfinite(record.y)) return refuse("the axis position is not finite");
      record.kind = RecordKind::axis;
      return record;
    }
    case 'W': {
      if (std::sscanf(text, "W%d %d %d %d", &record.left, &record.top, &record.width, &record.height) < 4) {
        return malformed();
      }
      if (record.width <= 0 || record.height <= 0) {
        return refuse(fmt::format("window size {} x {} is not positive", record.width, record.height));
      }
      record.kind = RecordKind::window;
      return record;
    }
    default:
      return record;
  }
}

std::string frame_record(uint64_t frame, float elapsed) { return fmt::format("F{} {}", frame, elapsed); }
std::string button_record(int button, int state) { return fmt::format("B{} {}", button, state); }
std::string axis_record(int axis, float x, float y) { return fmt::format("A{} {} {}", axis, x, y); }
std::string window_record(int left, int top, int width, int height) {
  return fmt::format("W{} {} {} {}", left, top, width, height);
}

void write(std::string_view record) {
  if (auto logger = spdlog::get(input_logger_name)) {
    logger->trace(spdlog::string_view_t(record.data(), record.size()));
  }
}

}  // namespace Corvale::input_log
