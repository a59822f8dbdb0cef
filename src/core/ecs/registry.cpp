#include "core/ecs/registry.hpp"

#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "core/reflection/builder.hpp"
#include "core/reflection/object_entry.hpp"
#include "utility/data_warning.hpp"
#include "utility/log.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace Corvale {

std::shared_ptr<Builder> RegistryBase::get_builder(const std::string& type) const {
  auto found = builders.find(type);
  return found == builders.end() ? nullptr : found->second;
}

namespace {

template <class T>
constexpr bool is_system_registry = std::is_same_v<T, System>;

// A game object replaced under its name would stay in its systems' subscribers and
// keep being processed there.
template <class T>
void release_replaced(const std::shared_ptr<T>& replaced) {
  if constexpr (std::is_same_v<T, Entity>) {
    if (auto game_object = std::dynamic_pointer_cast<GameObject>(replaced)) game_object->leave_systems(game_object);
  }
}

template <class T>
using Snapshot = std::vector<std::pair<std::string, std::shared_ptr<T>>>;

template <class T>
Snapshot<T> snapshot_of(const std::map<std::string, std::shared_ptr<T>>& map) {
  return Snapshot<T>(map.begin(), map.end());
}

template <class T>
bool still_filed(const std::map<std::string, std::shared_ptr<T>>& map, const std::string& key,
                 const std::shared_ptr<T>& object) {
  auto found = map.find(key);
  return found != map.end() && found->second == object;
}

}  // namespace

template <class T>
Registry<T>::~Registry() {
  // Entities that outlive the registry must not tell it of their changes.
  if constexpr (std::is_same_v<T, Entity>) indexes_.unfiled_all(instances.map_);
}

template <class T>
void Registry<T>::file(const std::string& name, const std::shared_ptr<T>& object) {
  auto [entry, added] = instances.map_.try_emplace(name, object);
  if (!added) {
    if constexpr (std::is_same_v<T, Entity>) indexes_.unfiled(*entry);
    entry->second = object;
  }
  if constexpr (std::is_same_v<T, Entity>) indexes_.filed(*entry);
}

template <class T>
bool Registry<T>::unfile(const std::string& name) {
  auto entry = instances.map_.find(name);
  if (entry == instances.map_.end()) return false;
  if constexpr (std::is_same_v<T, Entity>) indexes_.unfiled(*entry);
  // Held until the entry is gone, so that an object dying with it finds the map whole.
  const std::shared_ptr<T> held = std::move(entry->second);
  instances.map_.erase(entry);
  ++registry_generation;
  return true;
}

template <class T>
bool Registry<T>::files_under_own_name(const Entity& entity) const
  requires std::is_same_v<T, Entity>
{
  if (const std::string* key = indexes_.key_of(entity)) return *key == entity.name;
  auto found = instances.find(entity.name);
  return found != instances.end() && found->second.get() == &entity;
}

template <class T>
void Registry<T>::add_instance(const std::string& name, const std::shared_ptr<Object>& object) {
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (!typed) return;
  // One object, one name: drop the entry under its previous name.
  if (typed->name != name && still_filed(instances.entries(), typed->name, typed)) unfile(typed->name);
  typed->set_name(name);
  auto held = instances.find(name);
  const std::shared_ptr<T> replaced = held == instances.end() ? nullptr : held->second;
  if constexpr (is_system_registry<T>) {
    auto place = replaced ? std::find(load_order.begin(), load_order.end(), replaced) : load_order.end();
    if (place != load_order.end()) {
      // The new system takes the old one's place; a place it held under its previous
      // name goes.
      const auto index = place - load_order.begin();
      for (auto i = static_cast<std::ptrdiff_t>(load_order.size()) - 1; i >= 0; --i) {
        if (i != index && load_order[i] == typed) load_order.erase(load_order.begin() + i);
      }
      const auto kept = std::find(load_order.begin(), load_order.end(), replaced);
      if (kept != load_order.end()) *kept = typed;
    } else if (std::find(load_order.begin(), load_order.end(), typed) == load_order.end()) {
      load_order.push_back(typed);
    }
  }
  if (replaced && replaced != typed) release_replaced<T>(replaced);
  file(name, typed);
  ++registry_generation;
  typed->on_add(typed);
}

template <class T>
void Registry<T>::clear(const std::string& keep) {
  // Hold the emptied maps until the kept entries are back, so that objects dying
  // with them find a consistent registry.
  if constexpr (std::is_same_v<T, Entity>) indexes_.unfiled_all(instances.map_);
  auto old_instances = std::exchange(instances.map_, {});
  auto old_archetypes = std::exchange(archetypes, {});
  auto old_order = std::exchange(load_order, {});
  ++registry_generation;
  if (keep.empty()) return;
  if (auto found = old_instances.find(keep); found != old_instances.end()) file(keep, found->second);
  if (auto found = old_archetypes.find(keep); found != old_archetypes.end()) archetypes[keep] = found->second;
  for (auto it = old_order.rbegin(); it != old_order.rend(); ++it) {
    if (*it && (*it)->type_name() == keep) {
      load_order.push_back(*it);
      break;
    }
  }
}

