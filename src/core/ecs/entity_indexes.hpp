#pragma once

#include "core/ecs/component_map.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvale {

class Entity;

// For a walk over every entity a registry files that skips all but a few (the animation
// visits only game objects with an animation and a sprite sheet): the filed entities
// that pass the walk's test, in the registry's name order, so that the walk reaches
// them without touching the rest. The entity registry keeps them true: it tells what it
// files and unfiles, and the filed entities' component maps tell when they change; an
// entity filed or changed is tested again when an index is next read, so a steady frame
// costs nothing beyond the walk over the members. Nothing is kept until the first index
// is asked for.
class EntityIndexes final : public ComponentMapWatcher {
 public:
  // Whether the walk must visit the entity. It may read only what the entity is and
  // what its component map holds: nothing else is watched.
  using Test = bool (*)(const Entity&);
  using Filed = std::map<std::string, std::shared_ptr<Entity>>;
  using Members = Filed;

  EntityIndexes() = default;
  EntityIndexes(const EntityIndexes&) = delete;
  EntityIndexes& operator=(const EntityIndexes&) = delete;

  // The filed entities that pass the test now, by name. The first ask for a test builds
  // its index from everything filed. A walk over the members must file and unfile
  // nothing meanwhile; changes of component maps wait for the next read.
  const Members& members(Test test, Filed& filed);

  // Told by the registry, with the entry of its instance map, which stays in place
  // while the object is filed.
  void filed(Filed::value_type& entry);
  void unfiled(Filed::value_type& entry);
  // Everything filed is let go at once (a clear, or the registry going).
  void unfiled_all(Filed& filed);

  void component_map_changed(void* cookie) override;

  // The key the entity is filed under, known from the watch of its map while any index
  // is kept; nullptr when not known so (it may still be filed: ask the registry's map).
  const std::string* key_of(const Entity& entity) const;

 private:
  struct Index {
    Test test;
    Members members;
  };
  // Tests again what was filed or changed since the last read.
  void settle();
  static void place(Index& index, Filed::value_type& entry);

  // Held by pointer: a walk keeps its members while another index is made.
  std::vector<std::unique_ptr<Index>> indexes_;
  // Entries filed or changed since the last read, each once.
  std::vector<Filed::value_type*> pending_;
  std::vector<Filed::value_type*> settling_;
};

}  // namespace Corvale
