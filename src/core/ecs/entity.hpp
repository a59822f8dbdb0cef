#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/object.hpp"
#include "core/reflection/schema.hpp"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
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
    auto found = components.find(T::type_key);
    if (found == components.end() || !found->second) return nullptr;
    return dynamic_cast<T*>(found->second.get());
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
  std::set<std::string> children;
  std::map<std::string, std::shared_ptr<Component>> components;
  bool active = false;

 private:
  struct ChildLink {
    std::string name;
    std::weak_ptr<Entity> entity;
  };
  // Whether the links still stand for `children` as the registries file them now.
  bool child_links_current() const;
  // Resolves every child name again; the names that do not resolve go to missing.
  void relink_children(std::vector<std::string>& missing);

  std::vector<ChildLink> child_links_;
  uint64_t child_links_generation_ = 0;
  bool child_links_valid_ = false;

  // Resolves `parent` into `parent_obs`; with notify, an activity change that the new
  // link causes is announced.
  std::weak_ptr<Entity> resolve_parent(bool notify);
};

}  // namespace Corvale
