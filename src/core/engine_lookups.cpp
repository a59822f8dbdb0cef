/*
 * Chooses the registry by the entry's class alone, so the typed overload's cast can fail after the
 * object was made.
 */
#include "core/engine.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/reflection/object_entry.hpp"

namespace Corvale {

std::weak_ptr<Object> Engine::create_from_json(const json::Value& entry, const std::shared_ptr<Object>& existing) {
  auto registry = lookup::registry(json::get_class(entry));
  if (!registry) return {};
  return registry->create_from_json(entry, existing);
}

}  // namespace Corvale
