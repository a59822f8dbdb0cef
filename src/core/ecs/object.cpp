/*
 * Supplies the defaults a concrete class falls back on, with empty type texts and hooks that do
 * nothing, and draws unique names from one shared counter tested against the engine's registries.
 */
#include "core/ecs/object.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"

namespace Corvale {

uint32_t unique_id_counter = 0;

namespace {
const std::string& empty_string() {
  // Static because callers get a reference, which would dangle if it named a local string.
  static const std::string empty;
  return empty;
}
}  // namespace

// Pure virtual, yet it needs a body: every derived destructor calls it.
Object::~Object() = default;

const std::string& Object::category() const { return empty_string(); }
const std::string& Object::type_name() const { return empty_string(); }
const std::string& Object::get_archetype() const { return archetype; }
const std::string& Object::get_namespace() const { return name_space; }
void Object::set_name(const std::string& value) { name = value; }
void Object::set_archetype(const std::string& value) { archetype = value; }
void Object::set_namespace(const std::string& value) { name_space = value; }

std::shared_ptr<RegistryBase> Object::get_registry() const { return lookup::registry(category()); }

void Object::on_extract(const json::Value&) {}
void Object::on_condense(json::Tokens&) {}
void Object::on_copy(std::shared_ptr<Object>) {}
void Object::on_add(std::shared_ptr<Object>) {}
void Object::on_removal(std::shared_ptr<Object>) {}

std::string make_id(const std::string& prefix) {
  ++unique_id_counter;
  // With the counter at 4, make_id("door") gives "door_5" and an empty prefix gives "CVID_5".
  return (prefix.empty() ? std::string("CVID") : prefix) + "_" + std::to_string(unique_id_counter);
}

std::string generate_unique_id(const std::string& prefix) {
  auto engine = Engine::existing().lock();
  if (!engine) return "CVID_UNKNOWN";
  // Each pass advances the counter, so a taken name is never retried at once. A name held in any
  // category counts as taken: if a component is called "door_5", an entity gets "door_6".
  for (;;) {
    std::string candidate = make_id(prefix);
    bool taken = false;
    for (const auto& [category, registry] : engine->registries) {
      if (registry && !registry->get(candidate).expired()) {
        taken = true;
        break;
      }
    }
    if (!taken) return candidate;
  }
}

}  // namespace Corvale
