#include "core/ecs/entity.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/reflection/binding.hpp"
#include "utility/cache_hint.hpp"
#include "utility/log.hpp"

#include <algorithm>
#include <vector>

namespace Corvale {

namespace {

// "parent_obs": the link itself, read and written as the linked parent's name.
class ParentLinkBinding final : public BindingBase {
 public:
  void read(const std::shared_ptr<Object>& object, const json::Value& value, const std::string& key) const override {
    auto* entity = dynamic_cast<Entity*>(object.get());
    if (!entity) return;
    const json::Value* member = json::find(value, key);
    if (!member) return;
    const std::string name = member->IsString() ? std::string(member->GetString(), member->GetStringLength()) : "";
    entity->parent_obs = lookup::entity(name);
  }

  // The copy keeps the parent by name and links lazily. Cloning the live parent, as
  // a literal copy of the link would need, made a stray copy of the parent (and its
  // ancestors) on every copy from an archetype that sits in the tree.
  void copy(const std::shared_ptr<Object>& source, const std::shared_ptr<Object>& target) const override {
    auto* from = dynamic_cast<Entity*>(source.get());
    auto* to = dynamic_cast<Entity*>(target.get());
    if (!from || !to) return;
    if (auto linked = from->parent_obs.lock()) to->parent = linked->name;
    to->parent_obs.reset();
  }

  void write_if_differs(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                        const std::shared_ptr<Object>& ancestor) const override {
    auto* entity = dynamic_cast<Entity*>(object.get());
    if (!entity) return;
    auto linked = entity->parent_obs.lock();
    auto* reference = dynamic_cast<Entity*>(ancestor.get());
    if (!reference) {
      json::write<std::string>(tokens, linked ? linked->name : std::string());
      return;
    }
    auto reference_linked = reference->parent_obs.lock();
    if (linked && reference_linked && linked->name != reference_linked->name) {
      json::write<std::string>(tokens, linked->name);
    }
  }

