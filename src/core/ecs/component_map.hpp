#pragma once

#include "core/ecs/component.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Corvale {

// Counts every search of a component map by key (a look-up, a count, a write or an
// erase by key, and every rebuild of a map's typed index), so that benchmarks and tests
// can show what a steady frame asks for beside the registries' names. Relaxed: a tally.
inline std::atomic<uint64_t> component_map_searches{0};

// The number of a component key, the same for the whole run: typed look-ups compare
// these instead of strings.
uint32_t component_key_number(std::string_view key);
template <class T>
[[gnu::always_inline]] inline uint32_t component_key_number_of() {
  static const uint32_t number = component_key_number(T::type_key);
  return number;
}

// Told when a map it watches changes, once until it says it has seen the change. The
// entity registry watches the maps of the entities it files, so that its indexes stay
// true whoever writes the map; the cookie is whatever the watcher gave with the watch.
class ComponentMapWatcher {
 public:
  virtual void component_map_changed(void* cookie) = 0;

 protected:
  ~ComponentMapWatcher() = default;
};

// An entity's components by type key: a string map that knows when it changed. Every
// access that can change an entry (a non-const look-up included, since its result can
// be written through) takes a new version, unique in the process, so what a walk
// resolved from the map stays usable exactly as long as the version stands. Typed
// look-ups go through an index of the entries by key number, rebuilt on the first
// look-up after a change, so a steady frame searches no map.
class ComponentMap {
 public:
  using Map = std::map<std::string, std::shared_ptr<Component>>;
  using key_type = Map::key_type;
  using mapped_type = Map::mapped_type;
  using value_type = Map::value_type;
  using size_type = Map::size_type;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  // A copy or a move is watched by nobody and indexes itself afresh.
  ComponentMap() = default;
  ComponentMap(const ComponentMap& other) : entries_(other.entries_) {}
  ComponentMap(ComponentMap&& other) noexcept : entries_(std::move(other.entries_)) { other.changed(); }
  ComponentMap& operator=(const ComponentMap& other) {
    if (this != &other) change() = other.entries_;
    return *this;
  }
  ComponentMap& operator=(ComponentMap&& other) noexcept {
    if (this != &other) {
      change() = std::move(other.entries_);
      other.changed();
    }
    return *this;
  }
  ComponentMap(std::initializer_list<value_type> entries) : entries_(entries) {}

  // Reading leaves the version alone.
  const Map& entries() const { return entries_; }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const_iterator find(const key_type& key) const { return searched().find(key); }
  size_type count(const key_type& key) const { return searched().count(key); }
  bool contains(const key_type& key) const { return find(key) != entries_.end(); }
  size_type size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  uint64_t version() const { return version_; }

  // What the index knows of one entry: the entry itself, the dynamic type of its
  // component and where that component's object begins (both null for an empty entry).
  struct Indexed {
    const std::shared_ptr<Component>* entry = nullptr;
    const std::type_info* type = nullptr;
    void* object = nullptr;
  };
  // The entry under the key of that number (an empty entry too; no entry: all null):
  // what a search by key finds, without one while the map stands.
  Indexed indexed(uint32_t key) const {
    if (indexed_version_ != version_) reindex();
    if (indexed_count_ <= inline_capacity) {
      for (std::size_t i = 0; i < indexed_count_; ++i) {
        if (keys_[i] == key) return {entries_at_[i], types_[i], objects_[i]};
      }
      return {};
    }
    for (const Indexed& slot : wide_) {
      if (wide_key(slot) == key) return slot;
    }
    return {};
  }
  // Every entry of the index with its key number, in one pass.
  template <class Visit>
  void visit_indexed(Visit&& visit) const {
    if (indexed_version_ != version_) reindex();
    if (indexed_count_ <= inline_capacity) {
      for (std::size_t i = 0; i < indexed_count_; ++i) visit(keys_[i], Indexed{entries_at_[i], types_[i], objects_[i]});
      return;
    }
    for (const Indexed& slot : wide_) visit(wide_key(slot), slot);
  }
  // The end of the map's version, its first member: what a walk that kept what it
  // found reads of the map, so it hints the lines up to here.
  const void* version_end() const { return &version_ + 1; }

  // The map for a change made right away; counts as one.
  Map& change() {
    changed();
    return entries_;
  }
  // The map for a change made through the handed-out reference until the scope ends:
  // counted when it begins and again when it ends, so a typed look-up made meanwhile
  // is not kept.
  class ChangeScope {
   public:
    explicit ChangeScope(ComponentMap& map) : map_(map) { map_.changed(); }
    ~ChangeScope() { map_.changed(); }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;
    Map& entries() { return map_.entries_; }

   private:
    ComponentMap& map_;
  };
  ChangeScope changing() { return ChangeScope(*this); }

  iterator begin() { return change().begin(); }
  iterator end() { return change().end(); }
  iterator find(const key_type& key) { return searched_change().find(key); }
  mapped_type& operator[](const key_type& key) { return searched_change()[key]; }
  size_type erase(const key_type& key) { return searched_change().erase(key); }
  iterator erase(const_iterator position) { return change().erase(position); }
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    return searched_change().emplace(std::forward<Args>(args)...);
  }
  void clear() { change().clear(); }

  // Watching: the watcher hears of a change, then of none until change_seen. A watcher
  // that notes the map as changed itself when it begins says so.
  void watch(ComponentMapWatcher* watcher, void* cookie, bool change_noted) {
    watcher_ = watcher;
    cookie_ = cookie;
    change_noted_ = change_noted;
  }
  void unwatch() { watch(nullptr, nullptr, false); }
  bool watched_by(const ComponentMapWatcher* watcher) const { return watcher_ == watcher; }
  void* watch_cookie() const { return cookie_; }
  void change_seen() { change_noted_ = false; }

  friend bool operator==(const ComponentMap& a, const ComponentMap& b) { return a.entries_ == b.entries_; }

 private:
  static uint64_t next_version() {
    static std::atomic<uint64_t> versions{0};
    return versions.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  void changed() {
    version_ = next_version();
    if (watcher_ && !change_noted_) {
      change_noted_ = true;
      watcher_->component_map_changed(cookie_);
    }
  }
  const Map& searched() const {
    component_map_searches.fetch_add(1, std::memory_order_relaxed);
    return entries_;
  }
  Map& searched_change() {
    component_map_searches.fetch_add(1, std::memory_order_relaxed);
    return change();
  }
  // Rebuilds the typed index from the entries; counts as a search.
  void reindex() const;

  // What a typed look-up reads first, together: the version and the index by key
  // number (valid while indexed_version_ is version_), a handful of entries inline so
  // that a walk reads them with the entity; more in wide_, keyed by wide_keys_.
  static constexpr std::size_t inline_capacity = 6;
  uint64_t version_ = next_version();
  mutable uint64_t indexed_version_ = 0;
  mutable std::size_t indexed_count_ = 0;
  mutable std::array<uint32_t, inline_capacity> keys_{};
  mutable std::array<const std::type_info*, inline_capacity> types_{};
  mutable std::array<void*, inline_capacity> objects_{};
  mutable std::array<const std::shared_ptr<Component>*, inline_capacity> entries_at_{};
  mutable std::vector<Indexed> wide_;
  mutable std::vector<uint32_t> wide_keys_;
  uint32_t wide_key(const Indexed& slot) const { return wide_keys_[static_cast<std::size_t>(&slot - wide_.data())]; }

  Map entries_;
  ComponentMapWatcher* watcher_ = nullptr;
  void* cookie_ = nullptr;
  bool change_noted_ = false;
};

}  // namespace Corvale
