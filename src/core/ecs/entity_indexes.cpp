#include "core/ecs/entity_indexes.hpp"

#include "core/ecs/entity.hpp"

#include <algorithm>

namespace Corvale {

namespace {
// Pending entries are tested again at the latest when this many have gathered, so that
// a registry whose indexes nobody reads for a while (a long load) keeps little aside.
constexpr std::size_t most_pending = 256;
}  // namespace

const EntityIndexes::Members& EntityIndexes::members(Test test, Filed& filed) {
  if (indexes_.empty()) {
    // The first index: from now on every filed map is watched.
    for (auto& entry : filed) {
      if (entry.second) entry.second->components.watch(this, &entry, false);
    }
  } else {
    settle();
  }
  for (const auto& index : indexes_) {
    if (index->test == test) return index->members;
  }
  auto& index = indexes_.emplace_back(std::make_unique<Index>(Index{test, {}}));
  for (auto& entry : filed) place(*index, entry);
  return index->members;
}

void EntityIndexes::filed(Filed::value_type& entry) {
  if (indexes_.empty() || !entry.second) return;
  entry.second->components.watch(this, &entry, true);
  pending_.push_back(&entry);
  if (pending_.size() >= most_pending) settle();
}

void EntityIndexes::unfiled(Filed::value_type& entry) {
  if (indexes_.empty()) return;
  if (entry.second && entry.second->components.watched_by(this)) entry.second->components.unwatch();
  std::erase(pending_, &entry);
  for (const auto& index : indexes_) {
    if (auto member = index->members.find(entry.first);
        member != index->members.end() && member->second == entry.second) {
      index->members.erase(member);
    }
  }
}

void EntityIndexes::unfiled_all(Filed& filed) {
  if (indexes_.empty()) return;
  for (auto& entry : filed) {
    if (entry.second && entry.second->components.watched_by(this)) entry.second->components.unwatch();
  }
  pending_.clear();
  for (const auto& index : indexes_) index->members.clear();
}

void EntityIndexes::component_map_changed(void* cookie) {
  // Only noted: the map may be in the middle of its change.
  pending_.push_back(static_cast<Filed::value_type*>(cookie));
}

const std::string* EntityIndexes::key_of(const Entity& entity) const {
  if (!entity.components.watched_by(this)) return nullptr;
  return &static_cast<const Filed::value_type*>(entity.components.watch_cookie())->first;
}

void EntityIndexes::settle() {
  // Taken first: a test that changes a map notes it for the next read.
  settling_.swap(pending_);
  for (Filed::value_type* entry : settling_) {
    if (entry->second) entry->second->components.change_seen();
    for (const auto& index : indexes_) place(*index, *entry);
  }
  settling_.clear();
}

void EntityIndexes::place(Index& index, Filed::value_type& entry) {
  if (entry.second && index.test(*entry.second)) {
    index.members.insert_or_assign(entry.first, entry.second);
  } else {
    index.members.erase(entry.first);
  }
}

}  // namespace Corvale
