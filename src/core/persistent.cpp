/*
 * Keeps the settings in one store that is made on first use, reads its file then, and writes it
 * back whole. Opening either refreshes the backup from a good file or moves a bad one out of the
 * way and falls back on the backup. Changes go into the map at once, while write decides whether
 * the file follows now, later through an engine timer, or not at all. The instance and the clock
 * are function-local statics, so both can be replaced during a run.
 */
#include "core/persistent.hpp"

#include "core/engine.hpp"
#include "utility/data_warning.hpp"
#include "utility/filesystem.hpp"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Corvale {

namespace {

constexpr const char* store_file = "persistent.json";
constexpr float throttle_ms = 5000.0f;
// 5.01 s is 5010 ms, just past the 5000 ms throttle, so that the timer's unforced write is not
// held back by the write it waited for.
constexpr float deferred_write_s = 5.01f;

std::shared_ptr<Persistent>& held_instance() {
  static std::shared_ptr<Persistent> instance;
  return instance;
}

int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::function<int64_t()>& clock_source() {
  static std::function<int64_t()> now = steady_now_ns;
  return now;
}

}  // namespace

Persistent::Persistent() {
  const std::filesystem::path file = filesystem::resolve(PathRoot::appdata, store_file);
  const std::string path = filesystem::to_utf8(file);
  json::ReadResult result = json::read_file(path, json::MissingFile::is_expected);
  if (result.status == json::ReadStatus::missing) {
    log_info(log_category(), "No settings file {} yet: the settings start from their defaults",
             json::printable_utf8(path));
    // A missing file is no damage: the map stays empty and writing stays allowed.
    return;
  }
  // Valid JSON of another kind, such as an array, takes the damaged path below.
  if (result.status == json::ReadStatus::ok && result.document.IsObject()) {
    // Only a store that reads back is worth keeping as the backup.
    filesystem::backup(PathRoot::appdata, store_file);
    data_ = json::get<std::map<std::string, std::string>>(result.document, {});
    return;
  }

  // Damaged (no JSON, or no object) or unreadable: the file is kept aside untouched,
  // so the settings in it are not lost, and the store starts from the backup.
  const std::string reason = !result.problem.empty() ? result.problem : std::string("it holds no JSON object");
  std::string aside = set_aside(file);
  if (aside.empty()) {
    // Only writing is turned off; the backup is still tried below, so this run can have its
    // settings.
    write_refused_ = true;
    log_error(log_category(), "The settings file {} cannot be read ({}) nor be kept aside; the settings of this run "
              "will not be written", json::printable_utf8(path), reason);
  } else {
    log_warn(log_category(), "The settings file {} is damaged ({}); it is kept as {}", json::printable_utf8(path),
             reason, json::printable_utf8(aside));
  }
  const std::string backup_path = path + ".backup";
  if (!filesystem::is_file(PathRoot::none, backup_path)) {
    log_warn(log_category(), "There is no backup of the settings; starting from the defaults");
    return;
  }
  json::ReadResult backup = json::read_file(backup_path);
  if (backup.status == json::ReadStatus::ok && backup.document.IsObject()) {
    data_ = json::get<std::map<std::string, std::string>>(backup.document, {});
    log_warn(log_category(), "Starting from the backup of the settings, {}", json::printable_utf8(backup_path));
  } else {
    log_warn(log_category(), "The backup of the settings, {}, is damaged too; starting from the defaults",
             json::printable_utf8(backup_path));
  }
}

std::string Persistent::set_aside(const std::filesystem::path& file) {
  // The first free name among ".damaged", ".damaged.2", ...; older damaged files stay.
  for (int n = 1; n <= 100; ++n) {
    std::filesystem::path aside = file;
    aside += damaged_suffix;
    // The first try ends in ".damaged" without a number, the second in ".damaged.2".
    if (n > 1) aside += "." + std::to_string(n);
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name.
    if (std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found && n < 100) {
      continue;
    }
    std::filesystem::rename(file, aside, error);
    // The empty name makes the constructor refuse writes for this run.
    if (error) return {};
    return filesystem::to_utf8(aside);
  }
  return {};
}

