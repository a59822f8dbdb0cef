#pragma once

// Bodies of the engine's typed look-ups; engine.hpp includes this at its end.
#include "core/ecs/lookup.hpp"
#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/system_handle.hpp"
#include "core/engine.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Corvale {

template <class T>
std::weak_ptr<T> Engine::get_system() {
  // Systems ask for each other every frame; one handle per type keeps that from being
  // a name look-up each time, and follows the registry when the system is replaced.
  static SystemHandle handle{T::type_key};
  return std::dynamic_pointer_cast<T>(handle.get());
}

template <class T>
std::weak_ptr<T> Engine::create(const std::string& name, const std::optional<std::string>& archetype) {
  auto registry = lookup::registry(T::category_key);
  if (!registry) return {};
  return std::dynamic_pointer_cast<T>(registry->create(T::type_key, name, archetype).lock());
}

template <class T>
std::weak_ptr<T> Engine::create_from_json(const json::Value& entry, const std::shared_ptr<Object>& existing) {
  return std::dynamic_pointer_cast<T>(create_from_json(entry, existing).lock());
}

}  // namespace Corvale