template <class T>
std::weak_ptr<Object> Registry<T>::create_from_json(const json::Value& entry, const std::shared_ptr<Object>& existing) {
  const std::string type = json::get_type(entry);
  if (type.empty()) return {};
  auto builder = get_builder(type);
  if (!builder) return {};
  std::shared_ptr<T> object = std::dynamic_pointer_cast<T>(builder->create());
  if (!object) return {};
  object->set_namespace(builder->name_space);
  if (existing && existing->type_name() == object->type_name()) {
    if (auto typed = std::dynamic_pointer_cast<T>(existing)) {
      object = typed;
      // The entry names the object anew; it must not stay filed under its old name.
      if (still_filed(instances.entries(), object->name, object)) unfile(object->name);
      ++registry_generation;
    }
  }

  const std::string entry_name = json::get_name(entry);
  const std::string entry_archetype = json::get_archetype(entry);
  std::string name = entry_name;
  if (name.empty()) name = entry_archetype;
  const bool drawn = name.empty() && !is_system_registry<T>;
  if (name.empty()) name = is_system_registry<T> ? type : generate_unique_id(type);
  object->set_name(name);
  object->name_generated = drawn;

  if (!existing) {
    std::string start = json::get_inherit(entry);
    const json::Value* named = json::find(entry, "inherit");
    if (named && !named->IsString()) {
      warn_data(json::source_file(), name, "inherit", "expected the name of an archetype",
                "the object starts from the archetype named like its type");
    }
    if (start.empty()) start = type;
    if (auto found = archetypes.find(start); found != archetypes.end()) {
      builder->copy_to(found->second, object);
      object->set_archetype(start);
    } else if (named && named->IsString()) {
      warn_data(json::source_file(), name, "inherit", json::printable_utf8(start) + " names no archetype",
                "the object starts from its defaults");
    }
  }
  if (json::has_data(entry)) builder->extract(object, json::get_data(entry));

  if (!entry_archetype.empty()) {
    object->set_name(entry_archetype);
    archetypes[entry_archetype] = object;
    if (!entry_name.empty()) return create(object->type_name(), entry_name, entry_archetype);
    return object;
  }
  add_instance(name, object);
  return object;
}

template <class T>
void Registry<T>::serialize(json::Tokens& tokens, const std::shared_ptr<Object>& object, bool full) {
  if (!object) {
    tokens.emplace_back("{}");
    return;
  }
  auto builder = get_builder(object->type_name());
  if (!builder) return;
  auto typed = std::dynamic_pointer_cast<T>(object);
  // An instance may share its name with an archetype; only the archetype itself is
  // written as one, or the instance would come back as an archetype.
  const bool as_archetype = typed && still_filed(archetypes, object->name, typed);
  // A reader starts the object from the archetype that "inherit" names and finds
  // archetypes only: an object copied from an instance (a clone's component, a copy
  // of a copy) is written against the archetype that instance came from, or whole.
  const std::string inherit = registered_archetype(object);
  std::shared_ptr<Object> ancestor;
  if (!full && !inherit.empty()) ancestor = archetypes.at(inherit);
  // Against itself every member would look inherited and be left out.
  if (ancestor == object) ancestor.reset();
  if (!full && !ancestor) ancestor = default_reference(*builder, object);
  builder->condense(tokens, object, ancestor, as_archetype, inherit);
}

template <class T>
std::shared_ptr<Object> Registry<T>::default_reference(const Builder& builder, const std::shared_ptr<Object>& object) {
  // An entry without "inherit" is read over the archetype named like the type when
  // there is one (other than the object itself): against anything else than that its
  // differences would be read wrong, so the object is written whole.
  if (auto named = archetypes.find(object->type_name()); named != archetypes.end() && named->second != object) {
    return nullptr;
  }
  // Otherwise the reader starts from a new default object, and so does the writer:
  // the entry holds what differs from the defaults, as a hand-written file does.
  auto& reference = default_objects[object->type_name()];
  if (!reference) reference = builder.create();
  return reference;
}

template <class T>
void Registry<T>::serialize_against(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                                    const std::shared_ptr<Object>& reference) {
  if (!object) {
    tokens.emplace_back("{}");
    return;
  }
  auto builder = get_builder(object->type_name());
  if (!builder) return;
  auto typed = std::dynamic_pointer_cast<T>(object);
  const bool as_archetype = typed && still_filed(archetypes, object->name, typed);
  std::shared_ptr<Object> ancestor = reference;
  if (ancestor == object || (ancestor && ancestor->type_name() != object->type_name())) ancestor.reset();
  builder->condense(tokens, object, ancestor, as_archetype, registered_archetype(object));
}

template <class T>
std::string Registry<T>::registered_archetype(const std::shared_ptr<Object>& object) {
  if (!object) return {};
  std::string name = object->get_archetype();
  // Bounded and cycle-safe: archetype links are data and may loop.
  for (std::size_t steps = 0; !name.empty() && steps <= instances.size(); ++steps) {
    if (archetypes.count(name)) return name;
    auto instance = instances.find(name);
    if (instance == instances.end() || !instance->second || instance->second == object) return {};
    name = instance->second->get_archetype();
  }
  return {};
}

