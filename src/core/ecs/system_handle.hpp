#pragma once

#include "core/ecs/registry_base.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvale {

class System;

// A system found by name once and kept: asked again only after a registry changed (a
// system added, replaced or removed), so per-frame callers look nothing up by name
// while the systems stay as they are.
class SystemHandle {
 public:
  explicit SystemHandle(std::string name) : name_(std::move(name)) {}

  // The system the process-wide engine files under the name now; empty without an
  // engine or such a system.
  std::shared_ptr<System> get();
  // The same among the given registries (an engine's own).
  std::shared_ptr<System> get(const std::map<std::string, std::shared_ptr<RegistryBase>>& registries);
  const std::string& name() const { return name_; }

  // Name look-ups made by all handles together, so that benchmarks can show that a
  // steady frame makes none.
  static uint64_t lookups();

 private:
  std::string name_;
  std::weak_ptr<System> system_;
  uint64_t generation_ = 0;
  bool resolved_ = false;
};

}  // namespace Corvale
