#pragma once

#include "utility/json_codec.hpp"
#include "utility/log.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Corvale {

// The user's settings between runs: "persistent.json" in the save folder, one JSON
// object whose values are the JSON texts of the stored values. Writes are throttled
// to one per five seconds plus one deferred write on an engine timer.
class Persistent {
 public:
  static bool has(const std::string& key);

  // The stored value, or the default, which is then stored.
  template <class T>
  static T get(const std::string& key, const T& fallback);

  template <class T>
  static void set(const std::string& key, const T& value);

  static void write(bool force);
  // The suffix a damaged or unreadable "persistent.json" is renamed with (".damaged",
  // then ".damaged.2" and so on when older ones are kept).
  static constexpr const char* damaged_suffix = ".damaged";
  // Whether the store was opened in this run; asking does not open it.
  static bool is_open();

  // Test seams: the steady clock in nanoseconds, and a fresh store read from disk.
  static void set_clock(std::function<int64_t()> now_ns);
  static void reset_instance();

 private:
  Persistent();
  static Persistent& instance();
  static bool stored_text(const std::string& key, std::string& text);
  static void store_text(const std::string& key, std::string text);
  // Says, with the file and the key, why the stored text gave the default; the problem
  // follows the quoted text.
  static void warn_stored(const std::string& key, const std::string& text, const std::string& problem);
  // Renames a damaged file to the first free damaged name; that name, or empty when
  // the file could not be renamed.
  static std::string set_aside(const std::filesystem::path& file);

  std::map<std::string, std::string> data_;
  // Alive while the deferred write waits in the engine's timers; if the engine drops
  // its timers, the token dies with the callback and a new write can be scheduled.
  std::weak_ptr<bool> pending_;
  int64_t last_write_ns_ = 0;
  // Set when the file on disk could neither be read nor kept aside: writing would
  // replace settings that may still be good, so this run writes nothing.
  bool write_refused_ = false;
};

template <class T>
T Persistent::get(const std::string& key, const T& fallback) {
  std::string text;
  if (!stored_text(key, text)) {
    set<T>(key, fallback);
    return fallback;
  }
  json::Document document;
  if (const std::string problem = json::parse_quietly(text, document); !problem.empty()) {
    warn_stored(key, text, " does not read (" + problem + ")");
    return fallback;
  }
  // A value of the wrong kind or beyond its type's range is noted by the reader.
  json::ProblemScope problems;
  const T value = json::get<T>(document, fallback);
  if (problems.any()) {
    warn_stored(key, text, ": " + problems.problems().front());
    return fallback;
  }
  return value;
}

template <class T>
void Persistent::set(const std::string& key, const T& value) {
  json::Tokens tokens;
  json::write<T>(tokens, value);
  store_text(key, join_tokens(tokens));
  write(false);
}

}  // namespace Corvale
