#pragma once

#include "core/ecs/object_handle.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvale {

class System;

// A system found by name once and kept (see ObjectHandle): the engine's editor and
// debug look-ups, the renderer's day hook and the typed Engine::get_system use it.
class SystemHandle {
 public:
  explicit SystemHandle(std::string name) : handle_("system", std::move(name)) {}

  // The system the process-wide engine files under the name now; empty without an
  // engine or such a system.
  std::shared_ptr<System> get();
  // The same among the given registries (an engine's own).
  std::shared_ptr<System> get(const Registries& registries);
  const std::string& name() const { return handle_.name(); }

  // Name look-ups made by all handles together, so that benchmarks can show that a
  // steady frame makes none.
  static uint64_t lookups() { return ObjectHandle::lookups(); }

 private:
  ObjectHandle handle_;
};

}  // namespace Corvale