Persistent& Persistent::instance() {
  auto& instance = held_instance();
  // The constructor is private, so make_shared could not call it. It must not call instance()
  // itself: the pointer is still empty while it runs, and the call would recurse.
  if (!instance) instance = std::shared_ptr<Persistent>(new Persistent());
  return *instance;
}

bool Persistent::has(const std::string& key) { return instance().data_.count(key) != 0; }

bool Persistent::stored_text(const std::string& key, std::string& text) {
  const auto& data = instance().data_;
  auto found = data.find(key);
  if (found == data.end()) return false;
  text = found->second;
  return true;
}

// Changes the map only; set calls write afterwards.
void Persistent::store_text(const std::string& key, std::string text) { instance().data_[key] = std::move(text); }

void Persistent::warn_stored(const std::string& key, const std::string& text, const std::string& problem) {
  const std::string file = filesystem::to_utf8(filesystem::resolve(PathRoot::appdata, store_file));
  const std::string shown = text.empty() ? std::string("(empty)") : json::printable_utf8(text);
  // The problem is appended directly, so callers begin it with their own separator, a space or a
  // colon.
  warn_data(file, "", key, "the stored value " + shown + problem, "the default is used");
}

void Persistent::write(bool force) {
  Persistent& self = instance();
  const int64_t now = clock_source()();
  // Subtracted as integers and narrowed last, because a float cannot hold a large nanosecond count
  // exactly: 7250000000 ns apart gives 7250 ms. Before the first write the last time is 0, so the
  // result is the clock's own reading.
  const float since_ms = static_cast<float>(static_cast<double>(now - self.last_write_ns_) / 1000000.0);
  if (!force && since_ms < throttle_ms) {
    // A live token means a timer is already waiting. The file is written from the whole map, so a
    // further change needs no timer of its own.
    if (!self.pending_.expired()) return;
    auto engine = Engine::existing().lock();
    // With no engine there is no timer to use, and the change stays in the map for a later write.
    if (!engine) return;
    // The callback owns the token, so pending ends with it, also when the engine
    // drops its timers without running them. Unscaled, so a paused game still saves.
    auto token = std::make_shared<bool>(true);
    self.pending_ = token;
    engine->timers.push_back(Timer{deferred_write_s, true, [token] {
                                     // Goes through the static functions instead of capturing
                                     // self, which would dangle if the store had been reset before
                                     // the timer ran.
                                     Persistent::write(false);
                                     Persistent& store = instance();
                                     // The running callback still holds the token, so it has to be
                                     // let go here for later changes to schedule again. The
                                     // comparison leaves another token alone, such as one from a
                                     // store opened since.
                                     if (store.pending_.lock() == token) store.pending_.reset();
                                   }});
    return;
  }
  // Placed after the throttle and without a look at force, so a forced write is refused too.
  if (self.write_refused_) return;
  log_info(log_category(), "Writing to Persistent File");
  json::Tokens tokens;
  json::write(tokens, self.data_);
  filesystem::write_text(PathRoot::appdata, store_file, join_tokens(tokens));
  // The clock is read again, so the throttle counts from the end of the write, not from its start.
  self.last_write_ns_ = clock_source()();
}

bool Persistent::is_open() { return held_instance() != nullptr; }

void Persistent::set_clock(std::function<int64_t()> now_ns) {
  // An empty function brings the steady clock back; calling it as it is would throw.
  clock_source() = now_ns ? std::move(now_ns) : std::function<int64_t()>(steady_now_ns);
}

// Nothing is written first, so changes not yet in the file are dropped, and the next use reads the
// file again.
void Persistent::reset_instance() { held_instance().reset(); }

}  // namespace Corvale
