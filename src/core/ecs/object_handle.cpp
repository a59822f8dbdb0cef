#include "core/ecs/object_handle.hpp"

#include "core/ecs/object.hpp"
#include "core/engine.hpp"

#include <atomic>

namespace Corvale {

namespace {

std::atomic<uint64_t> handle_lookups{0};

}  // namespace

std::shared_ptr<Object> ObjectHandle::get() {
  auto engine = Engine::existing().lock();
  if (!engine) return nullptr;
  return get(engine->registries);
}

std::shared_ptr<Object> ObjectHandle::get(const Registries& registries) {
  if (resolved_ && generation_ == registry_generation) {
    // An object that died although no registry changed went with its registry (the
    // registry map itself was refilled): look again rather than answer empty.
    auto object = object_.lock();
    if (object || !found_) return object;
  }
  handle_lookups.fetch_add(1, std::memory_order_relaxed);
  auto filed = registries.find(category_);
  const bool held = filed != registries.end() && filed->second;
  auto object = held ? filed->second->get(name_).lock() : nullptr;
  object_ = object;
  generation_ = registry_generation;
  resolved_ = true;
  found_ = object != nullptr;
  return object;
}

uint64_t ObjectHandle::lookups() { return handle_lookups.load(std::memory_order_relaxed); }

}  // namespace Corvale
