/*
 * Hangs one more sink, backed by a string stream, on the live "Corvale Log" logger for as long as
 * a capture lives, so the lines land in memory besides the usual outputs.
 */
#include "utility/log_capture.hpp"

#include "utility/log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <sstream>

namespace Corvale {

struct LogCapture::Sink {
  std::ostringstream stream;
  // Writes into stream by reference, so stream is declared first: it is built before this sink.
  std::shared_ptr<spdlog::sinks::ostream_sink_st> sink = std::make_shared<spdlog::sinks::ostream_sink_st>(stream);
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  sink_->sink->set_formatter(
      std::make_unique<spdlog::pattern_formatter>(log_line_pattern, spdlog::pattern_time_type::local, "\n"));
  // Registers "Corvale Log" if nothing was logged yet; otherwise the look-up below finds no logger
  // and nothing is captured.
  initialize_logging();
  if (auto logger = spdlog::get("Corvale Log")) logger->sinks().push_back(sink_->sink);
}

LogCapture::~LogCapture() {
  // Logging may have been set up again meanwhile; then the sink is already gone.
  if (auto logger = spdlog::get("Corvale Log")) {
    auto& sinks = logger->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_->sink), sinks.end());
  }
}

std::string LogCapture::text() const { return sink_->stream.str(); }

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> result;
  std::istringstream in(text());
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

void LogCapture::clear() { sink_->stream.str({}); }

}  // namespace Corvale
