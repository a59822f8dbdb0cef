/*
 * Narrows what the object handle finds to a system; an empty or non-system result gives an empty
 * pointer.
 */
#include "core/ecs/system_handle.hpp"

#include "core/ecs/system.hpp"

namespace Corvale {

std::shared_ptr<System> SystemHandle::get() { return std::dynamic_pointer_cast<System>(handle_.get()); }

std::shared_ptr<System> SystemHandle::get(const Registries& registries) {
  return std::dynamic_pointer_cast<System>(handle_.get(registries));
}

}  // namespace Corvale
