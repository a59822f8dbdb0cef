#pragma once

#include "utility/json.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Corvale {

class RegistryBase;

// The root of everything a registry holds. Inherited virtually, so a concrete class
// has one Object part however its bases are combined.
class Object {
 public:
  virtual ~Object() = 0;

  // "entity", "component" or "system"; empty for a class that is not a Type.
  virtual const std::string& category() const;
  // The type key of the concrete class; empty for a class that is not a Type.
  virtual const std::string& type_name() const;
  virtual const std::string& get_archetype() const;
  virtual const std::string& get_namespace() const;
  virtual void set_name(const std::string& value);
  virtual void set_archetype(const std::string& value);
  virtual void set_namespace(const std::string& value);
  // The engine's registry of this object's category; empty without engine or registry.
  virtual std::shared_ptr<RegistryBase> get_registry() const;
  // After the members were read from this JSON value (which may not be an object).
  virtual void on_extract(const json::Value& value);
  // At the end of writing the members.
  virtual void on_condense(json::Tokens& tokens);
  // On the source of a copy, after every member was copied.
  virtual void on_copy(std::shared_ptr<Object> copy);
  // After a registry filed the object under its name.
  virtual void on_add(std::shared_ptr<Object> self);
  // Before a registry erases the object.
  virtual void on_removal(std::shared_ptr<Object> self);

  // Inside members, logging's category is the object's own name.
  std::string_view log_category() const { return name; }

  std::string name;
  std::string archetype;
  std::string name_space;
  // The name was drawn by a registry (generate_unique_id), not given by data or by a
  // designer: a held component's entry is written without it, so no save carries a
  // counter's number that the next run would draw differently.
  bool name_generated = false;
};

// Process-wide, never reset; the first name drawn in a run ends in "_1".
extern uint32_t unique_id_counter;

// The next candidate name: prefix + "_" + number, or "CVID_" + number for no prefix.
std::string make_id(const std::string& prefix);
// A name no registry holds as an instance right now; "CVID_UNKNOWN" without an engine.
std::string generate_unique_id(const std::string& prefix);

}  // namespace Corvale
