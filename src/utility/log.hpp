#pragma once

#include <fmt/format.h>

#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Corvale {

enum class LogLevel { trace = 0, debug = 1, info = 2, warn = 3, error = 4, critical = 5 };

// Carries the caller's source location with the format text, so that the logging
// calls can take their arguments variadically and still know where they were made.
// With arguments the text is a format checked against them when the call compiles:
// a stray brace or a wrong count is a build error, not a lost line. A text that is
// only known at run time must be marked with fmt::runtime, and then a mismatch is
// reported when it is logged. Text that comes from data or the user is never a
// format: log it as an argument of "{}".
template <class... Args>
struct LogFormat {
  fmt::format_string<Args...> text;
  std::source_location location;

  template <class S>
    requires std::is_convertible_v<const S&, std::string_view>
  consteval LogFormat(const S& t, std::source_location l = std::source_location::current()) : text(t), location(l) {}
  LogFormat(fmt::basic_runtime<char> t, std::source_location l = std::source_location::current())
      : text(t), location(l) {}
};

// Without arguments the text is the message itself, braces and all, so any string
// will do: nothing formats it.
template <>
struct LogFormat<> {
  std::string_view text;
  std::source_location location;

  LogFormat(const char* t, std::source_location l = std::source_location::current()) : text(t), location(l) {}
  LogFormat(std::string_view t, std::source_location l = std::source_location::current()) : text(t), location(l) {}
  LogFormat(const std::string& t, std::source_location l = std::source_location::current()) : text(t), location(l) {}
  LogFormat(fmt::basic_runtime<char> t, std::source_location l = std::source_location::current())
      : text(t.str.data(), t.str.size()), location(l) {}
};

// The format type of a call with these arguments; the identity keeps the arguments
// alone deducing Args.
template <class... Args>
using LogFormatFor = LogFormat<std::type_identity_t<Args>...>;

// Raised by the fatal path in playback and edit modes instead of ending the process.
struct CriticalError : std::runtime_error {
  CriticalError() : std::runtime_error("Critical Error") {}
};

// The category of calls made inside the Corvale namespace. Members of Object
// shadow it with their own name, so the unqualified call picks the right one.
inline std::string_view log_category() { return "Corvale nc"; }

// Sets logging up once: the console sink, then the dated file sink in the save folder.
void initialize_logging();
// Record mode: the "Input Log" logger on "Corvale Input.log".
void create_input_log();
// The mode-dependent part of the fatal path; see set_critical_error_handler.
void on_critical_error();
// The engine installs what a critical error must do in its run mode (shut the audio
// down, or raise CriticalError); without a handler the fatal path just exits.
void set_critical_error_handler(std::function<void()> handler);
void flush_logs();
// Drops every logger, so that the next call sets logging up again under the folders
// known then. Tests use it; the program sets logging up once.
void reset_logging();

// The layout of a line of "Corvale Log": file:line, the level, then the message.
inline constexpr const char* log_line_pattern = "[%25s:%-3#] [%^%8!l%$] %v";

// Writes "<category> message" through the default logger. The message is final text.
void log_message(LogLevel level, const std::source_location& location, std::string_view category,
                 std::string_view message);
// Formats the arguments into the text; a format that does not fit them is reported
// on stderr and gives no line (returns false).
bool format_log_text(std::string& out, std::string_view text, fmt::format_args args);

template <class... Args>
void log(LogLevel level, std::string_view category, LogFormatFor<Args...> format, Args&&... args) {
  if constexpr (sizeof...(Args) == 0) {
    log_message(level, format.location, category, format.text);
  } else {
    std::string text;
    const fmt::string_view checked = format.text;
    if (format_log_text(text, std::string_view(checked.data(), checked.size()), fmt::make_format_args(args...))) {
      log_message(level, format.location, category, text);
    }
  }
}

template <class... Args>
void log_trace(std::string_view category, LogFormatFor<Args...> format, Args&&... args) {
  log(LogLevel::trace, category, format, std::forward<Args>(args)...);
}
template <class... Args>
void log_debug(std::string_view category, LogFormatFor<Args...> format, Args&&... args) {
  log(LogLevel::debug, category, format, std::forward<Args>(args)...);
}
template <class... Args>
void log_info(std::string_view category, LogFormatFor<Args...> format, Args&&... args) {
  log(LogLevel::info, category, format, std::forward<Args>(args)...);
}
template <class... Args>
void log_warn(std::string_view category, LogFormatFor<Args...> format, Args&&... args) {
  log(LogLevel::warn, category, format, std::forward<Args>(args)...);
}
template <class... Args>
void log_error(std::string_view category, LogFormatFor<Args...> format, Args&&... args) {
  log(LogLevel::error, category, format, std::forward<Args>(args)...);
}

[[noreturn]] void end_after_fatal();

template <class... Args>
[[noreturn]] void log_fatal(std::string_view category, LogFormatFor<Args...> format, Args&&... args) {
  log(LogLevel::critical, category, format, std::forward<Args>(args)...);
  end_after_fatal();
}

}  // namespace Corvale

// The category of calls made outside the Corvale namespace (the entry point).
inline std::string_view log_category() { return "global nc"; }
