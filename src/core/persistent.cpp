#include "core/persistent.hpp"

#include "core/engine.hpp"
#include "utility/filesystem.hpp"

#include <chrono>
#include <utility>

namespace Corvale {

namespace {

constexpr const char* store_file = "persistent.json";
constexpr float throttle_ms = 5000.0f;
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
  const std::string path = filesystem::to_utf8(filesystem::resolve(PathRoot::appdata, store_file));
  const json::Document document = json::read(path);
  // Only a store that reads back is worth keeping: a damaged file must not replace
  // the last good backup.
  if (document.IsObject() && filesystem::is_file(PathRoot::appdata, store_file)) {
    filesystem::backup(PathRoot::appdata, store_file);
  }
  data_ = json::get<std::map<std::string, std::string>>(document, {});
}

Persistent& Persistent::instance() {
  auto& instance = held_instance();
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

void Persistent::store_text(const std::string& key, std::string text) { instance().data_[key] = std::move(text); }

bool Persistent::parse_stored(const std::string& text, json::Document& document) {
  document = json::parse(text);
  return !document.HasParseError();
}

void Persistent::write(bool force) {
  Persistent& self = instance();
  const int64_t now = clock_source()();
  const float since_ms = static_cast<float>(static_cast<double>(now - self.last_write_ns_) / 1000000.0);
  if (!force && since_ms < throttle_ms) {
    if (!self.pending_.expired()) return;
    auto engine = Engine::existing().lock();
    if (!engine) return;
    // The callback owns the token, so pending ends with it, also when the engine
    // drops its timers without running them. Unscaled, so a paused game still saves.
    auto token = std::make_shared<bool>(true);
    self.pending_ = token;
    engine->timers.push_back(Timer{deferred_write_s, true, [token] {
                                     Persistent::write(false);
                                     Persistent& store = instance();
                                     if (store.pending_.lock() == token) store.pending_.reset();
                                   }});
    return;
  }
  log_info(log_category(), "Writing to Persistent File");
  json::Tokens tokens;
  json::write(tokens, self.data_);
  filesystem::write_text(PathRoot::appdata, store_file, join_tokens(tokens));
  self.last_write_ns_ = clock_source()();
}

bool Persistent::is_open() { return held_instance() != nullptr; }

void Persistent::set_clock(std::function<int64_t()> now_ns) {
  clock_source() = now_ns ? std::move(now_ns) : std::function<int64_t()>(steady_now_ns);
}

void Persistent::reset_instance() { held_instance().reset(); }

}  // namespace Corvale
