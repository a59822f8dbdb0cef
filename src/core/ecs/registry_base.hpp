#pragma once

#include "utility/json.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Corvale {

class Builder;
class Object;
class Schema;

using ObjectCallback = std::function<void(std::shared_ptr<Object>)>;

// Counts every change of what any registry files under a name (adds, replacements,
// removals, clears). Links resolved from names stay good while it stands still, so
// walks can keep them instead of looking every name up again.
inline uint64_t registry_generation = 0;

// Counts every name a registry resolves (instances and archetypes, by whatever route:
// lookup::*, the engine's look-ups, handles), so that benchmarks and tests can show
// what a steady frame asks for. Relaxed: a tally, not a fence; it costs one add.
inline std::atomic<uint64_t> registry_name_lookups{0};

// One registry per category ("component", "entity", "system"): builders by type key,
// instances and archetypes by name (two separate name spaces) and, for systems, the
// load order. Registries own their objects; everything handed out is weak.
class RegistryBase {
 public:
  virtual ~RegistryBase() = default;

  // Empties instances, archetypes and load order, sparing the objects filed as keep.
  virtual void clear(const std::string& keep) = 0;
  // Makes (or, given existing, refines) the object an entry describes.
  virtual std::weak_ptr<Object> create_from_json(const json::Value& entry, const std::shared_ptr<Object>& existing) = 0;
  // The object's entry; full writes every member, otherwise the differences from
  // its archetype.
  virtual void serialize(json::Tokens& tokens, const std::shared_ptr<Object>& object, bool full) = 0;
  // The object's entry with the differences from a given reference: the object that a
  // reader will refine with it (a held component copied from the ancestor's). The
  // header names the registered archetype the object descends from.
  virtual void serialize_against(json::Tokens& tokens, const std::shared_ptr<Object>& object,
                                 const std::shared_ptr<Object>& reference) {
    (void)reference;
    serialize(tokens, object, false);
  }
  // The registered archetype an object descends from: its archetype when that is
  // filed as one; when it names an instance (a copy of a copy), that instance's, and
  // so on; empty when the chain ends without one.
  virtual std::string registered_archetype(const std::shared_ptr<Object>& object) {
    (void)object;
    return {};
  }
  // A new instance of a type, copied from inherit's archetype (or the type's own).
  virtual std::weak_ptr<Object> create(const std::string& type, const std::string& name,
                                       const std::optional<std::string>& inherit = std::nullopt) = 0;
  // A registered copy named "CVID_" and a number, inheriting what the source inherits.
  virtual std::weak_ptr<Object> clone(const std::shared_ptr<Object>& object) = 0;
  // Target takes the source's namespace and bound members; nothing is registered.
  virtual void copy(const std::shared_ptr<Object>& source, const std::shared_ptr<Object>& target) = 0;
  // Instances only.
  virtual std::weak_ptr<Object> get(const std::string& name) = 0;
  virtual void remove(const std::string& name) = 0;
  // Instances by name (systems in load order). Walks run over a snapshot: callbacks
  // may add and remove objects; what was removed meanwhile is not visited.
  virtual void for_each(const ObjectCallback& callback) = 0;
  virtual void for_each_archetype(const ObjectCallback& callback) = 0;
  virtual void for_each_all(const ObjectCallback& callback) = 0;
  // The base class's members, copied on first request.
  virtual std::shared_ptr<Schema> get_schema() = 0;

  // Files an object as an instance under name (see Registry).
  virtual void add_instance(const std::string& name, const std::shared_ptr<Object>& object) = 0;
  // The archetype filed under name.
  virtual std::weak_ptr<Object> get_archetype(const std::string& name) = 0;

  std::shared_ptr<Builder> get_builder(const std::string& type) const;

  std::map<std::string, std::shared_ptr<Builder>> builders;
};

}  // namespace Corvale
