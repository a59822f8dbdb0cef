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

// Bytes a walk will read soon, to fetch into the cache ahead of it.
struct CacheSpan {
  const void* begin = nullptr;
  std::size_t bytes = 0;
};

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
  // Announces an activity change to this entity and passes it on to every child whose
  // own flag is set, and so on down: each entity hears it through activity_changed,
  // before its children, the children in name order. The walk keeps its own stack, so
  // a chain of any depth is passed down without recursion.
  void on_activity_change();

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
  // owners; and the children a few steps ahead are fetched into the cache while the
  // current one is visited.
  template <class Visit>
  void read_children(Visit&& visit);
  class ChildCursor;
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
  // such ask found while its map stands, so a walk that asks every frame for the same
  // types reads neither the map nor its index.
  template <class... T>
  std::tuple<T*...> find_components() const {
    static_assert(sizeof...(T) > 0 && sizeof...(T) <= Found::capacity,
                  "find_components<T...>: ask for one to four component types at a time");
    const uint32_t query = Found::query_of<T...>();
    if (found_.query != query || found_.version != components.version()) {
      const std::array<uint32_t, sizeof...(T)> keys{component_key_number_of<T>()...};
      std::tuple<T*...> found{};
      components.visit_indexed([&](uint32_t key, const ComponentMap::Indexed& entry) {
        take_matching<T...>(found, keys, key, entry, std::index_sequence_for<T...>{});
      });
      found_.keep(found, std::index_sequence_for<T...>{});
      found_.query = query;
      found_.version = components.version();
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

  // The members are declared in the order in which a walk over the tree reads them, so
  // that what it reads of an entity lies together.
  bool active = false;
  std::weak_ptr<Entity> parent_obs;
  // Changed through assign_parent and add_child, which keep the resolved links in
  // step; a name written straight into the set is seen by the changed count.
  std::set<std::string> children;

 private:
  struct ChildLink;
  using ChildLinks = std::vector<ChildLink>;
  // Replaced whole, never changed in place: a walk keeps the list it started with
  // even when a visit relinks this entity.
  std::shared_ptr<const ChildLinks> child_links_;
  // What find_components found last, for one set of types, and the map's version then.
  // A copy of the entity starts with nothing kept: its map is its own.
  struct Found {
    static constexpr std::size_t capacity = 4;
    Found() = default;
    Found(const Found&) {}
    Found& operator=(const Found&) {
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
    void keep(const std::tuple<T*...>& found, std::index_sequence<I...>) {
      ((components[I] = std::get<I>(found)), ...);
    }
    template <class... T, std::size_t... I>
    std::tuple<T*...> as(std::index_sequence<I...>) const {
      return {static_cast<T*>(components[I])...};
    }

    uint64_t version = 0;
    uint32_t query = 0;
    void* components[capacity] = {};
  };
  mutable Found found_;

 public:
  ComponentMap components;
  std::string parent;

 protected:
  // One entity's part of an activity change, with its activity in the hierarchy now
  // (nothing for a plain entity; a game object joins or leaves its systems).
  virtual void activity_changed(bool active_in_hierarchy);

 private:
  // The component when it is a T. Almost every entry is exactly the type filed under
  // its key: the index knows its dynamic type and where it begins, so one comparison of
  // type identities answers, without a search through the virtual bases.
  template <class T>
  static T* component_as(const ComponentMap::Indexed& found) {
    if (!found.object) return nullptr;
    if (*found.type == typeid(T)) return static_cast<T*>(found.object);
    return dynamic_cast<T*>(found.entry->get());
  }
  template <class... T, std::size_t N, std::size_t... I>
  static void take_matching(std::tuple<T*...>& found, const std::array<uint32_t, N>& keys, uint32_t key,
                            const ComponentMap::Indexed& entry, std::index_sequence<I...>) {
    ((key == keys[I] ? void(std::get<I>(found) = component_as<T>(entry)) : void()), ...);
  }

  struct ChildLink {
    std::string name;
    std::weak_ptr<Entity> entity;
    // The same child, usable while the registries are as they were when it was linked:
    // they hold it then.
    Entity* address = nullptr;
    // What a reading walk read of the child besides the entity, the last time it came
    // by (see ChildCursor::remember).
    mutable std::array<CacheSpan, 2> remembered{};
  };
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

  // Counts this entity's own changes of `children`.
  uint64_t children_version_ = 0;
  uint64_t child_links_version_ = 0;
  uint64_t child_links_generation_ = 0;
  bool child_links_valid_ = false;

  // A cache hint for a walk about to reach this entity: what the walk reads of it.
  void prefetch_self() const;

  // Resolves `parent` into `parent_obs`; with notify, an activity change that the new
  // link causes is announced.
  std::weak_ptr<Entity> resolve_parent(bool notify);
};

// The children of one entity one step at a time, as the walks above take them: for
// walks that keep their own stack instead of recursing, so that no depth of the tree
// can overflow the thread's stack. A reading cursor passes each child by reference
// (kept alive by its registry) and hints the children ahead into the cache; an owning
// cursor holds each child. Either asks the names again once the registries changed
// during the walk. The names it could not resolve are dropped by finish.
class Entity::ChildCursor {
 public:
  enum class Mode { owning, reading };
  ChildCursor(Entity& parent, Mode mode);
  ChildCursor(ChildCursor&&) noexcept = default;
  ChildCursor& operator=(ChildCursor&&) noexcept = default;

  // Whether there is nothing to walk (no children, or no engine to resolve them).
  bool done() const { return !links_; }
  // For a walk about to take an entity's children: true when it has none (what a
  // cursor over none would leave behind is done), so that a leaf needs no cursor.
  static bool childless(Entity& parent) {
    if (!parent.children.empty()) return false;
    if (parent.child_links_) parent.child_links_.reset();
    return true;
  }
  // The next child, or nullptr at the end. A reading cursor sets `link` to the child's
  // link; `held` holds the child when it had to be asked by name (owning: always).
  Entity* next(const std::weak_ptr<Entity>*& link, std::shared_ptr<Entity>& held);
  // Drops the names the walk could not resolve, with a warning each.
  void finish();
  // What a reading walk read of the child `next` gave last, besides the entity (its
  // components, say): the next walk fetches it into the cache a few children ahead,
  // from the link alone. Only a hint, never read through: a span gone stale costs a
  // wasted fetch.
  void remember(CacheSpan first, CacheSpan second) {
    if (links_ && at_ > 0) links_->data()[at_ - 1].remembered = {first, second};
  }

 private:
  Entity* parent_;
  Mode mode_;
  std::shared_ptr<const ChildLinks> links_;
  std::size_t at_ = 0;
  uint64_t generation_ = 0;
  std::weak_ptr<Entity> asked_;
  std::vector<std::string> missing_;
};

template <class Visit>
void Entity::visit_children(Visit&& visit) {
  ChildCursor cursor(*this, ChildCursor::Mode::owning);
  const std::weak_ptr<Entity>* link = nullptr;
  std::shared_ptr<Entity> held;
  while (cursor.next(link, held)) visit(held);
  cursor.finish();
}

template <class Visit>
void Entity::read_children(Visit&& visit) {
  ChildCursor cursor(*this, ChildCursor::Mode::reading);
  const std::weak_ptr<Entity>* link = nullptr;
  std::shared_ptr<Entity> held;
  while (Entity* child = cursor.next(link, held)) visit(*child, *link);
  cursor.finish();
}

}  // namespace Corvale
