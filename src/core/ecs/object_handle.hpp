#pragma once

#include "core/ecs/registry_base.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Corvale {

class Object;

using Registries = std::map<std::string, std::shared_ptr<RegistryBase>>;

// An object found by category and name once and kept: asked again only after a
// registry changed (an object added, replaced or removed, a registry cleared, an
// engine made or dropped), so per-frame callers look nothing up by name while the
// registries stay as they are. It answers exactly what a fresh look-up would.
class ObjectHandle {
 public:
  ObjectHandle(std::string category, std::string name) : category_(std::move(category)), name_(std::move(name)) {}

  // The object the process-wide engine files under the name now; empty without an
  // engine or such an object.
  std::shared_ptr<Object> get();
  // The same among the given registries (an engine's own).
  std::shared_ptr<Object> get(const Registries& registries);

  const std::string& category() const { return category_; }
  const std::string& name() const { return name_; }

  // Names resolved by all handles together (each is also a registry look-up).
  static uint64_t lookups();

 private:
  std::string category_;
  std::string name_;
  std::weak_ptr<Object> object_;
  uint64_t generation_ = 0;
  bool resolved_ = false;
  bool found_ = false;
};

// A handle that also checks the object's class: empty when what is filed under the
// name is not a T. The cast is a pointer cast, not a look-up.
template <class T>
class TypedHandle {
 public:
  TypedHandle(std::string category, std::string name) : handle_(std::move(category), std::move(name)) {}

  std::shared_ptr<T> get() { return std::dynamic_pointer_cast<T>(handle_.get()); }
  std::shared_ptr<T> get(const Registries& registries) { return std::dynamic_pointer_cast<T>(handle_.get(registries)); }
  const std::string& name() const { return handle_.name(); }

 private:
  ObjectHandle handle_;
};

// Handles by name, made on first request, for callers whose names come from data but
// are few and fixed (an inventory's buttons, a character's corners): a steady frame
// asks the same names again and looks none of them up. Every name asked for stays.
template <class T>
class HandleCache {
 public:
  explicit HandleCache(std::string category) : category_(std::move(category)) {}

  std::shared_ptr<T> get(const std::string& name) {
    auto found = handles_.find(name);
    if (found == handles_.end()) found = handles_.emplace(name, TypedHandle<T>(category_, name)).first;
    return found->second.get();
  }

 private:
  std::string category_;
  std::map<std::string, TypedHandle<T>, std::less<>> handles_;
};

}  // namespace Corvale
