#include "core/ecs/system_handle.hpp"

#include "core/ecs/system.hpp"
#include "core/engine.hpp"

namespace Corvale {

namespace {

uint64_t handle_lookups = 0;

}  // namespace

std::shared_ptr<System> SystemHandle::get() {
  auto engine = Engine::existing().lock();
  if (!engine) return nullptr;
  return get(engine->registries);
}

std::shared_ptr<System> SystemHandle::get(const std::map<std::string, std::shared_ptr<RegistryBase>>& registries) {
  // A system that died with its engine leaves the link empty; a new engine moves the
  // generation on, so its systems are found anew.
  if (resolved_ && generation_ == registry_generation) return system_.lock();
  ++handle_lookups;
  auto found = registries.find("system");
  const bool held = found != registries.end() && found->second;
  auto system = held ? std::dynamic_pointer_cast<System>(found->second->get(name_).lock()) : nullptr;
  system_ = system;
  generation_ = registry_generation;
  resolved_ = true;
  return system;
}

uint64_t SystemHandle::lookups() { return handle_lookups; }

}  // namespace Corvale