  bool tweak(const std::shared_ptr<Object>&, const std::string&) const override { return false; }
};

std::shared_ptr<BindingBase> parent_link_binding() {
  auto binding = std::make_shared<ParentLinkBinding>();
  binding->flags = {0, 1, 0};
  return binding;
}

}  // namespace

const Schema Entity::schema{3,
                            {
                                bind<&Entity::active>("active"),
                                bind<&Entity::children>("children", {0, 1, 1}),
                                bind<&Entity::components>("components"),
                                bind<&Entity::parent>("parent"),
                                {"parent_obs", parent_link_binding()},
                            }};

std::weak_ptr<Entity> Entity::get_parent() { return resolve_parent(true); }

std::weak_ptr<Entity> Entity::resolve_parent(bool notify) {
  if (!parent_obs.expired()) return parent_obs;
  if (parent.empty()) return parent_obs;
  if (Engine::existing().expired()) return parent_obs;
  const bool was_active = is_active_in_hierarchy();
  auto found = lookup::entity(parent);
  parent_obs = found;
  if (!found) return parent_obs;
  if (!assign_parent(found)) {
    parent_obs.reset();
    return parent_obs;
  }
  // A parent that is linked only now (it was loaded after this entity) changes the
  // activity without assign_parent seeing it; without this, a child named before its
  // parent stayed unsubscribed for good.
  if (notify && is_active_in_hierarchy() != was_active) on_activity_change();
  return parent_obs;
}

bool Entity::assign_parent(std::shared_ptr<Entity> new_parent) {
  if (new_parent) {
    bool circular = new_parent->name == name;
    if (!circular) {
      new_parent->for_each_ancestor([&](const std::shared_ptr<Entity>& ancestor) {
        if (ancestor->name == name) circular = true;
      });
    }
    if (circular) {
      log_error(log_category(), "Cannot set {} parent to {} due to circular linkage", name, new_parent->name);
      return false;
    }
  }
  const bool was_active = is_active_in_hierarchy();
  // Activity is settled below, so a parent resolved here announces nothing itself.
  if (auto current = resolve_parent(false).lock()) {
    current->children.erase(name);
    ++current->children_version_;
  }
  if (new_parent) {
    parent = new_parent->name;
    parent_obs = new_parent;
  } else {
    parent.clear();
    parent_obs.reset();
  }
  if (auto current = resolve_parent(false).lock()) {
    current->children.insert(name);
    ++current->children_version_;
  }
  if (is_active_in_hierarchy() != was_active) on_activity_change();
  return true;
}

void Entity::add_child(const std::shared_ptr<Entity>& child) {
  if (!child) return;
  auto registry = get_registry();
  if (!registry) return;
  auto self = std::dynamic_pointer_cast<Entity>(registry->get(name).lock());
  if (!self) return;
  child->assign_parent(self);
}


void Entity::prefetch_self() const {
  // Up to the version of the component map: what a walk reads of the entity.
  const auto* begin = reinterpret_cast<const char*>(this);
  fetch_lines(begin, static_cast<std::size_t>(static_cast<const char*>(components.version_end()) - begin));
}


bool Entity::child_links_current() const {
  return child_links_ && child_links_valid_ && child_links_generation_ == registry_generation &&
         child_links_version_ == children_version_ && child_links_->size() == children.size();
}

void Entity::relink_children(std::vector<std::string>& missing) {
  auto links = std::make_shared<ChildLinks>();
  links->reserve(children.size());
  for (const std::string& child_name : children) {
    if (auto child = lookup::entity(child_name)) {
      links->push_back({child_name, child, child.get()});
    } else {
      missing.push_back(child_name);
    }
  }
  child_links_ = std::move(links);
  child_links_generation_ = registry_generation;
  child_links_version_ = children_version_;
  // The missing names are still in `children` until the walk has ended.
  child_links_valid_ = missing.empty();
}

std::shared_ptr<const Entity::ChildLinks> Entity::links_for_walk(std::vector<std::string>& missing) {
  if (Engine::existing().expired()) return nullptr;
  if (!child_links_current()) relink_children(missing);
  return child_links_;
}

std::shared_ptr<Entity> Entity::child_by_name(const std::string& name) { return lookup::entity(name); }

void Entity::drop_missing_children(const std::vector<std::string>& missing) {
  for (const auto& child_name : missing) {
    log_warn(log_category(), "Child Iterator encountered missing child: {}", child_name);
    children.erase(child_name);
  }
  ++children_version_;
}

uint32_t Entity::Found::next_query() {
  static uint32_t queries = 0;
  return ++queries;
}

Entity::ChildCursor::ChildCursor(Entity& parent, Mode mode) : parent_(&parent), mode_(mode) {
  if (childless(parent)) return;
  links_ = parent.links_for_walk(missing_);
  generation_ = registry_generation;
}

Entity* Entity::ChildCursor::next(const std::weak_ptr<Entity>*& link, std::shared_ptr<Entity>& held) {
  if (!links_) return nullptr;
  // Far enough ahead for the memory to answer while a child is visited, near enough for
  // the lines to stay in the cache.
  constexpr std::size_t self_ahead = 8;
  constexpr std::size_t remembered_ahead = 4;
  const ChildLink* const links = links_->data();
  const std::size_t count = links_->size();
  while (at_ < count) {
    const std::size_t i = at_++;
    const ChildLink& here = links[i];
    if (registry_generation == generation_) {
      if (mode_ == Mode::reading) {
        if (i + self_ahead < count) links[i + self_ahead].address->prefetch_self();
        if (i + remembered_ahead < count) {
          for (const CacheSpan& span : links[i + remembered_ahead].remembered) fetch_lines(span.begin, span.bytes);
        }
        link = &here.entity;
        return here.address;
      }
      if ((held = here.entity.lock())) {
        link = &here.entity;
        return held.get();
      }
    } else if ((held = child_by_name(here.name))) {
      // A visit changed what the registries file: the name is asked again, as it would
      // have been without the links.
      asked_ = held;
      link = &asked_;
      return held.get();
    }
    missing_.push_back(here.name);
  }
  return nullptr;
}

void Entity::ChildCursor::finish() {
  if (missing_.empty()) return;
  parent_->drop_missing_children(missing_);
  missing_.clear();
}

void Entity::for_each_child(const std::function<void(std::shared_ptr<Entity>)>& function) {
  visit_children([&function](const std::shared_ptr<Entity>& child) { function(child); });
}

void Entity::for_each_ancestor(const std::function<void(std::shared_ptr<Entity>)>& function) const {
  auto ancestor = parent_obs.lock();
  // The links never form a cycle; the bound only guards against a broken tree.
  for (std::size_t guard = 0; ancestor && guard < 100000; ++guard) {
    function(ancestor);
    ancestor = ancestor->parent_obs.lock();
  }
}

const Entity* Entity::top_ancestor() const {
  const Entity* top = this;
  auto ancestor = parent_obs.lock();
  // The same bound as for_each_ancestor.
  for (std::size_t guard = 0; ancestor && guard < 100000; ++guard) {
    top = ancestor.get();
    ancestor = ancestor->parent_obs.lock();
  }
  return top;
}

void Entity::add_component(const std::shared_ptr<Component>& component) {
  if (component) components[component->type_name()] = component;
}

bool Entity::is_active_in_hierarchy() const {
  if (!active) return false;
  // Iterative, for deep trees.
  auto linked = parent_obs.lock();
  const Entity* current = this;
  while (linked) {
    if (!linked->active) return false;
    current = linked.get();
    linked = linked->parent_obs.lock();
  }
  return current->parent.empty();
}

void Entity::set_active(bool value) {
  bool changed = active != value;
  active = value;
  for_each_ancestor([&](const std::shared_ptr<Entity>& ancestor) {
    if (ancestor->active != value) changed = true;
    ancestor->active = value;
  });
  if (changed) on_activity_change();
}

void Entity::activity_changed(bool) {}

void Entity::on_activity_change() {
  const bool active_here = is_active_in_hierarchy();
  activity_changed(active_here);
  // A child linked to the entity walked above it is active exactly when that entity is
  // (its own flag is set, or it is skipped): a chain's activity costs no climb per link.
  struct Level {
    ChildCursor children;
    Entity* entity;
    bool active;
    std::shared_ptr<Entity> held;
  };
  std::vector<Level> stack;
  stack.push_back({ChildCursor(*this, ChildCursor::Mode::owning), this, active_here, nullptr});
  const std::weak_ptr<Entity>* link = nullptr;
  std::shared_ptr<Entity> child;
  while (!stack.empty()) {
    Level& level = stack.back();
    if (!level.children.next(link, child)) {
      level.children.finish();
      stack.pop_back();
      continue;
    }
    if (!child->active) continue;
    const bool linked = child->parent_obs.lock().get() == level.entity;
    const bool active = linked ? level.active : child->is_active_in_hierarchy();
    child->activity_changed(active);
    Entity* entity = child.get();
    stack.push_back({ChildCursor(*entity, ChildCursor::Mode::owning), entity, active, std::move(child)});
  }
}

void Entity::on_add(std::shared_ptr<Object>) {
  resolve_parent(false);
  if (active) on_activity_change();
}

void Entity::on_removal(std::shared_ptr<Object>) {
  assign_parent(nullptr);
  std::vector<std::shared_ptr<Entity>> owned;
  for_each_child([&](const std::shared_ptr<Entity>& child) {
    // A copy shares the child names of its source; children that name another
    // parent are not ours to remove.
    if (child->parent.empty() || child->parent == name) owned.push_back(child);
  });
  if (Engine::existing().expired()) return;
  for (const auto& child : owned) lookup::remove_entity(child->name);
}

}  // namespace Corvale
