#include "utility/log.hpp"

#include "utility/filesystem.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <vector>

namespace Corvale {

namespace {

constexpr const char* main_logger_name = "Corvale Log";
constexpr const char* input_logger_name = "Input Log";

struct LoggingState {
  bool initialized = false;
  // Set while the loggers are being made, so a line logged on the way (by a helper
  // that logs) cannot start a second set-up.
  bool initializing = false;
  std::vector<spdlog::sink_ptr> sinks;
  std::function<void()> critical_error_handler;
};

LoggingState& state() {
  static LoggingState instance;
  return instance;
}

std::unique_ptr<spdlog::formatter> line_formatter(const char* pattern) {
  return std::make_unique<spdlog::pattern_formatter>(pattern, spdlog::pattern_time_type::local, "\n");
}

std::string start_time_text() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64] = {};
  std::strftime(text, sizeof(text), "%F %H-%M-%S", &local);
  return text;
}

// The file sink, or nothing when the file cannot be opened (a read-only or missing
// save folder, a file where a folder should be): the program logs to the console only.
spdlog::sink_ptr open_file_sink(const std::string& path, std::string& failure) {
  try {
    return std::make_shared<spdlog::sinks::basic_file_sink_st>(path, true);
  } catch (const std::exception& e) {
    failure = e.what();
    return nullptr;
  }
}

}  // namespace

void initialize_logging() {
  LoggingState& s = state();
  if (s.initialized || s.initializing) return;
  s.initializing = true;

  s.sinks.push_back(std::make_shared<spdlog::sinks::stdout_color_sink_st>());

  std::string file_path;
  std::string failure;
  // The save folder look-up never logs, so it cannot come back here.
  if (std::string folder = filesystem::save_folder(); !folder.empty()) {
    file_path = folder + "/logs/Corvale Log [" + start_time_text() + "].log";
    if (auto file = open_file_sink(file_path, failure)) s.sinks.push_back(file);
  }

  auto logger = std::make_shared<spdlog::logger>(main_logger_name, s.sinks.begin(), s.sinks.end());
  spdlog::drop(main_logger_name);
  spdlog::register_logger(logger);
  spdlog::set_default_logger(logger);
  spdlog::set_formatter(line_formatter(log_line_pattern));
  spdlog::set_level(spdlog::level::trace);
  // Lines that explain a failure must reach the disk even if the process dies next.
  spdlog::flush_on(spdlog::level::warn);

  s.initialized = true;
  s.initializing = false;
  // Whoever ends the process with exit() (a library on a fatal error of its own),
  // the buffered lines of every log reach their files first.
  static const bool flush_at_exit = std::atexit([] { flush_logs(); }) == 0;
  (void)flush_at_exit;
  if (!failure.empty()) {
    log_warn(log_category(), "Unable to open the log file {} ({}); logging to the console only", file_path, failure);
  }
}

void create_input_log() {
  initialize_logging();
  std::string folder = filesystem::save_folder();
  if (folder.empty()) return;
  std::string path = folder + "/logs/Corvale Input.log";
  std::string failure;
  auto sink = open_file_sink(path, failure);
  if (!sink) {
    log_error(log_category(), "Unable to open the input log {} ({})", path, failure);
    return;
  }
  auto logger = std::make_shared<spdlog::logger>(input_logger_name, sink);
  logger->set_formatter(line_formatter("%v"));
  logger->set_level(spdlog::level::trace);
  logger->flush_on(spdlog::level::warn);
  spdlog::drop(input_logger_name);
  spdlog::register_logger(logger);
}

void on_critical_error() {
  // Copied, so a handler that replaces itself cannot destroy the call it is in.
  auto handler = state().critical_error_handler;
  if (handler) handler();
}

void set_critical_error_handler(std::function<void()> handler) { state().critical_error_handler = std::move(handler); }

void flush_logs() {
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
}

void reset_logging() {
  flush_logs();
  spdlog::drop_all();
  LoggingState& s = state();
  s.sinks.clear();
  s.initialized = false;
  s.initializing = false;
}

void log_message(LogLevel level, const std::source_location& location, std::string_view category,
                 std::string_view message) {
  // Category and message are values, never format text: braces stay as they are.
  std::string line;
  line.reserve(category.size() + message.size() + 3);
  line.append("<").append(category).append("> ").append(message);
  initialize_logging();
  spdlog::logger* logger = spdlog::default_logger_raw();
  if (!logger) return;
  logger->log(spdlog::source_loc{location.file_name(), static_cast<int>(location.line()), location.function_name()},
              static_cast<spdlog::level::level_enum>(level), spdlog::string_view_t(line.data(), line.size()));
}

bool format_log_text(std::string& out, std::string_view text, fmt::format_args args) {
  try {
    out = fmt::vformat(fmt::string_view(text.data(), text.size()), args);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[*** LOG ERROR ***] [%s] format \"%.*s\": %s\n", main_logger_name,
                 static_cast<int>(text.size()), text.data(), e.what());
    std::fflush(stderr);
    return false;
  }
}

void end_after_fatal() {
  flush_logs();
  on_critical_error();
  flush_logs();
  std::exit(1);
}

}  // namespace Corvale
