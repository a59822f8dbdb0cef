#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/reflection/schema.hpp"
#include "utility/short_text.hpp"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace Corvale {

// A node of the entity tree with components. The tree is kept by names: `parent_obs`
// is a cache filled from `parent` when first needed, so data may name a parent that
// is loaded later.
class Entity : public virtual Object {
 public:
  static constexpr const char* category_text = "entity";
  // "active", "children", "components", "parent", "parent_obs".
  static const Schema schema;

  ~Entity() override = default;

  // Links to the new parent (empty: none); refuses circular links.
  virtual bool assign_parent(std::shared_ptr<Entity> new_parent);
  // Passes an activity change on to every child whose own flag is set.
  virtual void on_activity_change();

  // The parent, resolving `parent` when the link is empty or expired.
  std::weak_ptr<Entity> get_parent();
  void add_child(const std::shared_ptr<Entity>& child);
  // Every child that resolves, in name order; names that do not resolve are dropped
  // with a warning after the walk. The names are resolved once and kept as links
  // while neither the names nor any registry change.
  void for_each_child(const std::function<void(std::shared_ptr<Entity>)>& function);
  // The same walk for hot callers: the visitor takes the child by reference, so a
  // child costs one link lock and no copy of the link list or of a function object.
  template <class Visit>
  void visit_children(Visit&& visit);
  // The farthest linked ancestor (the entity itself without a parent link).
  const Entity* top_ancestor() const;
  // Linked ancestors, nearest first; names are not resolved.
  void for_each_ancestor(const std::function<void(std::shared_ptr<Entity>)>& function) const;
  void add_component(const std::shared_ptr<Component>& component);
  bool is_active_in_hierarchy() const;
  // Sets this entity and every linked ancestor; only this entity is notified.
  void set_active(bool value);

  void on_add(std::shared_ptr<Object> self) override;
  void on_removal(std::shared_ptr<Object> self) override;

  // The component under T's type key when it is a T.
  template <class T>
  std::shared_ptr<T> get_component() const {
    auto found = components.find(T::type_key);
    if (found == components.end()) return {};
    return std::dynamic_pointer_cast<T>(found->second);
  }
  // The same component without a reference count, for walks that only read it while
  // the entity holds it.
  template <class T>
  T* find_component() const {
    const std::shared_ptr<Component>* entry = component_entry(T::type_key);
    return entry ? component_as<T>(entry->get()) : nullptr;
  }
  // Several components as find_component finds each, in one pass over the entries.
  template <class... T>
  std::tuple<T*...> find_components() const {
    if (components.size() > small_component_count) return {find_component<T>()...};
    std::tuple<T*...> found{};
    for (const auto& [name, component] : components) {
      ((short_text_equal(name, T::type_key) ? void(std::get<T*>(found) = component_as<T>(component.get())) : void()),
       ...);
    }
    return found;
  }
  // Whether an entry under T's type key exists (an empty entry counts).
  template <class T>
  bool has_component() const {
    return components.count(T::type_key) != 0;
  }
  // Lets go of the entry; the component stays in the component registry.
  template <class T>
  void remove_component() {
    components.erase(T::type_key);
  }

  std::string parent;
  std::weak_ptr<Entity> parent_obs;
  // Changed through assign_parent and add_child, which keep the resolved links in
  // step; a name written straight into the set is seen by the changed count.
  std::set<std::string> children;
  std::map<std::string, std::shared_ptr<Component>> components;
  bool active = false;

 private:
  // The entry under the key, or nullptr. An entity holds a handful of components, so
  // a scan that compares lengths first finds one without the tree's string compares.
  static constexpr std::size_t small_component_count = 8;
  const std::shared_ptr<Component>* component_entry(const std::string& key) const {
    if (components.size() > small_component_count) {
      auto found = components.find(key);
      return found == components.end() ? nullptr : &found->second;
    }
    for (const auto& [name, component] : components) {
      if (short_text_equal(name, key)) return &component;
    }
    return nullptr;
  }
  // The component when it is a T. Almost every entry is exactly the type filed under
  // its key: one comparison of type identities then, instead of a search through the
  // virtual bases.
  template <class T>
  static T* component_as(Component* component) {
    if (!component) return nullptr;
    if (typeid(*component) == typeid(T)) return static_cast<T*>(dynamic_cast<void*>(component));
    return dynamic_cast<T*>(component);
  }

  struct ChildLink {
    std::string name;
    std::weak_ptr<Entity> entity;
  };
  using ChildLinks = std::vector<ChildLink>;
  // Whether the links still stand for `children` as the registries file them now.
  bool child_links_current() const;
  // Resolves every child name again; the names that do not resolve go to missing.
  void relink_children(std::vector<std::string>& missing);
  // The links of a walk about to start, relinked first when they are stale.
  std::shared_ptr<const ChildLinks> links_for_walk(std::vector<std::string>& missing);
  // A child asked by name: what a link stands for once the registries changed mid-walk.
  static std::shared_ptr<Entity> child_by_name(const std::string& name);
  // Drops the names a walk could not resolve, with a warning each.
  void drop_missing_children(const std::vector<std::string>& missing);

  // Replaced whole, never changed in place: a walk keeps the list it started with
  // even when a visit relinks this entity.
  std::shared_ptr<const ChildLinks> child_links_;
  // Counts this entity's own changes of `children`.
  uint64_t children_version_ = 0;
  uint64_t child_links_version_ = 0;
  uint64_t child_links_generation_ = 0;
  bool child_links_valid_ = false;

  // Resolves `parent` into `parent_obs`; with notify, an activity change that the new
  // link causes is announced.
  std::weak_ptr<Entity> resolve_parent(bool notify);
};

template <class Visit>
void Entity::visit_children(Visit&& visit) {
  if (children.empty()) {
    child_links_.reset();
    return;
  }
  std::vector<std::string> missing;
  const std::shared_ptr<const ChildLinks> links = links_for_walk(missing);
  if (!links) return;
  const uint64_t generation = registry_generation;
  for (const ChildLink& link : *links) {
    // A visit may have changed what the registries file: then the name is asked
    // again, as it would have been without the links.
    const std::shared_ptr<Entity> child =
        registry_generation == generation ? link.entity.lock() : child_by_name(link.name);
    if (child) {
      visit(child);
    } else {
      missing.push_back(link.name);
    }
  }
  if (!missing.empty()) drop_missing_children(missing);
}

}  // namespace Corvale
