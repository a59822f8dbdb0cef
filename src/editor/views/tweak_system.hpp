#pragma once

#include "core/ecs/registry_base.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "core/reflection/builder.hpp"

#include <memory>
#include <string>
#include <type_traits>

namespace Corvale::editor {

// Every reflected member of the system through the builder of T's type key; false
// without the system or the builder.
template <class T>
bool tweak_system(const std::shared_ptr<T>& system, const std::string& label) {
  static_assert(std::is_base_of_v<System, T>, "tweak_system edits systems: T must derive from System");
  if (!system) return false;
  auto engine = Engine::existing().lock();
  if (!engine) return false;
  auto found = engine->registries.find("system");
  if (found == engine->registries.end() || !found->second) return false;
  auto builder = found->second->get_builder(T::type_key);
  if (!builder) return false;
  return builder->tweak(system, label);
}

}  // namespace Corvale::editor
