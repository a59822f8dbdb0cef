#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/component_map.hpp"
#include "core/ecs/object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/reflection/schema.hpp"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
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
  // The walk for readers that file and remove nothing while they visit, as the render
  // walk: a child is passed by plain reference, kept alive by its registry, with its
  // link to lock only when the visit needs to own it, so it costs no count of its
  // owners; and the children a few steps ahead are fetched into the cache, with the
  // components they found last, while the current one is visited.
  template <class Visit>
  void read_children(Visit&& visit);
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

  // The component under T's type key when it is a T. Typed look-ups read the map's
  // index by key number: no search while the map stands.
  template <class T>
  std::shared_ptr<T> get_component() const {
    const ComponentMap::Indexed found = components.indexed(component_key_number_of<T>());
    T* typed = component_as<T>(found);
    return typed ? std::shared_ptr<T>(*found.entry, typed) : nullptr;
  }
  // The same component without a reference count, for walks that only read it while
  // the entity holds it.
  template <class T>
  T* find_component() const {
    return component_as<T>(components.indexed(component_key_number_of<T>()));
  }
  // Several components as find_component finds each. The entity keeps what the last
  // such call found while its components stay unchanged, so a walk that asks every
  // frame reads neither the map nor a type identity.
  template <class... T>
  std::tuple<T*...> find_components() const {
    static_assert(sizeof...(T) > 0 && sizeof...(T) <= FoundComponents::capacity,
                  "find_components<T...>: ask for one to four component types at a time");
    const uint32_t query = FoundComponents::query_of<T...>();
    if (found_.query != query || found_.version != components.version()) {
      found_.query = query;
      found_.version = components.version();
      find_each<T...>(found_.components, std::index_sequence_for<T...>{});
      std::size_t i = 0;
      ((found_.sizes[i++] = static_cast<uint32_t>(sizeof(T))), ...);
    }
    return found_.as<T...>(std::index_sequence_for<T...>{});
  }
  // Whether an entry under T's type key exists (an empty entry counts).
  template <class T>
  bool has_component() const {
    return components.indexed(component_key_number_of<T>()).entry != nullptr;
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
  ComponentMap components;
  bool active = false;

 private:
  // What find_components found last, for one set of types, and the map's version then.
  // A copy of the entity starts empty: its map is its own.
  struct FoundComponents {
    static constexpr std::size_t capacity = 4;
    FoundComponents() = default;
    FoundComponents(const FoundComponents&) {}
    FoundComponents& operator=(const FoundComponents&) {
      query = 0;
      return *this;
    }
    template <class... T>
    static uint32_t query_of() {
      static const uint32_t query = next_query();
      return query;
    }
    static uint32_t next_query();
    template <class... T, std::size_t... I>
    std::tuple<T*...> as(std::index_sequence<I...>) const {
      return {static_cast<T*>(components[I])...};
    }

    uint32_t query = 0;
    uint64_t version = 0;
    void* components[capacity] = {};
    uint32_t sizes[capacity] = {};
  };
  // One pass over the index for all the types.
  template <class... T, std::size_t... I>
  void find_each(void** found, std::index_sequence<I...>) const {
    const std::array<uint32_t, sizeof...(T)> keys{component_key_number_of<T>()...};
    for (std::size_t i = 0; i < sizeof...(T); ++i) found[i] = nullptr;
    components.visit_indexed([&](uint32_t key, const ComponentMap::Indexed& entry) {
      ((key == keys[I] ? void(found[I] = component_as<T>(entry)) : void()), ...);
    });
  }

  // The component when it is a T. Almost every entry is exactly the type filed under
  // its key: the index knows its dynamic type and where it begins, so one comparison of
  // type identities answers, without a search through the virtual bases.
  template <class T>
  static T* component_as(const ComponentMap::Indexed& found) {
    if (!found.object) return nullptr;
    if (*found.type == typeid(T)) return static_cast<T*>(found.object);
    return dynamic_cast<T*>(found.entry->get());
  }

  struct ChildLink {
    std::string name;
    std::weak_ptr<Entity> entity;
    // The same child, usable while the registries are as they were when it was linked:
    // they hold it then.
    Entity* address = nullptr;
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
  mutable FoundComponents found_;

  // Cache hints for a walk about to reach this entity: first the entity itself, a few
  // steps later what it found last (read once the entity has arrived).
  void prefetch_self() const;
  void prefetch_found() const;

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

template <class Visit>
void Entity::read_children(Visit&& visit) {
  if (children.empty()) {
    if (child_links_) child_links_.reset();
    return;
  }
  std::vector<std::string> missing;
  const std::shared_ptr<const ChildLinks> links = links_for_walk(missing);
  if (!links) return;
  // Far enough ahead for the memory to answer while a child is drawn, near enough for
  // the lines to stay in the cache.
  constexpr std::size_t self_ahead = 8;
  constexpr std::size_t found_ahead = 4;
  const uint64_t generation = registry_generation;
  const ChildLink* const link = links->data();
  const std::size_t count = links->size();
  for (std::size_t i = 0; i < count; ++i) {
    if (registry_generation == generation) {
      if (i + self_ahead < count) link[i + self_ahead].address->prefetch_self();
      if (i + found_ahead < count) link[i + found_ahead].address->prefetch_found();
      visit(*link[i].address, link[i].entity);
    } else if (const std::shared_ptr<Entity> child = child_by_name(link[i].name)) {
      // The registries changed after all: the names are asked again, as for visit_children.
      visit(*child, std::weak_ptr<Entity>(child));
    } else {
      missing.push_back(link[i].name);
    }
  }
  if (!missing.empty()) drop_missing_children(missing);
}

}  // namespace Corvale
