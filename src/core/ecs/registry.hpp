#pragma once

#include "core/ecs/registry_base.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {

class Builder;
class Component;
class Entity;
class System;

// The registry of one category; T is Component, Entity or System.
template <class T>
class Registry final : public RegistryBase {
 public:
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

  std::map<std::string, std::shared_ptr<T>> instances;
  std::map<std::string, std::shared_ptr<T>> archetypes;
  // Filled by the system registry only.
  std::vector<std::shared_ptr<T>> load_order;
  std::shared_ptr<Schema> base_schema;
  // One default object per type key, made on first use by default_reference; never
  // filed, named or registered.
  std::map<std::string, std::shared_ptr<Object>> default_objects;
};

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
