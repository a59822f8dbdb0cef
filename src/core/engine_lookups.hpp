#pragma once

// Bodies of the engine's typed look-ups; engine.hpp includes this at its end.
#include "core/ecs/lookup.hpp"
#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Corvale {

template <class T>
std::weak_ptr<T> Engine::get_system() {
  return std::dynamic_pointer_cast<T>(lookup::object("system", T::type_key));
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