template <class T>
std::weak_ptr<Object> Registry<T>::create(const std::string& type, const std::string& name,
                                          const std::optional<std::string>& inherit) {
  auto builder = get_builder(type);
  if (!builder) return {};
  auto object = std::dynamic_pointer_cast<T>(builder->create());
  if (!object) return {};
  object->set_namespace(builder->name_space);
  std::string start;
  std::shared_ptr<T> archetype;
  if (inherit) {
    if (auto found = archetypes.find(*inherit); found != archetypes.end()) {
      start = *inherit;
      archetype = found->second;
    }
  }
  if (!archetype) {
    if (auto found = archetypes.find(type); found != archetypes.end()) {
      start = type;
      archetype = found->second;
    }
  }
  if (archetype) {
    builder->copy_to(archetype, object);
    object->set_namespace(archetype->get_namespace());
    object->set_archetype(start);
  }
  std::string instance_name = name;
  if (instance_name.empty()) instance_name = is_system_registry<T> ? type : generate_unique_id(type);
  add_instance(instance_name, object);
  object->name_generated = name.empty() && !is_system_registry<T>;
  return object;
}

template <class T>
std::weak_ptr<Object> Registry<T>::clone(const std::shared_ptr<Object>& object) {
  auto source = std::dynamic_pointer_cast<T>(object);
  if (!source) return {};
  auto builder = get_builder(source->type_name());
  if (!builder) return {};
  auto copy = std::dynamic_pointer_cast<T>(builder->create());
  if (!copy) return {};
  copy->set_namespace(source->get_namespace());
  builder->copy_to(source, copy);
  copy->set_archetype(source->get_archetype());
  add_instance(generate_unique_id("CVID"), copy);
  copy->name_generated = true;
  return copy;
}

template <class T>
void Registry<T>::copy(const std::shared_ptr<Object>& source, const std::shared_ptr<Object>& target) {
  if (!std::dynamic_pointer_cast<T>(source) || !std::dynamic_pointer_cast<T>(target)) return;
  target->set_namespace(source->get_namespace());
  if (auto builder = get_builder(source->type_name())) builder->copy_to(source, target);
  // A copy over a filed object may change what it names (its children), which the
  // resolved links must then see.
  ++registry_generation;
}

template <class T>
std::weak_ptr<Object> Registry<T>::get(const std::string& name) {
  registry_name_lookups.fetch_add(1, std::memory_order_relaxed);
  auto found = instances.find(name);
  if (found == instances.end()) return {};
  return std::static_pointer_cast<Object>(found->second);
}

template <class T>
std::weak_ptr<Object> Registry<T>::get_archetype(const std::string& name) {
  registry_name_lookups.fetch_add(1, std::memory_order_relaxed);
  auto found = archetypes.find(name);
  if (found == archetypes.end()) return {};
  return std::static_pointer_cast<Object>(found->second);
}

template <class T>
void Registry<T>::remove(const std::string& name) {
  auto found = instances.find(name);
  if (found == instances.end()) return;
  const std::shared_ptr<T> object = found->second;
  object->on_removal(object);
  if constexpr (is_system_registry<T>) {
    load_order.erase(std::remove(load_order.begin(), load_order.end(), object), load_order.end());
  }
  // on_removal may have filed something else under the name meanwhile.
  if (still_filed(instances.entries(), name, object)) unfile(name);
  ++registry_generation;
}

template <class T>
void Registry<T>::for_each(const ObjectCallback& callback) {
  if constexpr (is_system_registry<T>) {
    const std::vector<std::shared_ptr<T>> order = load_order;
    for (const auto& system : order) {
      if (std::find(load_order.begin(), load_order.end(), system) != load_order.end()) callback(system);
    }
  } else {
    for (const auto& [key, object] : snapshot_of(instances.entries())) {
      if (still_filed(instances.entries(), key, object)) callback(object);
    }
  }
}

template <class T>
void Registry<T>::for_each_archetype(const ObjectCallback& callback) {
  for (const auto& [key, object] : snapshot_of(archetypes)) {
    if (still_filed(archetypes, key, object)) callback(object);
  }
}

template <class T>
void Registry<T>::for_each_all(const ObjectCallback& callback) {
  for_each(callback);
  for_each_archetype(callback);
}

template <class T>
std::shared_ptr<Schema> Registry<T>::get_schema() {
  if (!base_schema) base_schema = copy_schema(T::schema);
  return base_schema;
}

template class Registry<Component>;
template class Registry<Entity>;
template class Registry<System>;

template <class T>
std::shared_ptr<Registry<T>> get_registry() {
  auto engine = Engine::existing().lock();
  if (!engine) return {};
  auto& slot = engine->registries[T::category_text];
  if (!slot) slot = std::make_shared<Registry<T>>();
  return std::dynamic_pointer_cast<Registry<T>>(slot);
}

template std::shared_ptr<Registry<Component>> get_registry<Component>();
template std::shared_ptr<Registry<Entity>> get_registry<Entity>();
template std::shared_ptr<Registry<System>> get_registry<System>();

}  // namespace Corvale
