#pragma once

#include "core/ecs/component.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Corvale {

// An entity's components by type key: a string map that knows when it changed. Every
// access that can change an entry (a non-const look-up included, since its result can
// be written through) takes a new version, unique in the process, so what a walk
// resolved from the map stays usable exactly as long as the version stands.
class ComponentMap {
 public:
  using Map = std::map<std::string, std::shared_ptr<Component>>;
  using key_type = Map::key_type;
  using mapped_type = Map::mapped_type;
  using value_type = Map::value_type;
  using size_type = Map::size_type;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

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
  const_iterator find(const key_type& key) const { return entries_.find(key); }
  size_type count(const key_type& key) const { return entries_.count(key); }
  bool contains(const key_type& key) const { return entries_.find(key) != entries_.end(); }
  size_type size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  uint64_t version() const { return version_; }

  // The map for a change made right away; counts as one.
  Map& change() {
    changed();
    return entries_;
  }
  iterator begin() { return change().begin(); }
  iterator end() { return change().end(); }
  iterator find(const key_type& key) { return change().find(key); }
  mapped_type& operator[](const key_type& key) { return change()[key]; }
  size_type erase(const key_type& key) { return change().erase(key); }
  iterator erase(const_iterator position) { return change().erase(position); }
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    return change().emplace(std::forward<Args>(args)...);
  }
  void clear() { change().clear(); }

  friend bool operator==(const ComponentMap& a, const ComponentMap& b) { return a.entries_ == b.entries_; }

 private:
  static uint64_t next_version() {
    static std::atomic<uint64_t> versions{0};
    return versions.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  void changed() { version_ = next_version(); }

  Map entries_;
  uint64_t version_ = next_version();
};

}  // namespace Corvale
