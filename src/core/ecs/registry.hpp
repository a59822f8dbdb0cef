#pragma once

#include "core/ecs/entity_indexes.hpp"
#include "core/ecs/registry_base.hpp"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace Corvale {

class Builder;
class Component;
class Entity;
class System;
template <class T>
class Registry;

// A registry's instances by name, read as a map. Every change goes through the
// registry, so that what it keeps beside the map (the entity indexes) stays true.
template <class T>
class InstanceMap {
 public:
  using Map = std::map<std::string, std::shared_ptr<T>>;
  using const_iterator = typename Map::const_iterator;

  explicit InstanceMap(Registry<T>& registry) : registry_(registry) {}
  InstanceMap(const InstanceMap&) = delete;
  InstanceMap& operator=(const InstanceMap&) = delete;

  const Map& entries() const { return map_; }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  const_iterator find(const std::string& key) const { return map_.find(key); }
  std::size_t count(const std::string& key) const { return map_.count(key); }
  bool contains(const std::string& key) const { return map_.find(key) != map_.end(); }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  // Takes the instance under the key out as a clear would: no removal hook runs.
  std::size_t erase(const std::string& key);

 private:
  friend class Registry<T>;
  Map map_;
  Registry<T>& registry_;
};

// The registry of one category; T is Component, Entity or System.
template <class T>
class Registry final : public RegistryBase {
 public:
  Registry() = default;
  ~Registry() override;
  void clear(const std::string& keep) override;
  std::weak_ptr<Object> create_from_json(const json::Value& entry, const std::shared_ptr<Object>& existing) override;
  void serialize(json::Tokens& tokens, const std::shared_ptr<Object>& object, bool full) override;
  void serialize_against(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                         const std::shared_ptr<Object>& reference) override;
  std::string registered_archetype(const std::shared_ptr<Object>& object) override;
  std::weak_ptr<Object> create(const std::string& type, const std::string& name,
                               const std::optional<std::string>& inherit = std::nullopt) override;
  std::weak_ptr<Object> clone(const std::shared_ptr<Object>& object) override;
  void copy(const std::shared_ptr<Object>& source, const std::shared_ptr<Object>& target) override;
  std::weak_ptr<Object> get(const std::string& name) override;
  void remove(const std::string& name) override;
  void for_each(const ObjectCallback& callback) override;
  void for_each_archetype(const ObjectCallback& callback) override;
  void for_each_all(const ObjectCallback& callback) override;
  std::shared_ptr<Schema> get_schema() override;
  // Renames the object and files it, replacing what was filed under the name; an
  // object filed under another name before is taken off that name. Then on_add.
  void add_instance(const std::string& name, const std::shared_ptr<Object>& object) override;
  std::weak_ptr<Object> get_archetype(const std::string& name) override;

  // The object a writer compares an entry without archetype with: the type's default
  // object, or none when the entry must be written whole.
  std::shared_ptr<Object> default_reference(const Builder& builder, const std::shared_ptr<Object>& object);

  // The filed entities that pass a test, by name, kept true as the registry and the
  // entities' components change (the entity registry only; see EntityIndexes).
  const EntityIndexes::Members& members(EntityIndexes::Test test)
    requires std::is_same_v<T, Entity>
  {
    return indexes_.members(test, instances.map_);
  }

  // Whether the entity is filed here under its own name; without a search while the
  // registry keeps indexes.
  bool files_under_own_name(const Entity& entity) const
    requires std::is_same_v<T, Entity>;

  InstanceMap<T> instances{*this};
  std::map<std::string, std::shared_ptr<T>> archetypes;
  // Filled by the system registry only.
  std::vector<std::shared_ptr<T>> load_order;
  std::shared_ptr<Schema> base_schema;
  // One default object per type key, made on first use by default_reference; never
  // filed, named or registered.
  std::map<std::string, std::shared_ptr<Object>> default_objects;

 private:
  friend class InstanceMap<T>;
  // Files the object under the name, letting go of what was filed there (without its
  // removal hook); takes an instance out the same way. Every change of the instances
  // passes through these two.
  void file(const std::string& name, const std::shared_ptr<T>& object);
  bool unfile(const std::string& name);

  std::conditional_t<std::is_same_v<T, Entity>, EntityIndexes, std::monostate> indexes_;
};

template <class T>
std::size_t InstanceMap<T>::erase(const std::string& key) {
  return registry_.unfile(key) ? 1 : 0;
}

extern template class Registry<Component>;
extern template class Registry<Entity>;
extern template class Registry<System>;

// The engine's registry of T's category, made on first request; empty without an
// engine or when the entry holds a registry of another class.
template <class T>
std::shared_ptr<Registry<T>> get_registry();

extern template std::shared_ptr<Registry<Component>> get_registry<Component>();
extern template std::shared_ptr<Registry<Entity>> get_registry<Entity>();
extern template std::shared_ptr<Registry<System>> get_registry<System>();

}  // namespace Corvale
